#!/usr/bin/env bash
# Per-line cost of "velt decode" against Dire Wolf's decode_aprs on the same generated corpus of
# mixed monitor lines (positions, compressed reports, objects, weather, status, messages,
# bulletins, repeats through digipeaters). Start-up is taken out:
#   per line = (time of N lines - time of 1 line) / (N - 1)
# Each run is repeated and the fastest kept; output goes to /dev/null. The peak memory of velt
# at N/10 and N lines shows whether it grows with the input.
#
# With CALLGRIND=1 the instructions executed are counted instead (valgrind --tool=callgrind), the
# same way: (instructions of N lines - instructions of 1 line) / (N - 1). Slow for the peer.
#
# usage: bench/compare_decode.sh [BUILD_DIR] [N]      (defaults: build, 200000)
# needs: the velt and traffic-gen programs in BUILD_DIR, decode_aprs (apt-get install direwolf),
#        /usr/bin/time, and valgrind for CALLGRIND=1
set -euo pipefail

build=${1:-build}
n=${2:-200000}
reps=${REPS:-3}
velt="$build/velt"
gen="$build/traffic-gen"
peer=$(command -v decode_aprs || true)

for prog in "$velt" "$gen"; do
  [[ -x "$prog" ]] || { echo "missing $prog (build first)" >&2; exit 1; }
done
[[ -n "$peer" ]] || { echo "decode_aprs not found (apt-get install -y direwolf)" >&2; exit 1; }
(( n >= 2 )) || { echo "N must be at least 2" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The corpus: the traffic generator's lines without their time column, CR LF ended for velt
# (as a TNC sends them), LF ended for the peer (which reads text lines).
"$gen" --seed 7 --count "$n" --start 1798761600 | cut -d' ' -f2- > "$work/corpus.lf"
head -n 1 "$work/corpus.lf" > "$work/one.lf"
head -n $((n / 10)) "$work/corpus.lf" > "$work/tenth.lf"
lines=$(wc -l < "$work/corpus.lf")

# Fastest wall time of a command over the repetitions, in seconds.
best() {
  local min=""
  for ((r = 0; r < reps; r++)); do
    local t0 t1
    t0=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    t1=$(date +%s.%N)
    min=$(echo "$t0 $t1 ${min:-}" | awk '{d = $2 - $1; if ($3 == "" || d < $3) print d; else print $3}')
  done
  echo "$min"
}

maxrss() {  # peak resident memory in kilobytes
  /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1
}

if [[ "${CALLGRIND:-0}" == 1 ]]; then
  # Instructions of one run, read from callgrind's summary line.
  ir() {
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" > /dev/null 2>&1 || true
    awk '/^summary:/ {print $2}' "$work/cg.out"
  }
  vi1=$(ir "$velt" decode "$work/one.lf")
  vin=$(ir "$velt" decode "$work/corpus.lf")
  pi1=$(ir "$peer" "$work/one.lf")
  pin=$(ir "$peer" "$work/corpus.lf")
  awk -v n="$lines" -v v1="$vi1" -v vn="$vin" -v p1="$pi1" -v pn="$pin" '
  BEGIN {
    vl = (vn - v1) / (n - 1); pl = (pn - p1) / (n - 1)
    printf "corpus: %d mixed monitor lines (traffic-gen --seed 7)\n", n
    printf "velt decode   : %.0f instructions per line\n", vl
    printf "decode_aprs   : %.0f instructions per line\n", pl
    printf "ratio (decode_aprs / velt): %.1fx\n", pl / vl
  }'
  exit 0
fi

v1=$(best "$velt" decode "$work/one.lf")
vn=$(best "$velt" decode "$work/corpus.lf")
p1=$(best sh -c "\"$peer\" < \"$work/one.lf\"")
pn=$(best sh -c "\"$peer\" < \"$work/corpus.lf\"")

m10=$(maxrss "$velt" decode "$work/tenth.lf")
mn=$(maxrss "$velt" decode "$work/corpus.lf")

awk -v n="$lines" -v v1="$v1" -v vn="$vn" -v p1="$p1" -v pn="$pn" -v m10="$m10" -v mn="$mn" '
BEGIN {
  vl = (vn - v1) / (n - 1) * 1e6
  pl = (pn - p1) / (n - 1) * 1e6
  printf "corpus: %d mixed monitor lines (traffic-gen --seed 7)\n", n
  printf "velt decode   : 1 line %.4f s, %d lines %.4f s -> %.3f us per line\n", v1, n, vn, vl
  printf "decode_aprs   : 1 line %.4f s, %d lines %.4f s -> %.3f us per line\n", p1, n, pn, pl
  if (vl > 0) printf "ratio (decode_aprs / velt): %.1fx\n", pl / vl
  printf "velt peak memory: %d kB at %d lines, %d kB at %d lines\n", m10, n / 10, mn, n
}'
