#!/usr/bin/env bash
# Per-cell cost of voLibrary's text conversions (FormatValue, numeric and date texts).
set -euo pipefail
BUILD_DIR=${1:-build}
cmake --build "$BUILD_DIR" --target bench_textconversions >/dev/null
"$BUILD_DIR/bench/bench_textconversions"
