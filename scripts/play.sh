#!/usr/bin/env bash
# Sets up, builds and starts the game in a window.
#   bash scripts/play.sh [tallowby options]   the window (see --help)
#   bash scripts/play.sh --sim                the headless demo: a short script, the table as JSON
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/play" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOWBY_BENCH=OFF \
  -DTALLOWBY_TESTS=OFF > /dev/null

if [[ ${1:-} == --sim ]]; then
  shift
  cmake --build "$root/build/play" -j "$(nproc)" --target tallowby-sim
  exec "$root/build/play/tools/sim/tallowby-sim" --script "$root/tools/sim/demo.txt" "$@"
fi

cmake --build "$root/build/play" -j "$(nproc)" --target tallowby
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "play: no display here; the headless demo runs with: bash scripts/play.sh --sim" >&2
fi
exec "$root/build/play/src/app/tallowby" "$@"
