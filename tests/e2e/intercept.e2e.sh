#!/usr/bin/env bash
# An intercept leg in the real program at 1280 x 800, in flight planning mode (the position
# simulation) at the waypoint XXST of the "intercept" chart package, 20 km west and 5 km north
# of the VOR XXI, heading north. F1 opens the new-leg dialog: the VOR found by its ident, its
# offer "Intercept Airway/Radial", Next. The intercept dialog lists the airway XI1 that
# ends at the VOR; the radial 90 "to" the VOR is typed instead, at the default angle of 45°,
# and added directly: on page 3 the course line now runs from the aircraft on the intercept
# heading of 135 towards the radial west of the VOR, where the map showed none before. PNGs of both dialogs and of the
# map before and after beside the tests (intercept_e2e_*.png). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
AREA=1280x800+0+0
# The start, as the waypoint's element file places it.
START="8.3219 49.7446"

copy_program
start_xvfb
write_storage_locations
CHART_DATA="$WORK/.Veltrin/ChartData"
mkdir -p "$CHART_DATA"
"$CHARTPKG" build "$HERE/../fixtures/charts/intercept" "$CHART_DATA" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
pass_location_dialog XXST "XXST - Waypoint"

shot_failed() { cp "$WORK/now.png" "$OUT/intercept_e2e_failed.png" 2>/dev/null || true; fail "$@"; }
# step <what> <xdotool arguments>: does it and waits until the screen shows its effect.
step() {
  local what="$1"
  shift
  grab_screen "$AREA" "$WORK/step-before.png" || fail "no picture of the screen"
  xdotool "$@" 2>/dev/null
  wait_screen_change "$AREA" "$WORK/step-before.png" || shot_failed "$what changed nothing on the screen"
}

# Page 3's map, north up and centred on the aircraft (map_project), without a leg.
to_page 3
wait_screen_settled "$AREA" "$WORK/map-before.png"
cp "$WORK/map-before.png" "$OUT/intercept_e2e_map_no_leg.png"

# The new-leg window at 1280 x 800 (see flight_plans.e2e.sh): typing the ident lists the VOR
# and its offers, 0.66-0.98 x 0.37-0.62 of the screen, rows 50 px high; Next at 0.70-0.98 x
# 0.87-0.97.
OFFERS=410x200+845+296
step "F1" key --window "$WIN" F1
wait_for_output 'New-leg dialog shown'
wait_screen_settled "$AREA" "$WORK/newleg.png"
grab_screen "$OFFERS" "$WORK/offers-before.png"
xdotool type --delay 60 xxi
wait_screen_change "$OFFERS" "$WORK/offers-before.png" || fail "typing xxi listed no offers"
# The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
wait_screen_settled "$AREA" "$WORK/typed.png"
step "Return after xxi" key Return
wait_screen_settled "$AREA" "$WORK/listed.png"
# The VOR's offers by label: "Holding", "Intercept Airway/Radial", then "Direct" (preselected).
step "the intercept offer" mousemove --window "$WIN" 1050 $((296 + 1 + 50 + 25)) click 1
wait_screen_settled "$AREA" "$WORK/offers.png"
cp "$WORK/offers.png" "$OUT/intercept_e2e_new_leg.png"
step "Next" mousemove --window "$WIN" 1075 736 click 1
wait_screen_settled "$AREA" "$WORK/intercept.png"
cp "$WORK/intercept.png" "$OUT/intercept_e2e_dialog_airways.png"

# The intercept dialog (media/GUI/intercept.gui: ratio 1.6, the whole 1280 x 800): the radial
# choice at 0.52-0.98 x 0.02-0.10; then the radial box at 0.73-0.90 x 0.12-0.20, whose "0" is
# replaced by 90; "Add Directly" at 0.82-0.98 x 0.86-0.97.
step "choosing the radial" mousemove --window "$WIN" 800 48 click 1
wait_screen_settled "$AREA" "$WORK/radial.png"
step "the radial box" mousemove --window "$WIN" 1043 128 click 1
wait_screen_settled "$AREA" "$WORK/radial-box.png"
xdotool key --window "$WIN" End BackSpace 2>/dev/null
step "typing 90" type --delay 60 90
wait_screen_settled "$AREA" "$WORK/radial-typed.png"
step "Return after 90" key Return
wait_screen_settled "$AREA" "$WORK/radial-dialog.png"
cp "$WORK/radial-dialog.png" "$OUT/intercept_e2e_dialog_radial.png"
step "Add Directly" mousemove --window "$WIN" 1152 732 click 1
wait_for_output 'Destination chosen: XXI - Imling - VOR'
wait_screen_settled "$AREA" "$WORK/map-after.png"
cp "$WORK/map-after.png" "$OUT/intercept_e2e_map_leg.png"

# The course line: heading north at 120 kt (or the aircraft's Vno) and 2.5 deg/s the leg turns
# right onto 135 (about 1.4 km radius) and flies straight towards the radial, some 7.9 km; 3
# and 6 km along that straight the map now shows the line where it showed none.
for along in 3000 6000; do
  # shellcheck disable=SC2086
  read -r lon lat <<<"$(awk -v lon0="${START% *}" -v lat0="${START#* }" -v s="$along" 'BEGIN {
    r = 1415; d = 3.14159265358979 / 180; e = (1 + sin(45 * d)) * r + s * sin(135 * d)
    n = cos(45 * d) * r + s * cos(135 * d)
    printf "%.6f %.6f\n", lon0 + e / (111194.94 * cos(lat0 * d)), lat0 + n / 111194.94 }')"
  # shellcheck disable=SC2086
  read -r x y <<<"$(map_project $START "$lon" "$lat")"
  convert "$WORK/map-before.png" -crop "24x24+$((x - 12))+$((y - 12))" +repage "$WORK/line-before.png"
  convert "$WORK/map-after.png" -crop "24x24+$((x - 12))+$((y - 12))" +repage "$WORK/line-after.png"
  d="$(pixels_differing "$WORK/line-before.png" "$WORK/line-after.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 40 ] ||
    fail "no course line $along m along the intercept heading ($d pixels changed at ($x, $y))"
done

close_program
echo "intercept e2e: F1, XXI, \"Intercept Airway/Radial\", radial 090 to the VOR added directly: the course line on the intercept heading is drawn OK"
