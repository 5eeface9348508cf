#!/usr/bin/env bash
# The grid search over 1,000,000 rows x 4 columns beside grep -c (and awk for the number range)
# over the same rows as a TSV file.
# Usage: bench/bench_search.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD_DIR=${1:-build}
ROWS=${2:-1000000}
cd "$(dirname "$0")/.."
cmake --build "$BUILD_DIR" --target bench_search >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BUILD_DIR/bench/bench_search" "$ROWS" "$WORK/rows.tsv"
cat "$WORK/rows.tsv" > /dev/null # warm the page cache for the peers
timed() {
    local name=$1
    shift
    local start end out
    start=$(date +%s.%N)
    out=$("$@")
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" -v n="$name" -v o="$out" 'BEGIN { printf "%-44s %6.0f ms   %s\n", n, (e - s) * 1000, o }'
}
timed "grep -c zeta (case as typed)" grep -c zeta "$WORK/rows.tsv" || true
timed "grep -ci zeta (case ignored)" grep -ci zeta "$WORK/rows.tsv" || true
timed "LC_ALL=C grep -ci zeta" env LC_ALL=C grep -ci zeta "$WORK/rows.tsv" || true
timed "awk amount between 100 and 110" awk -F'\t' '$4 > 100 && $4 < 110 { n++ } END { print n }' "$WORK/rows.tsv"
timed "grep -cE amount between 100 and 110" grep -cE $'\t(10[1-9]\\.[0-9]{2}|100\\.(0[1-9]|[1-9][0-9]))$' "$WORK/rows.tsv" || true
