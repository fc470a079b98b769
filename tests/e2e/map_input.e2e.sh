#!/usr/bin/env bash
# The 2D moving map answers the pointer in the real program, with the set-up of map2d.e2e.sh
# (the "region" chart package, a terrain cone, the GDL90 receiver fed at 49.70 N 8.60 E) on
# page 3 of the landscape layout: a drag pans the map by the amount the projection predicts,
# "+" spreads the element dots 1.5 times further apart about the centre, and the options
# window's OK writes the map's keys into its section of "data/config.ini". The program's own
# screenshots are kept as map_input_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
AREA=1280x800+0+0
copy_program
start_xvfb
write_storage_locations
write_cone_terrain 8 49 9 50 8.6 49.7

# The first start rebuilds the terrain and writes the settings; the chart package comes after.
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
close_program
CHART_DATA="$WORK/.Veltrin/ChartData"
mkdir -p "$CHART_DATA"
"$CHARTPKG" build "$HERE/../fixtures/charts/region" "$CHART_DATA" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
PORT="$(free_udp_port)"
set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
start_sender gdl90 "$PORT"
send_state 0 0 1000 0 0 0 0 49.70 8.60
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
to_page 3

# The view centre after the view at $1, $2 moved by ($3, $4) pixels at the zoom factor $5.
moved_centre() {
  awk -v lon0="$1" -v lat0="$2" -v dx="$3" -v dy="$4" -v f="$5" 'BEGIN {
    py = f * 800 / 0.75; px = py * cos(lat0 * 3.14159265358979 / 180)
    printf "%.9f %.9f\n", lon0 - dx / px, lat0 + dy / py }'
}
# Point elements (stand-in dots of their type's colour, navaid symbols at their centres); the
# two on the left stay on the map at every step below.
DOTS=(
  "8.40 49.64 251 167 255"  # NDB XXN: its symbol's centre
  "8.30 49.80 60 60 60"     # waypoint XXWPA: its symbol's centre
  "8.77 49.559 255 0 0"     # obstacle (the middle of its symbol, above its foot)
  "8.88 49.60 0 50 108"     # mark: its symbol's centre
)
MISSING=""
# dots_at <centre lon> <centre lat> <zoom factor> <number of dots>
dots_at() {
  MISSING=""
  program_shot "$WORK/shot.png" || return 1
  local dot lon lat r g b xy
  for dot in "${DOTS[@]:0:$4}"; do
    read -r lon lat r g b <<<"$dot"
    xy="$(map_project "$1" "$2" "$lon" "$lat" "$3")"
    # shellcheck disable=SC2086
    pixel_near "$WORK/shot.png" $xy "$r $g $b" || MISSING="$MISSING $lon/$lat at $xy: $(pixel "$WORK/shot.png" $xy);"
  done
  [ -z "$MISSING" ]
}
shot_failed() { cp "$WORK/shot.png" "$OUT/map_input_e2e_failed.png" 2>/dev/null || true; fail "$@"; }
wait_for "$HANG_GUARD" dots_at 8.60 49.70 1 4 || shot_failed "the dots are not where the projection puts them:$MISSING"

# A drag by (+100, +50) pixels. The pointer rests before it is let go, so no glide follows:
# the program draws the dragged map (a screenshot shows it) before the release is sent, since
# a loaded machine's long frame would otherwise take the last moves and the release together,
# as a flick. The drag starts the map's free mode, which ends 5 s after the last pointer event
# on the map (the buttons hide, and the next click would fall on the map): while the
# screenshots are compared, the pointer mover keeps it going, away from the dots (a tap would
# centre the map).
xdotool mousemove --window "$WIN" 640 375 mousedown 1
for step in 1 2 3 4 5; do xdotool mousemove --window "$WIN" $((640 + 20 * step)) $((375 + 10 * step)); done
read -r LON LAT <<<"$(moved_centre 8.60 49.70 100 50 1)"
wait_for "$HANG_GUARD" dots_at "$LON" "$LAT" 1 4 || { xdotool mouseup 1; shot_failed "the drag did not move the map as projected:$MISSING"; }
# The map samples the pointer's speed at most every 10 ms, and moves that one frame takes
# together share its time: the last speed sample may be the first of the five steps, and a
# release would then glide on by the other four. One pixel out and back, taken in a frame of
# its own (a screenshot follows it), makes the last sample the resting place.
xdotool mousemove --window "$WIN" 741 425 mousemove --window "$WIN" 740 425
program_shot "$WORK/rest.png" || { xdotool mouseup 1; fail "no screenshot while the drag rests"; }
xdotool mouseup 1
start_pointer_mover 700 420
wait_for "$HANG_GUARD" dots_at "$LON" "$LAT" 1 4 || shot_failed "the drag did not pan as projected:$MISSING"
cp "$WORK/shot.png" "$OUT/map_input_e2e_dragged.png"

# "+" (the fourth button of the column at the right edge: 128 x 93.75 pixels a row) zooms by
# 1.5 about the view centre; the free mode is kept up again until Options is pressed.
stop_pointer_mover
xdotool mousemove --window "$WIN" 1216 328 click 1
start_pointer_mover 700 420
wait_for "$HANG_GUARD" dots_at "$LON" "$LAT" 1.5 2 || shot_failed "+ did not zoom by 1.5:$MISSING"
cp "$WORK/shot.png" "$OUT/map_input_e2e_zoomed.png"

# Options (the seventh button), "Marks" on, OK: the map's section gets its keys, marks on.
CONFIG="$WORK/data/config.ini"
marks_on_sections() { awk '/^\[/ { map = 0 } /^FactoryName = 2D-Map$/ { map = 1 } map && /^marks = 1$/ { n++ } END { print n + 0 }' "$CONFIG"; }
MARKED_BEFORE="$(marks_on_sections)"
stop_pointer_mover
xdotool mousemove --window "$WIN" 1216 609 click 1
options_open() {
  program_shot "$WORK/shot.png" || return 1
  # The window fills the screen (ratio 1.6): the map's green no longer shows at the centre.
  ! pixel_near "$WORK/shot.png" 1000 300 "81 137 73"
}
wait_for "$HANG_GUARD" options_open || shot_failed "the options window did not open"
cp "$WORK/shot.png" "$OUT/map_input_e2e_options.png"
xdotool mousemove --window "$WIN" 218 433 click 1 mousemove --window "$WIN" 806 742 click 1
marks_saved() { [ "$(marks_on_sections)" -gt "$MARKED_BEFORE" ]; }
wait_for "$HANG_GUARD" marks_saved || fail "OK did not write marks = 1 into a 2D map section of data/config.ini"
# The section of the map whose marks are on holds every key of the map's settings.
marked_section() {
  awk '/^\[/ { if (map && marked) printf "%s", text; text = ""; map = 0; marked = 0 }
    { text = text $0 "\n" } /^FactoryName = 2D-Map$/ { map = 1 } /^marks = 1$/ { marked = 1 }
    END { if (map && marked) printf "%s", text }' "$CONFIG"
}
for key in drawNose noseLength terrainEnable succeedingProcedures textSize airspacesBelow trafficFilterAlt bgType; do
  marked_section | grep -q "^$key = " || fail "no $key in the map's section of data/config.ini"
done

# A press held past a second opens the long-press window over the middle of the screen; with
# no element under the press it holds the position row, and its red Close button stands at
# (560, 470).
long_press_open() {
  program_shot "$WORK/shot.png" || return 1
  pixel_near "$WORK/shot.png" 560 470 "245 43 27"
}
program_shot "$WORK/shot.png" || fail "no screenshot before the long press"
pixel_near "$WORK/shot.png" 560 470 "245 43 27" && shot_failed "red at the Close button's place before the press"
xdotool mousemove --window "$WIN" 520 250 mousedown 1
wait_for "$HANG_GUARD" long_press_open || shot_failed "a held press did not open the long-press window"
xdotool mouseup 1
cp "$WORK/shot.png" "$OUT/map_input_e2e_longpress.png"

close_program
stop_sender
echo "map input e2e: a drag pans as projected, + zooms by 1.5, OK saves the map's options, a held press opens the long-press window OK"
