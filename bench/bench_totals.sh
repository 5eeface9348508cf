#!/usr/bin/env bash
# Sort on three columns and sub-totals over 1,000,000 rows: Tabulor against pandas.
# Usage: bench/bench_totals.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD_DIR=${1:-build}
ROWS=${2:-1000000}
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
DB=$WORK/sales.sqlite

# Deterministic data: 8 regions x 30 categories, 500 reps, dates over two years.
sqlite3 "$DB" <<SQL
CREATE TABLE sales (region TEXT, category TEXT, rep TEXT, order_date TEXT, amount REAL, qty INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $ROWS)
INSERT INTO sales
SELECT 'Region ' || ((i * 7919) % 8),
       'Category ' || ((i * 104729) % 30),
       'rep' || ((i * 31) % 500),
       date('2023-01-01', '+' || (i % 730) || ' days'),
       ((i * 2654435761) % 100000) / 100.0,
       (i % 17) + 1
FROM n;
SQL

SQL_TEXT="SELECT region, category, rep, order_date, amount, qty FROM sales"
OPTIONS=(--sort 0+ --sort 1+ --sort 4- --group 0,1 --values 4,5 --subtotals)
CLI=$BUILD_DIR/bin/tabulor-cli
if "$CLI" help 2>&1 | grep -q -- '--subtotals'; then
    printf '%s\n' "$SQL_TEXT" > "$WORK/sales.sql"
    TABULOR=("$CLI" run "$WORK/sales.sql" --connect "Driver=SQLite3;Database=$DB"
             --out "$WORK/tabulor.tsv" "${OPTIONS[@]}")
    WHAT="tabulor-cli run"
else
    TABULOR=("$BUILD_DIR/bench/bench_totals" "Driver=SQLite3;Database=$DB" "$SQL_TEXT"
             "$WORK/tabulor.tsv" "${OPTIONS[@]}")
    WHAT="bench_totals (engine path of run)"
fi

measure() { # name, command...
    local name=$1; shift
    /usr/bin/time -v "$@" 2> "$WORK/$name.time" >/dev/null || { cat "$WORK/$name.time"; exit 1; }
    local secs rss cpu
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0;
                       for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$WORK/$name.time")
    rss=$(awk -F': ' '/Maximum resident set size/ {print int($2 / 1024)}' "$WORK/$name.time")
    # CPU seconds as well: on a shared machine wall time says more about the neighbours.
    cpu=$(awk -F': ' '/User time|System time/ {s += $2} END {print s}' "$WORK/$name.time")
    grep -v -E '^\s' "$WORK/$name.time" | grep -v 'Command being timed' || true
    echo "$name $secs $rss $cpu"
}

echo "rows: $ROWS; tabulor: $WHAT"
T=$(measure tabulor "${TABULOR[@]}" | tail -1)
P=$(measure pandas /usr/bin/python3 bench/bench_totals.py "$DB" "$WORK/pandas.tsv" | tail -1)
read -r _ tsec trss tcpu <<<"$T"
read -r _ psec prss pcpu <<<"$P"
printf 'tabulor  %6.2f s wall  %6.2f s cpu  %6d MB peak\n' "$tsec" "$tcpu" "$trss"
printf 'pandas   %6.2f s wall  %6.2f s cpu  %6d MB peak\n' "$psec" "$pcpu" "$prss"
awk -v t="$tsec" -v p="$psec" -v tc="$tcpu" -v pc="$pcpu" -v tm="$trss" -v pm="$prss" \
    'BEGIN { printf "ratio tabulor/pandas: wall %.2f, cpu %.2f (goal <= 0.50); memory %.2f\n", t / p, tc / pc, tm / pm }'
echo "output lines: tabulor $(wc -l < "$WORK/tabulor.tsv"), pandas $(wc -l < "$WORK/pandas.tsv")"
