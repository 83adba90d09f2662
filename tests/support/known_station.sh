#!/usr/bin/env bash
# Writes the known test station (CFIG71.VLT and velt.ini) into a station directory, so the
# program started there runs as that station instead of opening the first-run dialog.
# usage: tests/support/known_station.sh DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
cp "$here/station/CFIG71.VLT" "$here/station/velt.ini" "$1/"
