#!/usr/bin/env bash
# Builds voLibrary's and the engine's tests with the address and undefined-behaviour sanitizers
# in their own build folder and runs them through CTest in the environment of run-tests.sh.
#   scripts/test-asan.sh [BUILD_DIR] [ctest arguments...]
set -euo pipefail
BUILD_DIR=${1:-build-asan}
shift || true
cd "$(dirname "$0")/.."

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABULOR_SANITIZE=ON
fi
# The test programs and what they start: the CLI, the example host, the pop-up server and the
# sample database.
mapfile -t tests < <(ninja -C "$BUILD_DIR" -t targets all |
    sed -n 's/^\(\(volibrary\|tabulor\)_tests\?_[A-Za-z0-9_]*\): phony$/\1/p' | sort -u)
cmake --build "$BUILD_DIR" --target "${tests[@]}" tabulor-cli tabulor-saleshost vomessage sample_database

# Any finding ends the program with an error; leaks are not reported (Qt and the ODBC drivers
# keep theirs until the process ends).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ARGS=(-R '^(volibrary|tabulor)\.')
if [ $# -gt 0 ]; then ARGS=("$@"); fi
exec bash scripts/run-tests.sh "$BUILD_DIR" "${ARGS[@]}"
