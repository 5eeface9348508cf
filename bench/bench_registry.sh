#!/usr/bin/env bash
# Start-up reads of the settings registry (a file of 1,000 and 10,000 keys).
set -euo pipefail
BUILD_DIR=${1:-build}
cmake --build "$BUILD_DIR" --target bench_registry >/dev/null
"$BUILD_DIR/bench/bench_registry"
