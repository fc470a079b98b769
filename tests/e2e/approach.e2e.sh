#!/usr/bin/env bash
# Runway approaches in the real program: `veltrin 1280 800` with the "approach" chart package of
# chartpkg (the airport XXAP, 1200 ft, one surveyed runway 09/27) in flight planning mode, the
# position simulation placed at XXAP by its location dialog. F1 opens the new-leg dialog; typing
# "xxap" lists the airport with its offers; "RWY 27 Approach" and Next open the approach dialog
# (the attitude indicator and the compass in their areas of it); "Left Traffic Pattern" and Next
# put the traffic circuit into the plan: page 3's map shows its downwind south of the runway
# where it showed nothing. F5 saves the plan; after a restart F5 loads it again and the map shows
# the same circuit. The dialogs, the preview and the maps are kept as approach_e2e_*.png beside
# the tests. Skipped where F1 opens no new-leg dialog. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
# The airport, as its element file places it (latitude, longitude).
XXAP="48.5000 10.5000"

# A fresh set-up: "Flight Planning Mode" makes the position simulation sensor 1, whose location
# dialog opens by itself; it places the aircraft at XXAP.
start_planning approach XXAP "XXAP - Anflug - Airport"

# Page 3's map without a leg, centred on the aircraft at XXAP.
to_page 3
wait_screen_settled "$AREA" "$WORK/map-no-leg.png"
cp "$WORK/map-no-leg.png" "$OUT/approach_e2e_map_no_leg.png"

# The new-leg window at 1280 x 800 from "media/GUI/procedures.gui": the offers list spans
# 0.66-0.98 x 0.37-0.62 of the screen with rows 50 px high (RWY 09 Approach, RWY 27 Approach,
# Direct), the preview 0.66-0.98 x 0.64-0.84, Next 0.70-0.98 x 0.87-0.97.
OFFER_X=1050 OFFER_Y=$((296 + 1 + 50 + 25))
NEXT_X=1075 NEXT_Y=736
PREVIEW=410x160+845+512
OFFERS=410x200+845+296
xdotool key --window "$WIN" F1 2>/dev/null
if ! wait_for "$HANG_GUARD" grep -q 'New-leg dialog shown' "$WORK/app.out"; then
  echo "SKIP: F1 opens no new-leg dialog in this build"
  exit 77
fi
wait_screen_change "$AREA" "$WORK/map-no-leg.png" || fail "F1 showed no new-leg window"
wait_screen_settled "$AREA" "$WORK/dialog-open.png"
grab_screen "$OFFERS" "$WORK/offers-before.png"
xdotool type --delay 60 xxap
wait_screen_change "$OFFERS" "$WORK/offers-before.png" || fail "typing xxap listed no offers"
# The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
wait_screen_settled "$AREA" "$WORK/typed.png"
xdotool key Return
wait_screen_change "$AREA" "$WORK/typed.png" || fail "Return did not end the input"
wait_screen_settled "$AREA" "$WORK/listed.png"
grab_screen "$OFFERS" "$WORK/offers-listed.png"
xdotool mousemove --window "$WIN" "$OFFER_X" "$OFFER_Y" click 1
wait_screen_change "$OFFERS" "$WORK/offers-listed.png" || fail "the RWY 27 offer was not selected"
wait_screen_settled "$AREA" "$WORK/new-leg.png"
cp "$WORK/new-leg.png" "$OUT/approach_e2e_new_leg.png"
convert "$WORK/new-leg.png" -crop "$PREVIEW" +repage "$OUT/approach_e2e_preview.png"
# The preview shows the amber landing arrow.
amber="$(convert "$OUT/approach_e2e_preview.png" -fuzz 15% -fill white -opaque '#ffc400' -fill black +opaque white -format '%[fx:mean*w*h]' info:)"
awk -v n="$amber" 'BEGIN { exit !(n >= 50) }' || fail "no landing arrow in the preview ($amber amber pixels)"

# The approach dialog from "media/GUI/approach.gui" fills the screen (ratio 1.6): the attitude
# indicator in 0.52-0.74 x 0.02-0.37, the compass in 0.76-0.98 x 0.02-0.37, the profiles from
# y 72 in rows as high as Next (88 px), Next 0.81-0.98 x 0.86-0.97.
xdotool mousemove --window "$WIN" "$NEXT_X" "$NEXT_Y" click 1
wait_screen_change "$AREA" "$WORK/new-leg.png" || fail "Next showed no approach dialog"
wait_screen_settled "$AREA" "$WORK/approach.png"
cp "$WORK/approach.png" "$OUT/approach_e2e_dialog.png"
# Each overlay draws over the dialog's background (its colour between the list and the
# overlays) in its area, and nothing of them is left of it.
BG="$(pixel "$WORK/approach.png" 640 350)"
background_share() {
  convert "$WORK/approach.png" -crop "$1" +repage -fuzz 4% -fill black -opaque "rgb(${BG// /,})" \
    -fill white +opaque black -format '%[fx:1-mean]' info:
}
for area in 281x280+666+16 281x280+973+16; do
  m="$(background_share "$area")"
  awk -v m="$m" 'BEGIN { exit !(m < 0.5) }' || fail "no overlay drawn in $area of the approach dialog ($m background)"
done
m="$(background_share 40x280+622+16)"
awk -v m="$m" 'BEGIN { exit !(m > 0.95) }' || fail "an overlay reaches out of its area ($m background)"
xdotool mousemove --window "$WIN" 320 $((72 + 2 * 88 + 44)) click 1
wait_screen_change "$AREA" "$WORK/approach.png" || fail "Left Traffic Pattern was not chosen"
wait_screen_settled "$AREA" "$WORK/approach-left.png"
cp "$WORK/approach-left.png" "$OUT/approach_e2e_dialog_left_traffic.png"
xdotool mousemove --window "$WIN" 1146 732 click 1

# Page 3 again, now with the circuit: its downwind runs 2 turn radii (about 2.4 km at 120 kt)
# south of the runway, under the map's centre.
wait_screen_change "$AREA" "$WORK/approach-left.png" || fail "Next did not close the approach dialog"
wait_screen_settled "$AREA" "$WORK/map-leg.png"
cp "$WORK/map-leg.png" "$OUT/approach_e2e_map.png"
# shellcheck disable=SC2086
read -r DX DY <<<"$(map_project ${XXAP#* } ${XXAP% *} ${XXAP#* } 48.4788)"
crop() { convert "$1" -crop "40x16+$((DX - 20))+$((DY - 8))" +repage "$2"; }
crop "$WORK/map-no-leg.png" "$WORK/downwind-before.png"
crop "$WORK/map-leg.png" "$WORK/downwind-after.png"
d="$(pixels_differing "$WORK/downwind-before.png" "$WORK/downwind-after.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 40 ] ||
  fail "no downwind south of XXAP ($d pixels changed at ($DX, $DY))"

# F5, "Saved Flight Plans": the saved flight plans, a square window in the screen's middle (240 .. 1040) whose name
# field holds "FlightPlan"; Save (0.67-0.98 x 0.92-0.98 of it) stores the plan under that name.
SAVE_X=902 OPEN_X=640 BUTTON_Y=762
open_saved_plans "$WORK/map-leg.png"
wait_screen_settled "$AREA" "$WORK/plans.png"
cp "$WORK/plans.png" "$OUT/approach_e2e_save_plan.png"
xdotool mousemove --window "$WIN" "$SAVE_X" "$BUTTON_Y" click 1
# The file escapes the brackets of the keys: "proc[0].appId" is written proc\00\1.appId.
saved() { grep -qxF 'proc\00\1.appId = TrafficPatternApproach' "$WORK/data/fpl.ini" 2>/dev/null; }
wait_for "$HANG_GUARD" saved || fail "the circuit was not saved to data/fpl.ini"
close_program

# A new start has no plan; F5 and Open load the saved one: the same circuit on the map.
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
pass_sensor_chooser
if grep -q 'Location dialog shown' "$WORK/app.out"; then
  pass_location_dialog XXAP "XXAP - Anflug - Airport"
fi
to_page 3
wait_screen_settled "$AREA" "$WORK/map-restart.png"
open_saved_plans "$WORK/map-restart.png"
wait_screen_settled "$AREA" "$WORK/plans-restart.png"
cp "$WORK/plans-restart.png" "$OUT/approach_e2e_saved_plans.png"
xdotool mousemove --window "$WIN" "$OPEN_X" "$BUTTON_Y" click 1
wait_screen_change "$AREA" "$WORK/plans-restart.png" || fail "Open did not close the saved flight plans"
close_flight_plan_window
wait_screen_settled "$AREA" "$WORK/map-loaded.png"
cp "$WORK/map-loaded.png" "$OUT/approach_e2e_map_loaded.png"
crop "$WORK/map-loaded.png" "$WORK/downwind-loaded.png"
d="$(pixels_differing "$WORK/downwind-after.png" "$WORK/downwind-loaded.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 10 ] ||
  fail "the loaded circuit differs from the saved one ($d pixels changed at ($DX, $DY))"

close_program
echo "approach e2e: F1, XXAP, RWY 27 Approach, Next, Left Traffic Pattern, Next: the circuit is on the map; F5 saves it, and after a restart F5 loads the same circuit OK"
