#!/usr/bin/env bash
# The grid view over a million rows: following a bulk load and the cost of a frame while scrolling.
set -euo pipefail
BUILD_DIR=${1:-build}
cmake --build "$BUILD_DIR" --target bench_gridview >/dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/bench_gridview" "${BENCH_GRIDVIEW_ROWS:-1000000}"
