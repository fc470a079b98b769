#!/usr/bin/env bash
# Writes a chart package description (the input of `chartpkg build`) for the frame cost of the
# chart symbols: around LATITUDE LONGITUDE, inside page 3's view at 1280x800, a grid of 150
# VORs and 150 NDBs that the map draws and labels, and 5,000 non-public waypoints that the
# pre-filter rejects at that zoom.
#   tools/framecost/symbols_description.sh FOLDER [LATITUDE LONGITUDE]
# e.g.  tools/framecost/symbols_description.sh /tmp/sym 47.5 11.25 &&
#       build/tools/bin/chartpkg build /tmp/sym /tmp/symdata &&
#       tools/framecost/framecost.sh build/bin --page 3 --chart /tmp/symdata --at 47.5 11.25
set -euo pipefail
[ $# -eq 1 ] || [ $# -eq 3 ] || { echo "usage: $0 FOLDER [LATITUDE LONGITUDE]" >&2; exit 2; }
OUT="$1"
LAT="${2:-47.5}"
LON="${3:-11.25}"
mkdir -p "$OUT"
printf 'Vendor=XFCost\nAreaName=XF Frame cost\nChartVersion=1\nLocation=xfcost\n' >"$OUT/package.ini"
awk -v out="$OUT" -v lat0="$LAT" -v lon0="$LON" 'BEGIN {
  # 20 x 15 navaids over 1.6 x 0.6 degrees, alternately VOR and NDB.
  n = 0
  for (i = 0; i < 20; i++) for (j = 0; j < 15; j++) {
    lon = lon0 - 0.8 + (i + 0.5) * 0.08; lat = lat0 - 0.3 + (j + 0.5) * 0.04
    f = sprintf("%s/n%03d.ini", out, n)
    if (n % 2 == 0) printf "Type=VOR\nIdent=V%03d\nMHZ=113\nKHZ=%d\nLong=%.5f\nLat=%.5f\n", n, n, lon, lat > f
    else printf "Type=NDB\nIdent=N%03d\nFreq=%d\nLong=%.5f\nLat=%.5f\n", n, 300 + n, lon, lat > f
    close(f); n++
  }
  # 100 x 50 non-public waypoints over the same area.
  for (i = 0; i < 100; i++) for (j = 0; j < 50; j++) {
    f = sprintf("%s/w%04d.ini", out, i * 50 + j)
    printf "Type=WAYPOINT\nIdent=W%04d\npub=0\nLong=%.5f\nLat=%.5f\n", i * 50 + j,
      lon0 - 0.8 + (i + 0.5) * 0.016, lat0 - 0.3 + (j + 0.5) * 0.012 > f
    close(f)
  }
}'
