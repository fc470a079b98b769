#!/usr/bin/env bash
# Writes a chart package of COUNT airports in a grid over the 2D map's first view around a
# position (the 1280x800 page spans about 0.75 degrees of latitude) into a ChartData folder, for
# framecost.sh --chart. The airports mix towered and untowered fields, asphalt and grass, one
# and two runways, with tower and information frequencies. Identifiers run XAAA, XAAB, ... (as
# metar_uplinks.py names its stations).
#   tools/framecost/airport_chart.sh <chartpkg> <ChartData folder> [count 500] [lat 47.5] [lon 11.25]
set -euo pipefail
CHARTPKG="$1"
OUT="$2"
COUNT="${3:-500}"
LAT="${4:-47.5}"
LON="${5:-11.25}"
DESC="$(mktemp -d)"
trap 'rm -rf "$DESC"' EXIT
printf 'Vendor=XXBench\nAreaName=XX Airport Bench\nChartVersion=1\nLocation=xxbench\n' >"$DESC/package.ini"
awk -v count="$COUNT" -v lat0="$LAT" -v lon0="$LON" -v dir="$DESC" 'BEGIN {
  cols = int(sqrt(count * 2.4)) + 1; rows = int((count + cols - 1) / cols)
  for (i = 0; i < count; i++) {
    c = i % cols; r = int(i / cols)
    lon = lon0 - 0.85 + 1.7 * (c + 0.5) / cols; lat = lat0 - 0.33 + 0.66 * (r + 0.5) / rows
    f = sprintf("%s/%04d.ini", dir, i)
    printf "Type=AIRPORT\nIdent=X%c%c%c\nName=Bench field %d\nLong=%.5f\nLat=%.5f\nEle=1500\n", \
      65 + int(i / 676) % 26, 65 + int(i / 26) % 26, 65 + i % 26, i, lon, lat > f
    printf "Towered=%d\nRunCnt=%d\nFreqCnt=2\n", (i % 7 == 0), 1 + (i % 3 == 0) > f
    printf "[Run0]\nType=%s\nLen=%d\nWidth=30\nDir=%d\nLight=%d\n", \
      (i % 2 ? "GRASS" : "SOLID"), 2000 + 40 * (i % 50), (i * 37) % 180, (i % 4 == 0) > f
    if (i % 3 == 0) printf "[Run1]\nType=GRASS\nLen=1800\nWidth=30\nDir=%d\n", (i * 37 + 60) % 180 > f
    printf "[Freq0]\nName=TWR\nCount=1\nMHZ0=118\nKHZ0=%d\n[Freq1]\nName=INFO\nCount=1\nMHZ0=123\nKHZ0=500\n", \
      (i % 40) * 25 > f
    close(f)
  }
}'
mkdir -p "$OUT"
"$CHARTPKG" build "$DESC" "$OUT"
