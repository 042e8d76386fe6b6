#!/usr/bin/env bash
# Sets up a fresh machine, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then builds the optimised
# tree users run (no sanitizers, the JSON pool on) and runs there the tests
# whose outcome can differ by build: ctest label "release" (the JSON pool,
# the process exits, the journeys, the servers' load).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Let ccache hit across clones in different folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

BUILD_DIR=${BUILD_DIR:-build/asan}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

# intercept_tls_get_addr=0 keeps g++ 12's leak scan from crashing at exit on
# a guessed thread-local block size (see src/testing/sanitizer_options.cpp,
# which gives every test binary the same default); here it also reaches the
# programs the tests start.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TINTWISE_TIME_SCALE=${TINTWISE_TIME_SCALE:-0}
# Every test runs once: a test that fails only now and then is a fault to
# find, never a reason to run it again. Both trees run, whatever the first
# answers; the script fails when either failed.
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" || status=1

# Only what the release set needs is built here (target release_tests).
RELEASE_DIR=${RELEASE_DIR:-build/release}
cmake -S . -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=ON >/dev/null
cmake --build "$RELEASE_DIR" --parallel "$(nproc)" --target release_tests
ctest --test-dir "$RELEASE_DIR" -L release --output-on-failure --parallel "$(nproc)" || status=1
exit "$status"
