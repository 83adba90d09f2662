#!/usr/bin/env bash
# Cost of "velt decode" per line on a quiet channel and on a busy one, at several station-table
# sizes, counted in instructions (valgrind --tool=callgrind) with start-up taken out:
#   per line = (instructions of all lines - instructions of 1 line) / (lines - 1)
# The quiet corpus is the traffic generator's own few dozen stations; the busy one adds a crowd
# of home and weather stations (traffic-gen --stations), so the 78-station tables are full and
# churning. Dire Wolf's decode_aprs is counted on the busy corpus the same way when it is there.
# Last, on a "city" corpus with more stations than the largest table (every list full): the peak
# memory at 10,000 stations, and the instructions per line at 78, 5,000 and 10,000.
#
# usage: bench/busy_channel.sh [BUILD_DIR] [LINES]      (defaults: build, 20000)
# needs: velt and traffic-gen in BUILD_DIR, valgrind, /usr/bin/time; decode_aprs optional
set -euo pipefail

build=${1:-build}
n=${2:-20000}
crowd=${CROWD:-600}
velt="$build/velt"
gen="$build/traffic-gen"
peer=$(command -v decode_aprs || true)
for prog in "$velt" "$gen"; do
  [[ -x "$prog" ]] || { echo "missing $prog (build first)" >&2; exit 1; }
done
command -v valgrind > /dev/null || { echo "valgrind not found" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$gen" --seed 7 --count "$n" --start 1798761600 | cut -d' ' -f2- > "$work/quiet.lf"
"$gen" --seed 7 --count "$n" --start 1798761600 --stations "$crowd" | cut -d' ' -f2- \
  > "$work/busy.lf"
head -n 1 "$work/busy.lf" > "$work/one.lf"
lines=$(wc -l < "$work/busy.lf")
calls() { cut -d'>' -f1 "$1" | sort -u | wc -l; }
echo "corpora: $lines lines each; quiet $(calls "$work/quiet.lf") stations," \
  "busy $(calls "$work/busy.lf") stations (traffic-gen --seed 7 [--stations $crowd])"

ir() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" > /dev/null 2>&1 || true
  awk '/^summary:/ {print $2}' "$work/cg.out"
}
per_line() { awk -v a="$1" -v b="$2" -v n="$lines" 'BEGIN {printf "%.0f", (b - a) / (n - 1)}'; }

for size in 78 5000; do
  one=$(ir "$velt" decode --stations "$size" "$work/one.lf")
  q=$(per_line "$one" "$(ir "$velt" decode --stations "$size" "$work/quiet.lf")")
  b=$(per_line "$one" "$(ir "$velt" decode --stations "$size" "$work/busy.lf")")
  busy[$size]=$b
  awk -v s="$size" -v q="$q" -v b="$b" 'BEGIN {
    printf "velt decode --stations %-5d: quiet %6d, busy %6d instructions per line (busy/quiet %.2f)\n",
      s, q, b, b / q }'
done

if [[ -n "$peer" ]]; then
  p=$(per_line "$(ir "$peer" "$work/one.lf")" "$(ir "$peer" "$work/busy.lf")")
  awk -v p="$p" -v a="${busy[78]}" -v b="${busy[5000]}" 'BEGIN {
    printf "decode_aprs (busy corpus)  : %d instructions per line (%.0fx velt at 78, %.0fx at 5000)\n",
      p, p / a, p / b }'
fi

# Peak memory with every list of a 10,000-station table full.
"$gen" --seed 7 --count 40000 --start 1798761600 --stations 12000 | cut -d' ' -f2- \
  > "$work/city.lf"
rss=$(/usr/bin/time -f %M "$velt" decode --stations 10000 "$work/city.lf" 2>&1 > /dev/null |
  tail -n 1)
summary=$("$velt" decode --stations 10000 "$work/city.lf" 2>&1 > /dev/null | tail -n 1)
echo "velt decode --stations 10000, 40000 lines from $(calls "$work/city.lf") stations" \
  "($summary): peak RSS $rss kB"
# The same city corpus, the large tables full and churning too.
for size in 78 5000 10000; do
  one=$(ir "$velt" decode --stations "$size" "$work/one.lf")
  c=$(ir "$velt" decode --stations "$size" "$work/city.lf")
  awk -v s="$size" -v a="$one" -v b="$c" 'BEGIN {
    printf "velt decode --stations %-5d: city corpus %6.0f instructions per line\n", s, (b - a) / 39999 }'
done
