#!/usr/bin/env bash
# The chart symbols in the real program: the "symbols" chart package of chartpkg (every kind of
# point, line and navaid element, tests/fixtures/charts/symbols) and the GDL90 receiver fed at
# 49.70 N 8.60 E, 1000 ft, on page 3 of the landscape layout in the dark chart style: the
# navaids and waypoints show their own symbols where the projection puts them (the VOR XSV
# stands on the NDB XSN); a climb out of the mast's band redraws the map without it; a long
# press on the stacked VOR and NDB lists the VOR above the NDB. The
# program's own screenshots are kept as chart_symbols_e2e_*.png beside the tests. $1 is the
# program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
start_with_chart "$HERE/../fixtures/charts/symbols" "0 0 1000 0 0 0 0 49.70 8.60" nonose
to_page 3

# The colour at the centre of each navaid symbol in the dark style (the VORs untinted white).
SYMBOLS=(
  "8.45 49.60 255 255 255"  # VOR XSV alone
  "8.75 49.60 251 167 255"  # NDB XSN alone
  "8.55 49.82 255 255 255"  # VOR/DME XSD
  "8.65 49.82 255 255 255"  # VORTAC XST
  "8.75 49.82 255 255 255"  # TACAN XSC
  "8.35 49.70 60 60 60"     # airway waypoint XSWPA
  "8.85 49.70 51 248 255"   # reporting point XSRPA
)
MISSING=""
symbols_at() {
  MISSING=""
  program_shot "$WORK/shot.png" || return 1
  local symbol lon lat r g b xy
  for symbol in "${SYMBOLS[@]}"; do
    read -r lon lat r g b <<<"$symbol"
    xy="$(map_project 8.60 49.70 "$lon" "$lat")"
    # shellcheck disable=SC2086
    pixel_near "$WORK/shot.png" $xy "$r $g $b" || MISSING="$MISSING $lon/$lat at $xy: $(pixel "$WORK/shot.png" $xy);"
  done
  [ -z "$MISSING" ]
}
shot_failed() { cp "$WORK/shot.png" "$OUT/chart_symbols_e2e_failed.png" 2>/dev/null || true; fail "$@"; }
wait_for "$HANG_GUARD" symbols_at || shot_failed "the navaid symbols are not where the projection puts them:$MISSING"
cp "$WORK/shot.png" "$OUT/chart_symbols_e2e_style0.png"

# The mast (top 1120 ft MSL, the middle of its symbol 0.009 degrees north of its foot) stands
# above the aircraft at 1000 ft: red. A climb to 2300 ft takes the aircraft more than 1100 ft
# above its top, out of its band: the map draws its tiles again, without it.
read -r MX MY <<<"$(map_project 8.60 49.70 8.70 49.669)"
mast_red() { program_shot "$WORK/shot.png" && pixel_near "$WORK/shot.png" "$MX" "$MY" "255 0 0"; }
mast_gone() { program_shot "$WORK/shot.png" && ! pixel_near "$WORK/shot.png" "$MX" "$MY" "255 0 0"; }
wait_for "$HANG_GUARD" mast_red ||
  shot_failed "the mast is not red above the aircraft: $(pixel "$WORK/shot.png" "$MX" "$MY")"
send_state 0 0 2300 0 0 0 0 49.70 8.60
wait_for "$HANG_GUARD" mast_gone || shot_failed "the mast still shows 1180 ft below the aircraft"
cp "$WORK/shot.png" "$OUT/chart_symbols_e2e_climbed.png"

# A long press on the VOR XSV standing over the NDB XSN: the long-press window lists the
# elements under the press, most important first, and names its element rows in the log. The
# press is held until the window shows (the map's 1 s long-press timer), then released; it
# never moves, so the map does not pan and its 5 s return to follow mode has nothing to undo.
# The order is read from the log, not the screen.
read -r SX SY <<<"$(map_project 8.60 49.70 8.45 49.78)"
xdotool mousemove --window "$WIN" "$SX" "$SY" mousedown 1
wait_for_output 'Long-press window shown'
xdotool mouseup 1
ROWS="$(grep 'Long-press window shown' "$WORK/app.out" | tail -1)"
case "$ROWS" in
  *"XSV Stacked"*"XSN Stacked"*) ;;
  *) program_shot "$WORK/shot.png" || true; shot_failed "the long-press list does not hold the VOR XSV above the NDB XSN: $ROWS" ;;
esac
program_shot "$OUT/chart_symbols_e2e_stacked.png" || true

close_program
stop_sender
echo "chart_symbols e2e: the navaid and waypoint symbols stand where projected, a climb redraws the mast, the VOR is listed above the NDB OK"
