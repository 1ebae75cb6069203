#!/usr/bin/env bash
# The processor share of the game sitting idle on a dealt table: starts a
# virtual display and the window, lets the deal land, then reads the game's
# user and system time from /proc over a minute (or $1 seconds). With
# "played" as $3 it first draws from the stock (a click through xdotool), so
# the game's clock runs and its label turns every second while it sits.
#   bash bench/app/idle_cpu.sh [seconds] [path/to/tallowby] [played]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
game=${2:-$root/build/play/src/app/tallowby}
played=${3:-}
[[ -x $game ]] || { echo "idle_cpu: no program at $game (build the tallowby target first)" >&2; exit 2; }

work=$(mktemp -d)
cleanup() {
  [[ -n ${game_pid:-} ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2> "$work/xvfb.log" &
x_pid=$!
exec 3>&-
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"

DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$game" --store "$work/prefs.db" --data "$root/tests/data" \
  --window 540x960 2> "$work/game.log" &
game_pid=$!
sleep 5  # the deal lands, the first second ticks
if [[ $played == played ]]; then
  # The stock sits at canvas (1218, 400); the 540 × 960 window shows the
  # canvas at 540/1320 of its size.
  wid=$(DISPLAY=$display xdotool search --name '^Tallowby$')
  DISPLAY=$display xdotool mousemove --window "$wid" 498 164 click 1 mousemove --window "$wid" 270 700
  sleep 2
fi

ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" 'BEGIN {
  cpu = (t1 - t0) / hz; wall = s1 - s0;
  printf "idle_cpu: %.2f s of processor time in %.1f s: %.2f %% of one core\n", cpu, wall, 100 * cpu / wall }'
