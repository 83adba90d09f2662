#!/usr/bin/env bash
# Sets up a Debian 12 machine for VELT, builds it, and then either starts the program or runs the
# test suite.
#   bash scripts/setup.sh run    install what is missing, build, start velt (window or headless)
#   bash scripts/setup.sh test   install what is missing, build, run every test (then again under
#                                the address and undefined-behaviour sanitizers)
# Works as root or as a user with sudo.
set -euo pipefail

mode="${1:-run}"
case "$mode" in
  run | test) ;;
  *)
    echo "usage: bash scripts/setup.sh run|test" >&2
    exit 2
    ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${VELT_JOBS:-$(nproc 2>/dev/null || echo 2)}"

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev console-data
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth direwolf gpsd gpsd-clients)

# Only the packages that are not installed yet.
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi

if [ "$mode" = run ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j"$jobs"
  if [ -n "${DISPLAY:-}" ]; then
    echo "Starting build/velt --demo in a window"
    exec build/velt --demo
  fi
  snap="$root/velt-demo"
  echo "No display: starting build/velt --demo headless; on exit the screen is written to" \
    "$snap.png and $snap.txt"
  exec build/velt --demo --headless --snapshot-on-exit "$snap"
fi

# test: the whole suite under the address and undefined-behaviour sanitizers, which catch what an
# optimised build would hide; then, when that took less than four minutes (a machine with cores to
# spare), the whole suite again in the Release configuration with the benchmarks built. On a
# 2-core machine the run so stays well under ten minutes.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DVELT_SANITIZE=ON -DVELT_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2
echo "Sanitizer build: all tests passed (${SECONDS} s so far)."

if [ "${VELT_RELEASE_TESTS:-auto}" = 1 ] || { [ "${VELT_RELEASE_TESTS:-auto}" = auto ] && [ "$SECONDS" -lt 240 ]; }; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j"$jobs"
  ctest --test-dir build --output-on-failure -j2
  echo "Release build: all tests passed."
else
  echo "Release build skipped to keep the run short (VELT_RELEASE_TESTS=1 runs it too)."
fi
echo "All tests passed."
