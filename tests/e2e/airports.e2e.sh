#!/usr/bin/env bash
# Airports in the real program: the "airports" chart package of chartpkg (XXCR at 47.80 N
# 10.00 E, towered, lit asphalt 09/27 of 3000 m crossing grass 03/21), the GDL90 receiver fed
# 5.2 km west of it, heading east. Page 3's map shows the dark style's towered symbol; five
# presses on the map's "+" bring the runway diagram (black asphalt with the yellow of its
# lights, green grass, the identifier); a long press on the airport opens the long-press window
# with the airport's row, its title over its best frequency. Page 0's 3D view, looking
# east at the airport, shows its runway; turned west it does not. The program's own
# screenshots are kept as airports_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
# The aircraft and the airport's reference point, its runway ends 27 and 21 (lon lat).
OWN="9.93 47.8"
XXCR="10.0 47.8"
END27="10.02008 47.8"
END21="10.00408 47.80475"
# 2000 ft above the field's 1450 ft, heading east, 90 kt.
start_with_chart "$HERE/../fixtures/charts/airports" "0 0 3450 90 90 0 0 ${OWN#* } ${OWN% *}" nonose
shot_failed() { cp "$WORK/shot.png" "$OUT/airports_e2e_failed.png" 2>/dev/null || true; fail "$@"; }

# project "<lon> <lat>" <zoom factor>: the pixel "x y" on page 3's map, centred on the aircraft.
# shellcheck disable=SC2086
project() { map_project ${OWN% *} ${OWN#* } $1 "$2"; }
# near_at "<lon> <lat>" <zoom factor> <dx> <dy> "<r g b>": whether the screenshot's pixel there,
# moved by (dx, dy), is near the colour.
near_at() {
  local x y
  read -r x y <<<"$(project "$1" "$2")"
  pixel_near "$WORK/shot.png" $((x + $3)) $((y + $4)) "$5"
}

# Page 0's 3D view (the left half, 640 x 750, the horizon near y 375): 150 ft above the
# field, 150 m before the threshold of 09 and heading east, the runway lies ahead below the
# horizon, its dark surface with the pale markings and number of its texture in the middle
# (the flight-data overlay has dark and pale parts there too, about 1000 pixels of the dark);
# turned west, the runway leaves the view.
RUNWAY_VIEW=320x330+160+400
PALE='r > 0.85 && g > 0.85 && b > 0.85'
DARK='abs(r - 0.235) < 0.08 && abs(g - 0.235) < 0.08 && abs(b - 0.235) < 0.08'
runway_ahead() {
  grab_screen "$AREA" "$WORK/shot.png" || return 1
  [ "$(count_pixels "$WORK/shot.png" "$RUNWAY_VIEW" "$DARK")" -ge 3000 ]
}
no_runway_ahead() {
  grab_screen "$AREA" "$WORK/shot.png" || return 1
  [ "$(count_pixels "$WORK/shot.png" "$RUNWAY_VIEW" "$DARK")" -le 1500 ]
}
send_state 0 0 1600 90 90 0 0 47.8 9.978
wait_for "$HANG_GUARD" runway_ahead || shot_failed "page 0's 3D view shows no numbered runway ahead (dark $(count_pixels "$WORK/shot.png" "$RUNWAY_VIEW" "$DARK"), pale $(count_pixels "$WORK/shot.png" "$RUNWAY_VIEW" "$PALE") pixels)"
cp "$WORK/shot.png" "$OUT/airports_e2e_3d_runway.png"
pale_east="$(count_pixels "$WORK/shot.png" "$RUNWAY_VIEW" "$PALE")"
send_state 0 0 1600 270 90 0 0 47.8 9.978
wait_for "$HANG_GUARD" no_runway_ahead || shot_failed "page 0's 3D view turned west still shows the runway"
cp "$WORK/shot.png" "$OUT/airports_e2e_3d_west.png"
pale_west="$(count_pixels "$WORK/shot.png" "$RUNWAY_VIEW" "$PALE")"
[ "$pale_east" -ge $((pale_west + 300)) ] || shot_failed "the runway ahead shows no markings or number ($pale_east pale pixels looking east, $pale_west west)"
send_state 0 0 3450 90 90 0 0 ${OWN#* } ${OWN% *}

to_page 3
# The towered hard-surface disc of the dark style, beside the runway picture's lines.
symbol_shown() { program_shot "$WORK/shot.png" && near_at "$XXCR" 1 6 6 "47 111 200"; }
wait_for "$HANG_GUARD" symbol_shown || shot_failed "no towered airport symbol at $(project "$XXCR" 1)"
cp "$WORK/shot.png" "$OUT/airports_e2e_symbol.png"

# The "+" at the top of the zoom widget (the right edge's slider while the map follows the
# aircraft) five times, each zooming by 1.5: 1.5^5 = 7.59375.
ZOOM=7.59375
MAP_AREA=1000x600+100+100
for press in 1 2 3 4 5; do
  wait_screen_settled "$MAP_AREA" "$WORK/zoom-before.png"
  xdotool mousemove --window "$WIN" 1232 115 click 1
  wait_screen_change "$MAP_AREA" "$WORK/zoom-before.png" || fail "press $press on + changed nothing"
done
# A point three quarters of the way from the reference point to a runway end.
quarter() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " ")
    printf "%.6f %.6f\n", p[1] + 0.75 * (q[1] - p[1]), p[2] + 0.75 * (q[2] - p[2]) }'
}
ASPHALT="$(quarter "$XXCR" "$END27")"
GRASS="$(quarter "$XXCR" "$END21")"
diagram_shown() {
  program_shot "$WORK/shot.png" || return 1
  near_at "$ASPHALT" "$ZOOM" 0 0 "0 0 0" && near_at "$GRASS" "$ZOOM" 0 0 "0 128 0"
}
wait_for "$HANG_GUARD" diagram_shown || shot_failed "no runway diagram after five presses on +"
cp "$WORK/shot.png" "$OUT/airports_e2e_diagram.png"
yellow=0
for dy in -5 -4 -3 3 4 5; do near_at "$ASPHALT" "$ZOOM" 0 "$dy" "255 255 0" && yellow=$((yellow + 1)); done
[ "$yellow" -ge 1 ] || shot_failed "the lit asphalt runway shows no lights beside its core"

# A long press on the reference point: the window lists the position, then the airport, whose
# row (y 370 .. 495 at 1280 x 800) ends in "Insert Fix", the procedure and "Info" buttons.
read -r AX AY <<<"$(project "$XXCR" "$ZOOM")"
MENU_AREA=300x80+300+420
grab_screen "$MENU_AREA" "$WORK/menu-before.png"
xdotool mousemove --window "$WIN" "$AX" "$AY" mousedown 1
wait_screen_change "$MENU_AREA" "$WORK/menu-before.png" || { xdotool mouseup 1; fail "a long press on XXCR opened no window"; }
xdotool mouseup 1
wait_screen_settled "$AREA" "$WORK/menu.png"
program_shot "$WORK/shot.png" || fail "no screenshot of the long-press window"
cp "$WORK/shot.png" "$OUT/airports_e2e_long_press.png"
pixel_near "$WORK/shot.png" 965 470 "90 90 90" || shot_failed "the long-press window lists no element row for XXCR"
# The row's texts (left of its buttons): the title "XXCR Kreuzfeld" above the best frequency
# "118.050, 118.100 TWR", each a line of white letters.
text_rows() {
  convert "$1" -crop "$2" +repage -colorspace gray -depth 8 txt:- | awk -F'[(),:]' '
    NR > 1 { if ($4 + 0 > 200) rows[$2 + 0] = 1 }
    END { n = 0; for (r in rows) n++; print n }'
}
[ "$(text_rows "$WORK/shot.png" 390x40+250+386)" -ge 8 ] || shot_failed "the airport's row shows no title"
[ "$(text_rows "$WORK/shot.png" 390x40+250+449)" -ge 8 ] || shot_failed "the airport's row shows no frequency"
close_program
stop_sender
echo "airports e2e: the towered symbol, the runway diagram after five presses on +, the airport's row with title and frequency in the long-press window OK"
