# Two commands do everything on a fresh Debian 12 machine: `make run` and `make test`.
.PHONY: all deps build run test test-asan bench screenshot fuzz clean

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
# Seconds each fuzz target runs under `make fuzz`.
FUZZ_SECONDS ?= 60

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@bash scripts/build.sh "$(BUILD_DIR)" "$(BUILD_TYPE)"

run: build
	@bash scripts/run.sh "$(BUILD_DIR)"

test: build
	@bash scripts/run-tests.sh "$(BUILD_DIR)"

# voLibrary's and the engine's tests under the address and undefined-behaviour sanitizers, in
# build-asan (not part of `make test`).
test-asan: deps
	@bash scripts/test-asan.sh build-asan

screenshot: build
	@bash scripts/screenshot.sh "$(BUILD_DIR)"

fuzz:
	@FUZZ_SECONDS="$(FUZZ_SECONDS)" bash scripts/fuzz.sh

bench: build
	@bash bench/run.sh "$(BUILD_DIR)"

clean:
	rm -rf "$(BUILD_DIR)"
