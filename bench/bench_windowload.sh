#!/usr/bin/env bash
# The main window loading 1,000,000 rows x 6 columns offscreen, side by side with
# `tabulor-cli run` of the same report in the same run: wall time, when the first rows showed
# and peak memory. Goals: window <= 1.3 x the CLI's time, first rows on screen within 0.3 s of
# the first block, peak memory within 10 % of the CLI's.
#   bench/bench_windowload.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD_DIR=${1:-build}
ROWS=${2:-1000000}
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
cmake --build "$BUILD_DIR" --target bench_windowload tabulor-cli >/dev/null
WINDOW="$BUILD_DIR/bench/bench_windowload"
CLI="$BUILD_DIR/bin/tabulor-cli"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
DB="$WORK/bench.sqlite"
echo "generating $ROWS rows x 6 columns..."
sqlite3 "$DB" >/dev/null <<SQL
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
CREATE TABLE bench (id INTEGER, name TEXT, amount REAL, day DATE, city TEXT, qty INTEGER);
WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < $ROWS)
INSERT INTO bench SELECT n, 'customer ' || (n * 7919 % 100000), round(n * 1.37, 2),
    date('2000-01-01', '+' || (n % 9000) || ' days'), 'city ' || (n % 997), n % 50 FROM g;
SQL
REPORT="$WORK/bench.tqf"
printf '[TABULOR-QUERY-FILE]\r\n[DATA-CONNECTION]\r\nDataSourceName=Driver=SQLite3;Database=%s\r\n\r\n[REPORT-SETTINGS]\r\nReportTitle=Bench\r\n\r\n[SQL-QUERY]\r\nSELECT id, name, amount, day, city, qty FROM bench\r\n\r\n' "$DB" > "$REPORT"

# Warm the page cache so both read from memory.
sqlite3 -csv "$DB" "SELECT * FROM bench" > /dev/null

# time -f: wall seconds, peak resident kilobytes and CPU seconds (user + system) of one command.
# The machine may be shared: each side runs RUNS times, alternating, and the best run counts.
RUNS=${RUNS:-3}
WINDOW_OUT="$WORK/window.txt"
best() { sort -n -k1,1 | head -n 1; }
CLI_RUNS=""; WIN_RUNS=""; LINES=""
for _ in $(seq "$RUNS"); do
    CLI_RUNS+=$(/usr/bin/time -f "%e %M %U %S" "$CLI" run "$REPORT" --out /dev/null 2>&1 >/dev/null | tail -n 1)$'\n'
    RUN=$( { /usr/bin/time -f "%e %M %U %S" "$WINDOW" "$REPORT" > "$WINDOW_OUT"; } 2>&1 | tail -n 1)
    WIN_RUNS+="$RUN $(cat "$WINDOW_OUT" | tr ' ' '\n' | grep -E '^first_(block|painted)_s=' | cut -d= -f2 | tr '\n' ' ')"$'\n'
    LINES+="$(cat "$WINDOW_OUT")"$'\n'
done
printf '%s' "$LINES"
read -r CLI_S CLI_KB CLI_U CLI_SYS <<< "$(printf '%s' "$CLI_RUNS" | grep . | best)"
read -r WIN_S WIN_KB WIN_U WIN_SYS FIRST_BLOCK FIRST_PAINTED <<< "$(printf '%s' "$WIN_RUNS" | grep . | best)"
awk -v cs="$CLI_S" -v ck="$CLI_KB" -v cc="$(awk -v u="$CLI_U" -v s="$CLI_SYS" 'BEGIN{print u+s}')" \
    -v ws="$WIN_S" -v wk="$WIN_KB" -v wc="$(awk -v u="$WIN_U" -v s="$WIN_SYS" 'BEGIN{print u+s}')" \
    -v fb="$FIRST_BLOCK" -v fp="$FIRST_PAINTED" 'BEGIN {
    printf "%-34s %8s %8s %10s\n", "best of runs", "wall s", "CPU s", "peak MB"
    printf "%-34s %8.2f %8.2f %10.1f\n", "tabulor-cli run", cs, cc, ck / 1024
    printf "%-34s %8.2f %8.2f %10.1f\n", "window (offscreen, whole process)", ws, wc, wk / 1024
    printf "time ratio window/cli: wall %.2f, CPU %.2f (goal <= 1.30)\n", ws / cs, wc / cc
    printf "memory ratio window/cli: %.2f (goal <= 1.10)\n", wk / ck
    printf "first rows on screen after the first block: %.3f s (goal <= 0.3)\n", fp - fb
}'
