#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, when it is missing.
#   bash scripts/setup.sh            the window, the driver, the tools and their tests
#   bash scripts/setup.sh --web      also the browser build (emscripten, Node)
#   bash scripts/setup.sh --browser  also the browser tests (chromium, puppeteer-core from npm)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake ninja-build pkg-config libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev
          libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libasound2-dev libx11-dev fonts-dejavu-core
          xvfb xdotool openbox)
web=0 browser=0
for arg in "$@"; do
  case $arg in
    --web) web=1 ;;
    --browser) web=1 browser=1 ;;
    *) echo "setup: unknown option $arg" >&2; exit 2 ;;
  esac
done
if ((web)); then
  packages+=(emscripten node-acorn)
  # Node runs emscripten's tools, the site's server and the browser tests;
  # a Node installed otherwise than from Debian serves as well.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
((browser)) && packages+=(chromium)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' packages, as the lock file pins them.
if ((browser)); then
  tests="$root/tests/web"
  if [[ ! -f $tests/node_modules/.package-lock.json || $tests/package-lock.json -nt $tests/node_modules/.package-lock.json ]]; then
    echo "setup: installing the browser tests' npm packages"
    npm ci --prefix "$tests" --no-audit --no-fund --loglevel=error
  fi
fi
