#!/usr/bin/env bash
# tabulor-cli run of a 1,000,000-row report to a file, next to pandas doing the same job
# (read_sql + to_csv) on the same SQLite data. Prints both times and peak memories and the ratios.
# Goal: tabulor-cli at most half pandas' time and a third of its memory.
#   bash bench/bench_cli_run.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD_DIR=${1:-build}
ROWS=${2:-1000000}
cd "$(dirname "$0")/.."
CLI="$BUILD_DIR/bin/tabulor-cli"
[ -x "$CLI" ] || { echo "build tabulor-cli first ($CLI)"; exit 1; }
PY=/usr/bin/python3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

DB="$WORK/bench.sqlite"
sqlite3 "$DB" > /dev/null <<SQL
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
CREATE TABLE facts (id INTEGER, customer VARCHAR(40), day DATE, amount NUMERIC(12,2), note TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $ROWS)
INSERT INTO facts SELECT i, 'Customer ' || (i % 997), date('2020-01-01', '+' || (i % 1500) || ' days'),
    round((i % 10007) * 1.25, 2), 'note ' || (i % 13) FROM n;
SQL

SQL_TEXT="SELECT id, customer, day, amount, note FROM facts ORDER BY id"
echo "$SQL_TEXT" > "$WORK/bench.sql"
cat > "$WORK/peer.py" <<PYEOF
import sqlite3, sys
import pandas as pd
con = sqlite3.connect("file:$DB?mode=ro", uri=True)
frame = pd.read_sql("$SQL_TEXT", con)
frame.to_csv(sys.argv[1], sep="\t", index=False)
PYEOF

measure() { # label, output file, command...
    local label=$1 out=$2; shift 2
    /usr/bin/time -v "$@" 2> "$WORK/$label.time" > /dev/null
    local wall rss cpu
    wall=$(grep 'Elapsed (wall clock)' "$WORK/$label.time" | awk '{print $NF}')
    rss=$(grep 'Maximum resident set size' "$WORK/$label.time" | awk '{print $NF}')
    cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { print s }' "$WORK/$label.time")
    # m:ss.xx -> seconds
    wall=$(echo "$wall" | awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')
    echo "$label $wall $rss $(wc -l < "$out") $cpu"
}

# Warm the file cache so neither side pays for the first read.
cat "$DB" > /dev/null
T=$(measure tabulor "$WORK/tabulor.tsv" "$CLI" run "$WORK/bench.sql" --connect "Driver=SQLite3;Database=$DB" --out "$WORK/tabulor.tsv")
P=$(measure pandas "$WORK/pandas.tsv" "$PY" "$WORK/peer.py" "$WORK/pandas.tsv")
read -r _ tw tr tl tc <<< "$T"
read -r _ pw pr pl pc <<< "$P"
# On a shared machine the wall clock also counts waiting for a core; CPU time (user + system)
# is the steadier figure, and the ratios use it.
echo "rows: $ROWS (tabulor lines $tl, pandas lines $pl, header included)"
printf 'tabulor-cli run : %6.2f s CPU  %6.2f s wall  %8.1f MB peak\n' "$tc" "$tw" "$(echo "$tr / 1024" | bc -l)"
printf 'pandas          : %6.2f s CPU  %6.2f s wall  %8.1f MB peak\n' "$pc" "$pw" "$(echo "$pr / 1024" | bc -l)"
printf 'ratios (tabulor/pandas): CPU time %.2f   wall time %.2f   peak memory %.2f\n' \
    "$(echo "$tc / $pc" | bc -l)" "$(echo "$tw / $pw" | bc -l)" "$(echo "$tr / $pr" | bc -l)"
