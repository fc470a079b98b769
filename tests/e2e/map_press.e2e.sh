#!/usr/bin/env bash
# A tap and a long press on an airport of the 2D map in the real program, west of Greenwich and
# south of the equator: a chart package with the airport SAXP (34.6044 S 58.6126 W) and the
# GDL90 receiver fed right over it. On page 0, whose map is the right half of the screen, a tap
# on the airport selects it and shows "Info", which opens its details; a long press lists it
# in the long-press window, whose position row reads the pressed place with W and S. A flight
# plan point is pressed as the map elsewhere: the long-press window's "Insert Fix" makes the
# airport SAXD, north-west of SAXP, the plan's destination; a long press on it lists it, and a
# press that moves on drags the leg's end away (the course line leaves its old way). The same
# long press on SAXP on page 3, where the map fills the window; then the program at 800 x 480
# and in portrait at 480 x 800, page 0 again. The long-press window names its rows and the
# pressed place in the log, which is what the test reads. The program's own screenshots are kept as
# map_press_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
shot_failed() { program_shot "$OUT/map_press_e2e_failed.png" || true; fail "$@"; }

mkdir -p "$WORK/description"
printf 'Vendor=XXPress\nAreaName=XX Press Test\nChartVersion=1\nLocation=xxpress\n' \
  >"$WORK/description/package.ini"
printf '%s\n' Type=AIRPORT Ident=SAXP Name=Palomar Long=-58.6126 Lat=-34.6044 Ele=59 RunCnt=1 \
  '[Run0]' Type=SOLID Len=1200 Width=30 Dir=90 >"$WORK/description/01-airport.ini"
printf '%s\n' Type=AIRPORT Ident=SAXD Name=Destino Long=-58.7626 Lat=-34.5044 Ele=20 RunCnt=1 \
  '[Run0]' Type=SOLID Len=900 Width=30 Dir=120 >"$WORK/description/02-destination.ini"
# 1000 ft over the field, heading east: the maps follow the aircraft north-up, so the airport
# stands at the aircraft, the middle of the map's panel (its lowest 50 px are the bottom bar).
start_with_chart "$WORK/description" "0 0 1059 90 90 0 0 -34.6044 -58.6126" nonose

# long_press <x> <y> <where> [<rows> <W> <S>]: held until the window opens (the map's 1 s
# timer), then released; the window's log line must list the rows (default SAXP alone) and the
# pressed place in the western and southern hemispheres, its degrees starting <W> and <S>
# (default SAXP's).
long_press() {
  local before rows="${4:-1 elements: SAXP Palomar}" west="${5:-58.61}" south="${6:-34.60}"
  before="$(grep -c 'Long-press window shown' "$WORK/app.out" || true)"
  xdotool mousemove --window "$WIN" "$1" "$2" mousedown 1
  wait_for "$HANG_GUARD" said_times 'Long-press window shown' $((before + 1)) ||
    { xdotool mouseup 1; shot_failed "a long press $3 opened no window"; }
  xdotool mouseup 1
  local line
  line="$(grep 'Long-press window shown' "$WORK/app.out" | tail -1)"
  case "$line" in
    *": $rows (pressed at $west"*"°W $south"*"°S)") ;;
    *) shot_failed "the long press $3 did not list $rows at a western, southern place: $line" ;;
  esac
}

# The long-press window at 1280 x 800 with one element row: Close at its foot (x 250 .. 1030),
# the row's "Insert Fix" (see direct_to.e2e.sh).
close_long_press() {
  grab_screen "$AREA" "$WORK/window.png"
  xdotool mousemove --window "$WIN" 640 535 click 1
  wait_screen_change "$AREA" "$WORK/window.png" || fail "Close did not end the long-press window $1"
}
insert_fix() {
  grab_screen "$AREA" "$WORK/window.png"
  xdotool mousemove --window "$WIN" $((250 + 780 * 604 / 1000)) 460 click 1
  wait_screen_change "$AREA" "$WORK/window.png" || fail "\"Insert Fix\" did not end the long-press window"
}
# course_crop <screenshot> <x> <y> <crop>: 24 x 24 pixels about (x, y).
course_crop() { convert "$1" -crop "24x24+$(($2 - 12))+$(($3 - 12))" +repage "$4"; }
# course_changed <before crop> <x> <y>: the map about (x, y) now differs from the crop, as a
# course line drawn or taken away does.
course_changed() {
  grab_screen "$AREA" "$WORK/shot.png" && course_crop "$WORK/shot.png" "$2" "$3" "$WORK/now.png" || return 1
  local d
  d="$(pixels_differing "$1" "$WORK/now.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 40 ]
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
long_press 960 375 "on SAXP on page 0"
program_shot "$OUT/map_press_e2e_long_press.png" || true
close_long_press "on page 0"

# The flight plan: SAXD, at (828, 268) on page 0, becomes its destination; the course line
# from SAXP shows between the two.
grab_screen "$AREA" "$WORK/no-plan.png"
course_crop "$WORK/no-plan.png" 894 321 "$WORK/old-way.png"
course_crop "$WORK/no-plan.png" 894 412 "$WORK/new-way.png"
long_press 828 268 "on SAXD on page 0" "1 elements: SAXD Destino" 58.76 34.50
insert_fix
wait_for "$HANG_GUARD" course_changed "$WORK/old-way.png" 894 321 ||
  shot_failed "no course line from SAXP to SAXD after \"Insert Fix\""
# Held on the plan's destination, the press lists it like any press on the map.
long_press 828 268 "on the destination SAXD on page 0" "1 elements: SAXD Destino" 58.76 34.50
program_shot "$OUT/map_press_e2e_plan_point.png" || true
close_long_press "over the destination"
# Pressed there and moved on at once, it drags the leg's end down to (828, 450): the course
# line leaves its way to SAXD and runs to the new end.
grab_screen "$AREA" "$WORK/plan.png"
course_crop "$WORK/plan.png" 894 321 "$WORK/old-way.png"
grabs="$(grep -c '^existing proc dragging$' "$WORK/app.out" || true)"
xdotool mousemove --window "$WIN" 828 268 mousedown 1 mousemove --window "$WIN" 828 300 \
  mousemove --window "$WIN" 828 350 mousemove --window "$WIN" 828 400 \
  mousemove --window "$WIN" 828 450 mouseup 1
wait_for "$HANG_GUARD" said_times '^existing proc dragging$' $((grabs + 1)) || shot_failed "the press on SAXD grabbed no leg"
wait_for "$HANG_GUARD" course_changed "$WORK/old-way.png" 894 321 ||
  shot_failed "the dragged leg still runs to SAXD"
wait_for "$HANG_GUARD" course_changed "$WORK/new-way.png" 894 412 ||
  shot_failed "no course line to the dragged end"
program_shot "$OUT/map_press_e2e_plan_dragged.png" || true

# Page 3: the map fills the window above the bottom bar.
to_page 3
long_press 640 375 "on SAXP on page 3"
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
echo "map_press e2e: a tap on SAXP shows Info and its details, a long press lists it with the place in W and S, on page 0 and page 3, at 800 x 480 and in portrait; a long press on the plan's destination lists it, a drag moves the leg's end OK"
