#!/usr/bin/env bash
# The results grid on its own: bulk load of 1M x 4 rows, two sorts, a full scan, peak memory.
set -euo pipefail
BUILD_DIR=${1:-build}
cmake --build "$BUILD_DIR" --target bench_grid >/dev/null
"$BUILD_DIR/bench/bench_grid" "${BENCH_GRID_ROWS:-1000000}"
