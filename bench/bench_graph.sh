#!/usr/bin/env bash
# One graph page to a PNG/SVG file after the grid is loaded (goal: under 100 ms a page), per chart
# type, and `tabulor-cli chart` on the sample report as a whole process for comparison.
# Usage: bench/bench_graph.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD_DIR=${1:-build}
ROWS=${2:-100000}
cd "$(dirname "$0")/.."
cmake --build "$BUILD_DIR" --target bench_graph tabulor-cli sample_database >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
"$BUILD_DIR/bench/bench_graph" "$ROWS" "$WORK"
start=$(date +%s.%N)
"$BUILD_DIR/bin/tabulor-cli" chart examples/reports/sales.tqf --out "$WORK/sales.png"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "%-40s %7.0f ms (whole process: start, query, page, PNG)\n", "tabulor-cli chart sales.tqf", (e - s) * 1000 }'
