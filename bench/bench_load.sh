#!/usr/bin/env bash
# Loads 1,000,000 rows x 4 columns (integer, text, real, date) into a ResultsGrid through the
# data layer, from SQLite and from PostgreSQL, next to the command-line clients on the same data:
# `sqlite3 -csv` and `psql \copy ... to` a file. PostgreSQL is loaded both ways, through the
# built-in libpq backend (the default) and through psqlODBC (Backend=odbc), and once more with
# 1,000,000 rows x 20 mixed columns (wide rows). Prints wall time, peak memory and ratios.
#   bench/bench_load.sh [BUILD_DIR] [ROWS]
set -euo pipefail
BUILD_DIR=${1:-build}
ROWS=${2:-1000000}
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
cmake --build "$BUILD_DIR" --target bench_fetch >/dev/null
FETCH="$BUILD_DIR/bench/bench_fetch"

source scripts/test-services.sh

DB="$TABULOR_RUN_DIR/bench.sqlite"
CSV="$TABULOR_RUN_DIR/bench.csv"
QUERY="SELECT id, name, amount, day FROM bench"
echo "generating $ROWS rows..."
sqlite3 "$DB" >/dev/null <<SQL
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
CREATE TABLE bench (id INTEGER, name TEXT, amount REAL, day DATE);
WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < $ROWS)
INSERT INTO bench SELECT n, 'customer ' || (n * 7919 % 100000), round(n * 1.37, 2),
    date('2000-01-01', '+' || (n % 9000) || ' days') FROM g;
SQL
sqlite3 -csv "$DB" "$QUERY" > "$CSV"
CSV_BYTES=$(stat -c %s "$CSV")

# time -f: wall seconds and peak resident kilobytes of one command.
measure() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1; }
ours() { "$FETCH" "$@" | sed -E 's/.*seconds=([0-9.]+) peak_kb=([0-9]+).*/\1 \2/'; }

results=()
report() { # label ours-line peer-line
    results+=("$1|$2|$3")
}

# Warm the page cache so every contender reads from memory.
sqlite3 -csv "$DB" "$QUERY" > /dev/null
SQLITE_PEER=$(measure sqlite3 -csv "$DB" "$QUERY")
SQLITE_GRID=$(ours "$DB" "$QUERY" grid)
SQLITE_STREAM=$(ours "$DB" "$QUERY" stream)
report "SQLite -> grid" "$SQLITE_GRID" "$SQLITE_PEER"
report "SQLite stream only" "$SQLITE_STREAM" "$SQLITE_PEER"

if [ -n "${TABULOR_TEST_PG_PORT:-}" ]; then
    PSQL=("$TABULOR_PGBIN/psql" -h 127.0.0.1 -p "$TABULOR_TEST_PG_PORT" -U postgres -d tabulor_test -q -X)
    "${PSQL[@]}" -c "CREATE TABLE bench (id integer, name text, amount double precision, day date)"
    "${PSQL[@]}" -c "INSERT INTO bench SELECT n, 'customer ' || (n::bigint * 7919 % 100000), round(n * 1.37, 2),
        date '2000-01-01' + (n % 9000) FROM generate_series(1, $ROWS) n"
    "${PSQL[@]}" -c "VACUUM ANALYZE bench"
    PG_FILE="$TABULOR_RUN_DIR/pg.csv"
    "${PSQL[@]}" -c "\\copy ($QUERY) to '$PG_FILE' with csv"
    PG_PEER=$(measure "${PSQL[@]}" -c "\\copy ($QUERY) to '$PG_FILE' with csv")
    PG_GRID=$(ours "$TABULOR_TEST_PG_CONNSTR" "$QUERY" grid)
    PG_STREAM=$(ours "$TABULOR_TEST_PG_CONNSTR" "$QUERY" stream)
    PG_ODBC_GRID=$(ours "$TABULOR_TEST_PG_CONNSTR;Backend=odbc" "$QUERY" grid)
    report "PostgreSQL -> grid" "$PG_GRID" "$PG_PEER"
    report "PostgreSQL stream only" "$PG_STREAM" "$PG_PEER"
    report "PostgreSQL ODBC -> grid" "$PG_ODBC_GRID" "$PG_PEER"

    # Wide rows: 20 columns of the everyday types.
    WIDE_COLUMNS="id, n2, n8, amount, price, ratio, score, flag, day, at_time, stamp, stamptz, code, name, notes, city, qty, total, note2, tag"
    "${PSQL[@]}" -c "CREATE TABLE bench_wide AS SELECT n AS id, (n % 30000)::smallint AS n2, n::bigint * 1000 AS n8,
        round(n * 1.37, 2)::numeric(12,2) AS amount, (n % 1000) * 0.25 AS price, (n % 97)::real / 7 AS ratio,
        n * 0.001::float8 AS score, n % 2 = 0 AS flag, date '2000-01-01' + (n % 9000) AS day,
        time '08:00' + (n % 36000) * interval '1 second' AS at_time,
        timestamp '2000-01-01' + n * interval '1 minute' AS stamp,
        timestamptz '2000-01-01 00:00+00' + n * interval '1 minute' AS stamptz,
        lpad((n % 10000)::text, 4, '0')::char(4) AS code, ('customer ' || (n::bigint * 7919 % 100000))::varchar(40) AS name,
        'order note ' || n AS notes, (ARRAY['Zürich','Genève','Basel','Bern'])[n % 4 + 1] AS city, n % 50 AS qty,
        (n % 50) * round(n * 1.37, 2) AS total, md5(n::text) AS note2, 'T' || (n % 17) AS tag
        FROM generate_series(1, $ROWS) n"
    "${PSQL[@]}" -c "VACUUM ANALYZE bench_wide"
    WIDE_QUERY="SELECT $WIDE_COLUMNS FROM bench_wide"
    "${PSQL[@]}" -c "\\copy ($WIDE_QUERY) to '$PG_FILE' with csv"
    WIDE_PEER=$(measure "${PSQL[@]}" -c "\\copy ($WIDE_QUERY) to '$PG_FILE' with csv")
    WIDE_GRID=$(ours "$TABULOR_TEST_PG_CONNSTR" "$WIDE_QUERY" grid)
    WIDE_STREAM=$(ours "$TABULOR_TEST_PG_CONNSTR" "$WIDE_QUERY" stream)
    WIDE_ODBC_GRID=$(ours "$TABULOR_TEST_PG_CONNSTR;Backend=odbc" "$WIDE_QUERY" grid)
    report "PG wide (20) -> grid" "$WIDE_GRID" "$WIDE_PEER"
    report "PG wide stream only" "$WIDE_STREAM" "$WIDE_PEER"
    report "PG wide ODBC -> grid" "$WIDE_ODBC_GRID" "$WIDE_PEER"
else
    echo "PostgreSQL not available: its rows are skipped"
fi

echo
echo "rows: $ROWS x 4 columns (wide: x 20); the 4-column result as CSV: $((CSV_BYTES / 1024)) KiB; peers:"
echo "sqlite3 -csv for SQLite, psql \\copy to a file for PostgreSQL"
printf "%-24s %9s %10s %9s %10s %8s %8s %10s\n" "load" "ours s" "ours MiB" "peer s" "peer MiB" "time x" "mem x" "mem/CSV"
for line in "${results[@]}"; do
    IFS='|' read -r label mine peer <<<"$line"
    read -r ms mk <<<"$mine"
    read -r ps pk <<<"$peer"
    awk -v l="$label" -v ms="$ms" -v mk="$mk" -v ps="$ps" -v pk="$pk" -v csv="$CSV_BYTES" 'BEGIN {
        printf "%-24s %9.2f %10.1f %9.2f %10.1f %8.2f %8.2f %10.2f\n", l, ms, mk/1024, ps, pk/1024,
            (ps > 0 ? ms/ps : 0), (pk > 0 ? mk/pk : 0), mk*1024/csv }'
done
