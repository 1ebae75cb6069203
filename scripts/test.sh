#!/usr/bin/env bash
# Sets up, builds with warnings as errors and runs every test; builds the
# browser version and runs its tests in chromium; then builds again with the
# address and undefined-behaviour sanitizers and runs the tests once more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh" --browser

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== build with warnings as errors, run the tests"
run_suite "$root/build/ci" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOWBY_WERROR=ON

echo "== build the browser version with warnings as errors, run its tests in chromium"
bash "$root/scripts/web.sh" -DTALLOWBY_WERROR=ON
TALLOWBY_WINDOW_BIN="$root/build/ci/src/app/tallowby" npm test --prefix "$root/tests/web"

echo "== build with address and undefined-behaviour sanitizers, run the tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DTALLOWBY_WERROR=ON -DTALLOWBY_SANITIZE=ON \
  -DTALLOWBY_BENCH=OFF
