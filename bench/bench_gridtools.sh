#!/usr/bin/env bash
# Grid tools over 1,000,000 rows x 4 columns, each step with its time and peak memory; the
# select-all copy is set against sqlite3 -csv writing the same rows to a file.
# Usage: bench/bench_gridtools.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD_DIR=${1:-build}
ROWS=${2:-1000000}
cd "$(dirname "$0")/.."
cmake --build "$BUILD_DIR" --target bench_gridtools >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BUILD_DIR/bench/bench_gridtools" "$ROWS" "$WORK/rows.csv"
# The same rows in a database, written out by sqlite3 -csv.
sqlite3 "$WORK/rows.sqlite" <<SQL >/dev/null
CREATE TABLE t (region TEXT, customer TEXT, qty TEXT, amount TEXT);
.mode csv
.import $WORK/rows.csv t
SQL
START=$(date +%s.%N)
sqlite3 -csv "$WORK/rows.sqlite" "SELECT region, customer, qty, amount FROM t" > "$WORK/out.csv"
END=$(date +%s.%N)
awk -v s="$START" -v e="$END" 'BEGIN { printf "sqlite3 -csv of the same rows to a file: %.0f ms\n", (e - s) * 1000 }'
