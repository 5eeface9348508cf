#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/fuzz_*.cpp) with clang and libFuzzer in their own build folder
# and runs each for FUZZ_SECONDS. New inputs that reach new code are merged into
# fuzz/corpus/<name>/ (commit them: `make test` replays every corpus); crashes are kept in
# <build>/artifacts/<name>/ and make the script fail.
#   FUZZ_SECONDS=600 FUZZ_TARGETS="xmlrowset resultfile" scripts/fuzz.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}

bash scripts/install-deps.sh fuzz
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTABULOR_FUZZ=ON -DBUILD_TESTING=OFF
fi

names=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
    read -r -a names <<< "$FUZZ_TARGETS"
else
    for source in fuzz/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        names+=("${name#fuzz_}")
    done
fi
targets=()
for name in "${names[@]}"; do targets+=("fuzz_$name"); done
cmake --build "$BUILD_DIR" --target "${targets[@]}"

# Qt must not look for a display or the user's settings while fuzzing.
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
export XDG_CONFIG_HOME="$XDG_RUNTIME_DIR/config" XDG_DATA_HOME="$XDG_RUNTIME_DIR/data"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

failed=0
summary=()
for name in "${names[@]}"; do
    binary="$BUILD_DIR/fuzz/fuzz_$name"
    seeds="fuzz/corpus/$name"
    work="$BUILD_DIR/corpus/$name"
    artifacts="$BUILD_DIR/artifacts/$name"
    log="$BUILD_DIR/logs/$name.log"
    mkdir -p "$seeds" "$work" "$artifacts" "$(dirname "$log")"
    echo "== fuzz_$name for ${SECONDS_EACH}s"
    status=0
    "$binary" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$work" "$seeds" >"$log" 2>&1 || status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    if [ "$status" -ne 0 ]; then
        failed=1
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -5 || true
        summary+=("fuzz_$name: FAILED (exit $status), see $log and $artifacts/")
    else
        # Keep only what adds coverage to the committed corpus.
        "$binary" -merge=1 "$seeds" "$work" >>"$log" 2>&1
        summary+=("fuzz_$name: ${runs:-?} executions, no crash")
    fi
done
printf '%s\n' "${summary[@]}"
exit $failed
