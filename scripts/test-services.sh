#!/usr/bin/env bash
# Sourced by the test and bench scripts: a private environment for one run.
#  - private XDG folders and HOME-like state, so tests never touch the user's settings;
#  - a private ODBCSYSINI whose odbcinst.ini switches psqlODBC's per-connection log off;
#  - a throwaway PostgreSQL cluster on a free loopback port, always stopped on exit.
# Exports TABULOR_TEST_PG_CONNSTR (ODBC) and TABULOR_TEST_PG_PORT.

TABULOR_RUN_DIR=$(mktemp -d /tmp/tabulor-run.XXXXXX)
chmod 755 "$TABULOR_RUN_DIR"
export TABULOR_RUN_DIR

mkdir -p "$TABULOR_RUN_DIR"/{config,data,cache,runtime,state,odbc}
chmod 700 "$TABULOR_RUN_DIR/runtime"
export XDG_CONFIG_HOME="$TABULOR_RUN_DIR/config"
export XDG_DATA_HOME="$TABULOR_RUN_DIR/data"
export XDG_CACHE_HOME="$TABULOR_RUN_DIR/cache"
export XDG_STATE_HOME="$TABULOR_RUN_DIR/state"
export XDG_RUNTIME_DIR="$TABULOR_RUN_DIR/runtime"

# Driver definitions copied from the system, with CommLog/Debug switched off.
if [ -f /etc/odbcinst.ini ]; then
    sed -e '/^[[:space:]]*CommLog[[:space:]]*=/d' -e '/^[[:space:]]*Debug[[:space:]]*=/d' \
        /etc/odbcinst.ini | awk '/^\[/{print; if ($0 ~ /PostgreSQL/) {print "CommLog=0"; print "Debug=0"}; next} {print}' \
        > "$TABULOR_RUN_DIR/odbc/odbcinst.ini"
else
    : > "$TABULOR_RUN_DIR/odbc/odbcinst.ini"
fi
: > "$TABULOR_RUN_DIR/odbc/odbc.ini"
export ODBCSYSINI="$TABULOR_RUN_DIR/odbc"
export ODBCINI="$TABULOR_RUN_DIR/odbc/odbc.ini"

tabulor_stop_services() {
    if [ -n "${TABULOR_PG_DATA:-}" ] && [ -d "$TABULOR_PG_DATA" ]; then
        tabulor_as_pg "$TABULOR_PGBIN/pg_ctl" -D "$TABULOR_PG_DATA" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$TABULOR_RUN_DIR"
}
trap tabulor_stop_services EXIT

tabulor_as_pg() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

tabulor_free_port() {
    local port
    for port in $(seq 55432 55532); do
        if ! (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

TABULOR_PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -n "$TABULOR_PGBIN" ] && [ -x "$TABULOR_PGBIN/initdb" ]; then
    TABULOR_PG_DIR="$TABULOR_RUN_DIR/pg"
    mkdir -p "$TABULOR_PG_DIR"
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$TABULOR_PG_DIR"; fi
    TABULOR_PG_DATA="$TABULOR_PG_DIR/data"
    TABULOR_TEST_PG_PORT=$(tabulor_free_port)
    # Every role logs in without a password (trust), except the role tabulor_pw, which must give
    # one: the password tests need a server that asks.
    if tabulor_as_pg "$TABULOR_PGBIN/initdb" -D "$TABULOR_PG_DATA" -U postgres -A trust -E UTF8 \
            --locale=C --no-sync >"$TABULOR_PG_DIR/initdb.log" 2>&1 &&
       tabulor_as_pg sed -i '1i host all tabulor_pw 127.0.0.1/32 scram-sha-256' "$TABULOR_PG_DATA/pg_hba.conf" &&
       tabulor_as_pg "$TABULOR_PGBIN/pg_ctl" -D "$TABULOR_PG_DATA" -l "$TABULOR_PG_DIR/pg.log" -w \
            -o "-p $TABULOR_TEST_PG_PORT -k $TABULOR_PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off" \
            start >/dev/null; then
        tabulor_as_pg "$TABULOR_PGBIN/psql" -h 127.0.0.1 -p "$TABULOR_TEST_PG_PORT" -U postgres -q \
            -c "CREATE DATABASE tabulor_test" >/dev/null
        export TABULOR_TEST_PG_PORT
        export TABULOR_TEST_PG_CONNSTR="Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$TABULOR_TEST_PG_PORT;Database=tabulor_test;Uid=postgres;Pwd="
    else
        echo "warning: could not start the test PostgreSQL server (see $TABULOR_PG_DIR)" >&2
        cat "$TABULOR_PG_DIR"/*.log >&2 || true
    fi
fi
