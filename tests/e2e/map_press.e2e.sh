#!/usr/bin/env bash
# A tap and a long press on an airport of the 2D map in the real program, west of Greenwich and
# south of the equator: a chart package with the airport SAXP (34.6044 S 58.6126 W) and the
# GDL90 receiver fed right over it. On page 0, whose map is the right half of the screen, a tap
# on the airport selects it and shows "Info", which opens its details; a long press lists it
# in the long-press window, whose position row reads the pressed place with W and S. The same
# long press on page 3, where the map fills the window; then the program at 800 x 480 and in
# portrait at 480 x 800, page 0 again. The long-press window names its rows and the pressed
# place in the log, which is what the test reads. The program's own screenshots are kept as
# map_press_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

OUT="$BIN_DIR/../tests"
AREA=1280x800+0+0
shot_failed() { program_shot "$OUT/map_press_e2e_failed.png" || true; fail "$@"; }

mkdir -p "$WORK/description"
printf 'Vendor=XXPress\nAreaName=XX Press Test\nChartVersion=1\nLocation=xxpress\n' \
  >"$WORK/description/package.ini"
printf '%s\n' Type=AIRPORT Ident=SAXP Name=Palomar Long=-58.6126 Lat=-34.6044 Ele=59 RunCnt=1 \
  '[Run0]' Type=SOLID Len=1200 Width=30 Dir=90 >"$WORK/description/01-airport.ini"
# 1000 ft over the field, heading east: the maps follow the aircraft north-up, so the airport
# stands at the aircraft, the middle of the map's panel (its lowest 50 px are the bottom bar).
start_with_chart "$WORK/description" "0 0 1059 90 90 0 0 -34.6044 -58.6126" nonose

# long_press <x> <y> <where>: held until the window opens (the map's 1 s timer), then released;
# the window's log line must list SAXP alone and the pressed place in the western and southern
# hemispheres.
long_press() {
  local before
  before="$(grep -c 'Long-press window shown' "$WORK/app.out" || true)"
  xdotool mousemove --window "$WIN" "$1" "$2" mousedown 1
  wait_for "$HANG_GUARD" said_times 'Long-press window shown' $((before + 1)) ||
    { xdotool mouseup 1; shot_failed "a long press on SAXP $3 opened no window"; }
  xdotool mouseup 1
  local line
  line="$(grep 'Long-press window shown' "$WORK/app.out" | tail -1)"
  case "$line" in
    *": 1 elements: SAXP Palomar (pressed at 58.61"*"°W 34.60"*"°S)") ;;
    *) shot_failed "the long press $3 did not list SAXP at a western, southern place: $line" ;;
  esac
}

# tap_shows_info <x> <y> <info x> <info y> <where>: a tap on the airport enters the map's free
# mode; its selection at the cross is the airport, so the buttons at the right edge include
# "Info" (row 1, the slate of the buttons where the map would show through).
tap_shows_info() {
  xdotool mousemove --window "$WIN" "$1" "$2" click 1
  # The free mode ends 5 s after the last pointer event: the pointer keeps moving meanwhile.
  start_pointer_mover "$1" $(($2 + 150))
  info_shown() { grab_screen "$AREA" "$WORK/shot.png" && pixel_near "$WORK/shot.png" "$3" "$4" "56 84 109"; }
  wait_for "$HANG_GUARD" info_shown "$@" || { stop_pointer_mover; shot_failed "a tap on SAXP $5 shows no Info button"; }
}

# label_drawn <x> <y> <where>: the airport's name box (pale grey, right of its symbol) shows:
# the map has the aircraft's position, and the airport is under it.
label_drawn() {
  grey_at() { grab_screen "$AREA" "$WORK/shot.png" && pixel_near "$WORK/shot.png" "$1" "$2" "200 200 200"; }
  wait_for "$HANG_GUARD" grey_at "$1" "$2" || shot_failed "no label of SAXP $3"
}

# Page 0 at 1280 x 800: the map in the right half, (640, 0) to (1280, 750).
label_drawn 1040 368 "on page 0"
tap_shows_info 960 375 1175 165 "on page 0"
stop_pointer_mover
program_shot "$OUT/map_press_e2e_info.png" || true
xdotool mousemove --window "$WIN" 1216 140 click 1
wait_for_output '^Ident = SAXP$'
# The details view's Ok (448, 745)-(832, 795) ends it.
grab_screen "$AREA" "$WORK/details.png"
xdotool mousemove --window "$WIN" 640 770 click 1
wait_screen_change "$AREA" "$WORK/details.png" || fail "Ok did not end the details view"
long_press 960 375 "on page 0"
program_shot "$OUT/map_press_e2e_long_press.png" || true
# Close, at the foot of the window (x 250 .. 1030).
grab_screen "$AREA" "$WORK/window.png"
xdotool mousemove --window "$WIN" 640 535 click 1
wait_screen_change "$AREA" "$WORK/window.png" || fail "Close did not end the long-press window"

# Page 3: the map fills the window above the bottom bar.
to_page 3
long_press 640 375 "on page 3"
close_program

# page0_at <width> <height> <shot name> <airport x y> <label x y> <Info x y>: the program
# started again at that size, page 0: the tap shows Info, the long press lists the airport.
page0_at() {
  AREA="$1x$2+0+0"
  (cd "$WORK" && exec ./veltrin "$1" "$2") >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
  wait_page_drawn "$WORK/page.png"
  label_drawn "$6" "$7" "at $1 x $2"
  tap_shows_info "$4" "$5" "$8" "$9" "at $1 x $2"
  stop_pointer_mover
  long_press "$4" "$5" "at $1 x $2"
  program_shot "$OUT/map_press_e2e_$3.png" || true
  close_program
}
# 800 x 480: the map in the right half, (400, 0) to (800, 450).
page0_at 800 480 small 600 225 650 210 740 100
# Portrait 480 x 800: the map in the lower half, (0, 400) to (480, 770).
page0_at 480 800 portrait 240 585 288 568 425 480
stop_sender
echo "map_press e2e: a tap on SAXP shows Info and its details, a long press lists it with the place in W and S, on page 0 and page 3, at 800 x 480 and in portrait OK"
