#!/usr/bin/env bash
# Runs every test through CTest inside a private environment (see test-services.sh),
# on a private D-Bus session bus and a virtual X display.
#   scripts/run-tests.sh [BUILD_DIR] [ctest arguments...]
set -euo pipefail
BUILD_DIR=${1:-build}
shift || true
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)

source scripts/test-services.sh

# Tests run the programs under several locales; the C library needs those locales' data as well
# (Qt brings its own number formats, but without C-library data a program starts in plain ASCII
# "C"). Generated once into the build folder, found through LOCPATH; no root rights needed.
LOCALE_DIR="$BUILD_DIR/locales"
mkdir -p "$LOCALE_DIR"
for name in en_US de_DE fr_FR da_DK en_GB de_CH tr_TR; do
    if [ ! -f "$LOCALE_DIR/$name.UTF-8/LC_CTYPE" ]; then
        localedef -i "$name" -f UTF-8 "$LOCALE_DIR/$name.UTF-8" >/dev/null 2>&1 || true
        [ -f "$LOCALE_DIR/$name.UTF-8/LC_CTYPE" ] || echo "warning: could not generate the $name.UTF-8 locale"
    fi
done
export LOCPATH="$LOCALE_DIR"

# D-Bus activation finds the programs' .service files in the build tree.
export XDG_DATA_DIRS="$BUILD_DIR/share:/usr/local/share:/usr/share"
if [ "${CI:-}" = "true" ]; then export TABULOR_REQUIRE_POSTGRES=1; fi

CTEST_ARGS=(--test-dir "$BUILD_DIR" --output-on-failure -j2)
if [ $# -gt 0 ]; then CTEST_ARGS+=("$@"); fi

if [ -n "${TABULOR_TEST_PG_PORT:-}" ]; then
    echo "test services: PostgreSQL on 127.0.0.1:$TABULOR_TEST_PG_PORT"
else
    echo "test services: PostgreSQL not available"
fi
status=0
dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" ctest "${CTEST_ARGS[@]}" || status=$?
exit $status
