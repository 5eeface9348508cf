#!/usr/bin/env bash
# The look-up window over a 10,000- and a 1,000,000-row SQLite table: first page, page flips, memory.
set -euo pipefail
BUILD_DIR=${1:-build}
cmake --build "$BUILD_DIR" --target bench_browse >/dev/null
"$BUILD_DIR/bench/bench_browse" "${@:2}"
