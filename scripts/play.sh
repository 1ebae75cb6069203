#!/usr/bin/env bash
# Sets up, builds and starts the game. Until the windowed front end lands,
# this plays a short demo script on the headless game and prints the table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/play" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOWBY_BENCH=OFF \
  -DTALLOWBY_TESTS=OFF > /dev/null
cmake --build "$root/build/play" -j "$(nproc)" --target tallowby-sim
"$root/build/play/tools/sim/tallowby-sim" --script "$root/tools/sim/demo.txt" "$@"
