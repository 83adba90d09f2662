#!/usr/bin/env bash
# Regenerates the DX prefix table data/SYSTEM/dxcalls.dat from the country file of Debian's
# hamradio-files package and our table of US and Canadian call districts (districts.txt here).
#   bash tools/mkdxcalls/mkdxcalls.sh [BUILD_DIR]     (default build/; run from the repository)
# Installs hamradio-files when it is missing (as root or with sudo) and builds the tool.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
build="${1:-build}"
cty=/usr/share/hamradio-files/cty.dat
if [ ! -f "$cty" ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    hamradio-files
fi
cmake --build "$build" --target mkdxcalls -j"${VELT_JOBS:-4}"
"$build/mkdxcalls" --cty "$cty" --districts tools/mkdxcalls/districts.txt \
  --out data/SYSTEM/dxcalls.dat
