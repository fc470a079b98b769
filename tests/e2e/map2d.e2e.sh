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
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
AREA=1280x800+0+0
copy_program
start_xvfb
write_storage_locations

write_cone_terrain 8 49 9 50 8.6 49.7

# The first start rebuilds the new terrain data and writes the settings. The chart package
# comes after it: with chart data the planning mode of a first start opens its location dialog.
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
close_program
grep -q '^dirty = 0$' "$TERRAIN/dirty.ini" || fail "the terrain was not rebuilt: $(cat "$TERRAIN/dirty.ini")"
CHART_DATA="$WORK/.Veltrin/ChartData"
mkdir -p "$CHART_DATA"
"$CHARTPKG" build "$HERE/../fixtures/charts/region" "$CHART_DATA" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"

# The GDL90 receiver as sensor 1.
PORT="$(free_udp_port)"
set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"

start_sender gdl90 "$PORT"
send_state 0 0 1000 0 0 0 0 49.70 8.60
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: GDL90' "$WORK/app.out" || fail "sensor 1 is not the GDL90 receiver"
# Pages 0 and 1 hold maps too, whose relief's light circles once in 40 s: no page holds still,
# so each F8 waits only for a change. F8 is taken in order, and the dots below are looked for
# where page 3's map puts them.
to_page 3

# Five point elements around the centre $1, $2: the stand-in dots of their type's colour, the
# navaids' own symbols at their centres.
DOTS=(
  "8.40 49.64 251 167 255"  # NDB XXN: its symbol's centre
  "8.30 49.80 60 60 60"     # waypoint XXWPA: its symbol's centre
  "8.77 49.559 255 0 0"     # obstacle (the middle of its symbol, above its foot)
  "8.88 49.60 0 50 108"     # mark: its symbol's centre
  "8.84 49.86 0 50 108"     # peak: its symbol's centre
)
MISSING=""
dots_at() {
  MISSING=""
  program_shot "$WORK/shot.png" || return 1
  local dot lon lat r g b xy
  for dot in "${DOTS[@]}"; do
    read -r lon lat r g b <<<"$dot"
    xy="$(map_project "$1" "$2" "$lon" "$lat")"
    # shellcheck disable=SC2086
    pixel_near "$WORK/shot.png" $xy "$r $g $b" || MISSING="$MISSING $lon/$lat at $xy: $(pixel "$WORK/shot.png" $xy);"
  done
  [ -z "$MISSING" ]
}
# A failed look leaves its screenshot for people to see.
shot_failed() { cp "$WORK/shot.png" "$OUT/map2d_e2e_failed.png" 2>/dev/null || true; fail "$@"; }
wait_for "$HANG_GUARD" dots_at 8.60 49.70 || shot_failed "the dots are not where the projection puts them:$MISSING"
cp "$WORK/shot.png" "$OUT/map2d_e2e_dots.png"

# Relief: the cone around the aircraft is coloured by its height, and the flat land around it
# at sea level as water; without terrain the map would be its background colour
# (81, 137, 73) there.
relief_shows() {
  program_shot "$WORK/relief.png" || return 1
  local x y colours
  for xy in "560 375" "720 375" "640 450" "300 700"; do
    read -r x y <<<"$xy"
    pixel_near "$WORK/relief.png" "$x" "$y" "81 137 73" && return 1
  done
  # The cone's slope is not one colour: ten samples along a line out from the summit.
  colours="$(for x in 650 660 670 680 690 700 710 720 730 740; do echo "$(pixel "$WORK/relief.png" "$x" 420)"; done | sort -u | wc -l)"
  [ "$colours" -ge 5 ]
}
wait_for "$HANG_GUARD" relief_shows || { cp "$WORK/relief.png" "$WORK/shot.png"; shot_failed "no relief shows around the summit"; }
cp "$WORK/relief.png" "$OUT/map2d_e2e_relief.png"

# The aircraft moves: the map follows, centred on the new position.
send_state 0 0 1000 0 0 0 0 49.75 8.65
wait_for "$HANG_GUARD" dots_at 8.65 49.75 || shot_failed "the map did not follow the new position:$MISSING"
cp "$WORK/shot.png" "$OUT/map2d_e2e_moved.png"
close_program
stop_sender
echo "map2d e2e: dots where projected, the map follows the aircraft, relief shows OK"
