#!/usr/bin/env bash
# Sets up a fresh machine, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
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
# find. The only exception are the tests on a private display with a window
# manager, which can stumble while the window manager starts: one of those
# that failed is run once more by name, and the run says which needed it.
display_tests=(webshell_scenario_WindowX11)
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" || status=$?
if [ "$status" -ne 0 ]; then
  failed_log="$BUILD_DIR/Testing/Temporary/LastTestsFailed.log"
  [ -f "$failed_log" ] || exit "$status"
  retry=()
  while IFS=: read -r _ name; do
    [ -n "$name" ] || continue
    case " ${display_tests[*]} " in
      *" $name "*) retry+=("$name") ;;
      *) echo "test failed: $name" >&2; exit "$status" ;;
    esac
  done <"$failed_log"
  [ "${#retry[@]}" -gt 0 ] || exit "$status"
  for name in "${retry[@]}"; do
    echo "retrying $name once: it needs a display with a window manager"
    ctest --test-dir "$BUILD_DIR" --output-on-failure -R "^${name}\$"
  done
fi
