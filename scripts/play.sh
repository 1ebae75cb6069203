#!/usr/bin/env bash
# Sets up, builds and starts the game in a window.
#   bash scripts/play.sh [tallowby options]   the window (see --help)
#   bash scripts/play.sh --sim                the headless demo: a short script, the table as JSON
#   bash scripts/play.sh --web [--lan] [--port N]
#                                             the browser version, served on this machine
#                                             (--lan: also to phones on the local network)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ ${1:-} == --web ]]; then
  shift
  host=127.0.0.1 port=8080
  while (($#)); do
    case $1 in
      --lan) host=0.0.0.0 ;;
      --port) port=$2; shift ;;
      *) echo "play: unknown option $1 (--lan, --port N)" >&2; exit 2 ;;
    esac
    shift
  done
  bash "$root/scripts/setup.sh" --web
  bash "$root/scripts/web.sh"
  echo "play: open the address below in a browser (a phone's, with --lan); Ctrl+C stops the server"
  exec node "$root/src/web/serve.mjs" "$root/build/web/site" --host "$host" --port "$port"
fi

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
