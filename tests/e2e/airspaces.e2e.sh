#!/usr/bin/env bash
# Airspaces on the 2D moving map of the real program: the "airspaces" chart package (a CTR
# inside a TMA, a restricted area, a lake, a river and a highway) with the GDL90 receiver fed
# at 49.70 N 8.60 E, inside the CTR, on page 3 in the dark style. The surface CTR is filled
# (half its orange over the map) where the map outside every airspace shows plain; a tap in the
# CTR lists both airspaces beside the map, the CTR first: its row, the selected one, shows its
# name, altitude band and frequency, five boxes to the TMA's two (a TMA first would show three
# to two). The program's screenshots are kept as airspaces_e2e_*.png beside the tests. $1 is
# the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
start_with_chart "$HERE/../fixtures/charts/airspaces" "0 0 1000 0 0 0 0 49.70 8.60"
to_page 3

shot_failed() { cp "$WORK/shot.png" "$OUT/airspaces_e2e_failed.png" 2>/dev/null || true; fail "$@"; }
# A point in the CTR away from the aircraft and the labels, and one east of every airspace.
read -r CX CY <<<"$(map_project 8.60 49.70 8.50 49.66)"
read -r OX OY <<<"$(map_project 8.60 49.70 9.25 49.70)"
FILL=""
ctr_filled() {
  program_shot "$WORK/shot.png" || return 1
  local outside
  outside="$(pixel "$WORK/shot.png" "$OX" "$OY")"
  # 0x80ff6b3d over the map: half the orange and half what lies beneath.
  FILL="$(awk -v o="$outside" 'BEGIN { split(o, p); printf "%d %d %d", (p[1] + 255) / 2, (p[2] + 107) / 2, (p[3] + 61) / 2 }')"
  pixel_near "$WORK/shot.png" "$CX" "$CY" "$FILL"
}
wait_for "$HANG_GUARD" ctr_filled ||
  shot_failed "the CTR is not filled at ($CX, $CY): $(pixel "$WORK/shot.png" "$CX" "$CY"), expected about $FILL"
cp "$WORK/shot.png" "$OUT/airspaces_e2e_map.png"

# A tap inside the CTR (and the TMA): the map picks at its centre cross, which stays inside both
# whether or not the tap centres the map on the tapped point. The list's rows stand below the
# "Next" button (x 992 .. 1152, y 0 .. 93), the selected row orange (0xdcff8a14), the others
# translucent white.
ROW_X=1000
rows() {
  convert "$WORK/shot.png" -crop "1x650+$ROW_X+95" +repage -depth 8 txt:- | awk -F'[(),]' '
    NR > 1 { r = $3 + 0; g = $4 + 0; b = $5 + 0
      k = (r > 200 && g > 100 && g < 170 && b < 90) ? "o" : (r > 190 && g > 190 && b > 190) ? "w" : "-"
      if (k == "o") orange++; if (k == "w" && orange > 0) white++ }
    END { printf "%d %d\n", orange, white }'
}
listed() {
  program_shot "$WORK/shot.png" || return 1
  read -r ORANGE WHITE <<<"$(rows)"
  [ "$ORANGE" -gt 0 ] && [ "$WHITE" -gt 0 ]
}
# The list shows while the map is in its free mode, which ends 5 s after the last pointer event
# on the map: the pointer mover keeps it going at the tapped point until the list is checked.
xdotool mousemove --window "$WIN" 680 405 click 1
start_pointer_mover 680 405
if ! wait_for 10 listed; then
  # The first tap only woke the map's controls: the second picks.
  stop_pointer_mover
  xdotool mousemove --window "$WIN" 680 405 click 1
  start_pointer_mover 680 405
  wait_for "$HANG_GUARD" listed || shot_failed "a tap in the CTR showed no selection list (rows $ORANGE orange, $WHITE white)"
fi
wait_screen_settled "$AREA" "$WORK/settled.png"
program_shot "$WORK/shot.png" || fail "no screenshot of the selection list"
stop_pointer_mover
cp "$WORK/shot.png" "$OUT/airspaces_e2e_selection.png"
read -r ORANGE WHITE <<<"$(rows)"
[ "$ORANGE" -ge $((2 * WHITE)) ] ||
  shot_failed "the first, selected row is not the CTR's: $ORANGE orange rows of pixels to $WHITE white"

close_program
stop_sender
echo "airspaces e2e: the surface CTR is filled on the map, a tap in it lists the CTR before the TMA OK"
