#!/usr/bin/env bash
# Builds an optimised tree and runs the benchmarks (all, or those named).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
for b in "$BUILD_DIR"/bin/*_bench; do
  name=$(basename "$b")
  if [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; then
    "$b" --benchmark_counters_tabular=true
  fi
done
