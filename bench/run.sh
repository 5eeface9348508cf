#!/usr/bin/env bash
# Runs the benchmarks against their peers on the same data. Not part of `make test`.
set -euo pipefail
BUILD_DIR=${1:-build}
cd "$(dirname "$0")/.."
ran=0
for b in bench/bench_*.sh; do
    [ -e "$b" ] || continue
    echo "== $b"
    bash "$b" "$BUILD_DIR"
    ran=1
done
[ $ran -eq 1 ] || echo "no benchmarks yet"
