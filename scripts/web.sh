#!/usr/bin/env bash
# Builds the browser's site into build/web/site (emscripten).
#   bash scripts/web.sh [cmake options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# emcc's optimiser finds Debian's acorn here when Node is not Debian's own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$root" -B "$root/build/web" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" > /dev/null
cmake --build "$root/build/web" -j "$(nproc)"
