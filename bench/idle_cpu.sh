#!/usr/bin/env bash
# CPU use and wake-ups of an idle station: the program with its TNC on a pseudo-terminal that
# stays silent, measured from /proc/<pid>/stat and the context switches of /proc/<pid>/status over
# a period (default 60 s). Headless; WINDOW=1 runs it in a window under Xvfb instead.
# usage: [WINDOW=1] bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
secs=${2:-60}
velt=$(cd "$build" && pwd)/velt
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/keys"
cd "$work"
"$here/../tests/support/known_station.sh" "$work/station"  # a configured station, no first run
if [ "${WINDOW:-0}" = 1 ]; then
  Xvfb :97 -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$pid" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
  sleep 1
  DISPLAY=:97 "$velt" --dir "$work/station" --port COM1=pty >"$work/out" 2>&1 &
  pid=$!
else
  "$velt" --headless --quiet --dir "$work/station" --port COM1=pty --keys - <"$work/keys" \
    >"$work/out" 2>&1 &
  pid=$!
fi
[ "${WINDOW:-0}" = 1 ] || exec 3>"$work/keys"  # keep the key script open, so it never ends
for _ in $(seq 100); do grep -q "COM1 is" "$work/out" 2>/dev/null && break; sleep 0.1; done
grep "COM1 is" "$work/out"
sleep 2  # start-up (the TNC initialisation) is not idling
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# Every sleep that ends is a switch back: voluntary plus involuntary switches of all the threads
# count the wake-ups.
switches() { cat /proc/$pid/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
t0=$(ticks); w0=$(switches); s0=$(date +%s.%N)
sleep "$secs"
t1=$(ticks); w1=$(switches); s1=$(date +%s.%N)
echo "$t0 $t1 $s0 $s1 $hz $w0 $w1" | awk '{cpu = ($2 - $1) / $5; wall = $4 - $3;
  printf "idle station: %.2f s CPU over %.1f s = %.2f%% of one core, %.1f wake-ups a second\n",
    cpu, wall, 100 * cpu / wall, ($7 - $6) / wall}'
if [ "${WINDOW:-0}" = 1 ]; then kill "$pid"; else echo "quit" >&3; fi
