#!/usr/bin/env bash
# Regenerates the shipped maps (data/MAPS/*.MAP, data/MAPLIST.USA, data/MAPLIST.WLD) from public
# data in Debian packages: coastlines, lakes, borders and rivers from GSHHG (gmt, gmt-gshhg-low)
# and place names from the cities built into libgeonames (libgeonames-dev).
#   bash tools/mkmaps/mkmaps.sh [BUILD_DIR]     (default build/; run from the repository)
# Installs those packages when they are missing (as root or with sudo), builds the mkmaps tool,
# exports the data and writes the maps into data/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
build="${1:-build}"

packages=(gmt gmt-gshhg-low libgeonames-dev pkg-config build-essential)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Low-resolution GSHHG for the whole world as lon/lat text segments (east positive); gmt keeps
# its history file in the directory it runs in, so it runs in the scratch one.
(
  cd "$work"
  gmt coast -Rd -Dl -W -M >coast.txt
  gmt coast -Rd -Dl -N1 -M >borders.txt
  gmt coast -Rd -Dl -N2 -M >states.txt
  gmt coast -Rd -Dl -Ia -M >rivers.txt
)
# The cities inside libgeonames.
cc -O2 -o "$work/cities" tools/mkmaps/cities.c $(pkg-config --cflags --libs geonames)
"$work/cities" >"$work/cities.tsv"

cmake --build "$build" --target mkmaps -j"${VELT_JOBS:-4}"
"$build/mkmaps" --coast "$work/coast.txt" --borders "$work/borders.txt" \
  --states "$work/states.txt" --rivers "$work/rivers.txt" --cities "$work/cities.tsv" --out data
du -sh data/MAPS
