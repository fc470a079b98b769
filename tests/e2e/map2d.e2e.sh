#!/usr/bin/env bash
# The 2D moving map in the real program: the "region" chart package (chartpkg) and a terrain
# cone of 2000 m (terrtool) lie in the work folder; the GDL90 receiver is sensor 1, fed by the
# datagram sender at 49.70 N 8.60 E, heading north. On page 3 of the landscape layout (the
# full-screen map under the data-field strip) the element stand-ins' dots lie where an
# independent projection of the map's view puts them, the map follows a new position, and the
# relief of the cone shows around the aircraft. The program's own screenshots are kept as
# map2d_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
TERRTOOL="$BIN_DIR/../tools/bin/terrtool"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
[ -x "$TERRTOOL" ] || fail "no terrtool at $TERRTOOL"
OUT="$BIN_DIR/../tests"
AREA=1280x800+0+0
copy_program
start_xvfb
write_storage_locations

CHART_DATA="$WORK/.Veltrin/ChartData"
mkdir -p "$CHART_DATA"
"$CHARTPKG" build "$HERE/../fixtures/charts/region" "$CHART_DATA" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
TERRAIN="$WORK/.Veltrin/Terrain"
mkdir -p "$TERRAIN"
"$TERRTOOL" generate "$TERRAIN" 8 49 9 50 --cone 8.6 49.7 2000 10 >"$WORK/terrtool.out" 2>&1 ||
  fail "terrtool generate: $(cat "$WORK/terrtool.out")"

# The GDL90 receiver as sensor 1. The first start rebuilds the new terrain data.
PORT="$(free_udp_port)"
set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
close_program
grep -q '^dirty = 0$' "$TERRAIN/dirty.ini" || fail "the terrain was not rebuilt: $(cat "$TERRAIN/dirty.ini")"

start_sender gdl90 "$PORT"
send_state 0 0 1000 0 0 0 0 49.70 8.60
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: GDL90' "$WORK/app.out" || fail "sensor 1 is not the GDL90 receiver"
grab_screen "$AREA" "$WORK/page0.png"
prev="$WORK/page0.png"
for page in 1 2 3; do
  next_page "$prev" "$WORK/page$page.png"
  prev="$WORK/page$page.png"
done

# The projection of a 1280 x 800 map on a 1280 x 800 screen, north up, centred on the
# aircraft: 800 px span 0.75 degrees of latitude; a degree of longitude is cos(latitude of the
# centre) as wide. Prints the pixel "x y" of longitude $3, latitude $4 for the centre $1, $2.
project() {
  awk -v lon0="$1" -v lat0="$2" -v lon="$3" -v lat="$4" 'BEGIN {
    py = 800 / 0.75; px = py * cos(lat0 * 3.14159265358979 / 180)
    printf "%d %d\n", 640 + (lon - lon0) * px + 0.5, 400 - (lat - lat0) * py + 0.5 }'
}
# Whether pixel ($2, $3) of image $1 is within 40 of the colour "r g b" $4.
near() {
  local got
  got="$(pixel "$1" "$2" "$3")"
  awk -v a="$got" -v b="$4" 'BEGIN { split(a, p); split(b, q)
    for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d > 40 || d < -40) exit 1 } }'
}
# The stand-in dots of five point elements (their type's colour) around the centre $1, $2.
DOTS=(
  "8.40 49.64 255 128 0"    # NDB XXN
  "8.30 49.80 0 192 255"    # waypoint XXWPA
  "8.77 49.55 255 0 0"      # obstacle
  "8.88 49.60 255 255 0"    # mark
  "8.84 49.86 192 0 192"    # peak
)
MISSING=""
dots_at() {
  MISSING=""
  program_shot "$WORK/shot.png" || return 1
  local dot lon lat r g b xy
  for dot in "${DOTS[@]}"; do
    read -r lon lat r g b <<<"$dot"
    xy="$(project "$1" "$2" "$lon" "$lat")"
    # shellcheck disable=SC2086
    near "$WORK/shot.png" $xy "$r $g $b" || MISSING="$MISSING $lon/$lat at $xy: $(pixel "$WORK/shot.png" $xy);"
  done
  [ -z "$MISSING" ]
}
wait_for "$HANG_GUARD" dots_at 8.60 49.70 || fail "the dots are not where the projection puts them:$MISSING"
cp "$WORK/shot.png" "$OUT/map2d_e2e_dots.png"

# Relief: around the summit (south-west of the own ship) the terrain colours most pixels,
# which the bare map would paint in its background colour (81, 137, 73).
relief_shows() {
  program_shot "$WORK/relief.png" || return 1
  local differing
  differing="$(convert "$WORK/relief.png" -crop 100x60+500+450 +repage -fuzz 6% -fill black \
    -opaque 'rgb(81,137,73)' -fill white +opaque black -format '%[fx:int(mean*6000)]' info:)"
  [ "$differing" -gt 3000 ]
}
wait_for "$HANG_GUARD" relief_shows || fail "no relief shows around the summit"
cp "$WORK/relief.png" "$OUT/map2d_e2e_relief.png"

# The aircraft moves: the map follows, centred on the new position.
send_state 0 0 1000 0 0 0 0 49.75 8.65
wait_for "$HANG_GUARD" dots_at 8.65 49.75 || fail "the map did not follow the new position:$MISSING"
cp "$WORK/shot.png" "$OUT/map2d_e2e_moved.png"
close_program
stop_sender
echo "map2d e2e: dots where projected, the map follows the aircraft, relief shows OK"
