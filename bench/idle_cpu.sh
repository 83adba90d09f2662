#!/usr/bin/env bash
# CPU use of an idle station: the headless program with its TNC on a pseudo-terminal that stays
# silent, measured from /proc/<pid>/stat over a period (default 60 s).
# usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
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
"$velt" --headless --dir "$work/station" --port COM1=pty --keys - <"$work/keys" >"$work/out" 2>&1 &
pid=$!
exec 3>"$work/keys"   # keep the key script open, so the script never ends
for _ in $(seq 100); do grep -q "COM1 is" "$work/out" 2>/dev/null && break; sleep 0.1; done
grep "COM1 is" "$work/out"
sleep 2  # start-up (the TNC initialisation) is not idling
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks); s0=$(date +%s.%N)
sleep "$secs"
t1=$(ticks); s1=$(date +%s.%N)
echo "$t0 $t1 $s0 $s1 $hz" | awk '{cpu = ($2 - $1) / $5; wall = $4 - $3;
  printf "idle station: %.2f s CPU over %.1f s = %.2f%% of one core\n", cpu, wall, 100 * cpu / wall}'
echo "quit" >&3
