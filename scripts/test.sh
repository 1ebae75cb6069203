#!/usr/bin/env bash
# Sets up, builds with warnings as errors and runs every test; then builds
# again with the address and undefined-behaviour sanitizers and runs the
# tests once more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh"

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== build with warnings as errors, run the tests"
run_suite "$root/build/ci" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOWBY_WERROR=ON

echo "== build with address and undefined-behaviour sanitizers, run the tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DTALLOWBY_WERROR=ON -DTALLOWBY_SANITIZE=ON \
  -DTALLOWBY_BENCH=OFF
