#!/usr/bin/env bash
# Configures (once) and builds Tabulor with CMake + Ninja. Under CI (CI=true), or with
# TABULOR_WERROR=ON, a compiler warning fails the build.
set -euo pipefail
BUILD_DIR=${1:-build}
BUILD_TYPE=${2:-RelWithDebInfo}
cd "$(dirname "$0")/.."
WERROR=${TABULOR_WERROR:-}
if [ -z "$WERROR" ] && [ "${CI:-}" = "true" ]; then WERROR=ON; fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${WERROR:+-DTABULOR_WERROR="$WERROR"}
elif [ -n "$WERROR" ]; then
    # An existing build folder takes the setting too.
    cmake -S . -B "$BUILD_DIR" -DTABULOR_WERROR="$WERROR" >/dev/null
fi
cmake --build "$BUILD_DIR"
