#!/usr/bin/env bash
# Printing to PDF: 10,000 and 100,000 rows x 8 columns, pages per second and memory while the
# pages stream (it must stay flat as the page count grows).
set -euo pipefail
BUILD_DIR=${1:-build}
cmake --build "$BUILD_DIR" --target bench_print >/dev/null
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
for rows in 10000 100000; do
    "$BUILD_DIR/bench/bench_print" "$rows" "$OUT/print_$rows.pdf"
    command -v pdfinfo >/dev/null && pdfinfo "$OUT/print_$rows.pdf" | grep -E '^Pages'
done
