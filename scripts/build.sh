#!/usr/bin/env bash
# Configures (once) and builds Tabulor with CMake + Ninja.
set -euo pipefail
BUILD_DIR=${1:-build}
BUILD_TYPE=${2:-RelWithDebInfo}
cd "$(dirname "$0")/.."
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
fi
cmake --build "$BUILD_DIR"
