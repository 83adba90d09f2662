#!/usr/bin/env bash
# Regenerates data/SYSTEM/NWSposns.dat from the station list of Debian's weather-util-data.
#   bash tools/mknws/mknws.sh [BUILD_DIR]     (default build/; run from the repository)
# Installs the package when it is missing (as root or with sudo) and builds the mknws tool.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
build="${1:-build}"
if ! dpkg-query -W -f='${Status}' weather-util-data 2>/dev/null | grep -q "install ok installed"; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    weather-util-data
fi
cmake --build "$build" --target mknws -j"${VELT_JOBS:-4}"
"$build/mknws" --in /usr/share/weather-util/stations.gz --out data/SYSTEM/NWSposns.dat
