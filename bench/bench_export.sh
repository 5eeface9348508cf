#!/usr/bin/env bash
# Exports of 1,000,000 rows x 4 columns: CSV against `sqlite3 -csv`, xlsx against pandas
# to_excel (openpyxl) on the same frame, and the peak memory of every writer against the grid
# alone (the writers stream: their peak should stay within 10 % of the loaded grid's).
# Usage: bench/bench_export.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD_DIR=${1:-build}
ROWS=${2:-1000000}
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
DB=$WORK/sales.sqlite
sqlite3 "$DB" <<SQL
CREATE TABLE sales (region TEXT, order_date TEXT, amount REAL, qty INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $ROWS)
INSERT INTO sales
SELECT 'Region ' || ((i * 7919) % 8), date('2023-01-01', '+' || (i % 730) || ' days'),
       ((i * 2654435761) % 100000) / 100.0, (i % 17) + 1
FROM n;
SQL
SQL_TEXT="SELECT region, order_date, amount, qty FROM sales"
BENCH=$BUILD_DIR/bench/bench_export

# name, command... -> "wall cpu peakMB" on the last line, the command's own output before.
measure() {
    local name=$1; shift
    /usr/bin/time -v "$@" 2> "$WORK/$name.time" > "$WORK/$name.out" || { cat "$WORK/$name.time"; exit 1; }
    cat "$WORK/$name.out"
    awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; w = s}
                /User time|System time/ {c += $2}
                /Maximum resident set size/ {m = int($2 / 1024)}
                END {print w, c, m}' "$WORK/$name.time"
}
# The export step of a bench_export run, in seconds.
export_secs() { sed -n 's/.*export \([0-9.]*\) s.*/\1/p' "$WORK/$1.out"; }

echo "rows: $ROWS x 4 columns"
read -r _ _ gridpeak <<<"$(measure none "$BENCH" "Driver=SQLite3;Database=$DB" "$SQL_TEXT" none "$WORK/none" | tail -1)"
echo "grid alone: peak $gridpeak MB"
for f in csv html xml xml-standard json xlsx sqlite; do
    read -r _ _ peak <<<"$(measure "$f" "$BENCH" "Driver=SQLite3;Database=$DB" "$SQL_TEXT" "$f" "$WORK/out.$f" | tail -1)"
    awk -v f="$f" -v s="$(export_secs "$f")" -v p="$peak" -v g="$gridpeak" \
        'BEGIN { printf "%-13s export %6.2f s   peak %5d MB (%+.1f %% over the grid alone)\n", f, s, p, (p - g) * 100 / g }'
done

# CSV peer: sqlite3 writing the same rows as CSV.
read -r swall _ _ <<<"$(measure sqlite3 sqlite3 -csv "$DB" "$SQL_TEXT" | tail -1)"
awk -v t="$(export_secs csv)" -v s="$swall" \
    'BEGIN { printf "csv: tabulor export %.2f s, sqlite3 -csv %.2f s: ratio %.2f (goal <= 1.2)\n", t, s, t / s }'

# xlsx peer: pandas to_excel (openpyxl) of the same frame, the writing alone timed.
PANDAS=$(/usr/bin/python3 - "$DB" "$WORK/pandas.xlsx" <<'PY'
import sqlite3, sys, time
import pandas
frame = pandas.read_sql("SELECT region, order_date, amount, qty FROM sales", sqlite3.connect(sys.argv[1]))
start = time.perf_counter()
frame.to_excel(sys.argv[2], index=False, engine="openpyxl")
print("%.2f" % (time.perf_counter() - start))
PY
)
awk -v t="$(export_secs xlsx)" -v p="$PANDAS" \
    'BEGIN { printf "xlsx: tabulor export %.2f s, pandas to_excel %.2f s: ratio %.2f (goal <= 0.25)\n", t, p, t / p }'
