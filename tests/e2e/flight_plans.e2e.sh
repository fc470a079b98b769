#!/usr/bin/env bash
# Flight plans in the real program: `veltrin 1280 800` with the "directto" chart package of
# chartpkg (the VORs XXA and XXB, 6 NM apart on 045°) in flight planning mode, the position
# simulation placed at XXB by its location dialog. F1 opens the new-leg dialog; typing "xxa"
# lists XXA with its offers, its sketch shows in the preview, "Direct" and Next put a direct-to
# XXA into the plan: page 3's map shows the course line from the aircraft to XXA where it showed
# none. F5 opens the flight-plan window, its "Saved Flight Plans" the saved flight plans: saved as "TEST", "data/fpl.ini" holds the plan "/TEST" with the direct-to as leg 0;
# after a restart F5 loads "TEST" and the same course line is back. The dialogs, the preview and
# the maps are kept as flight_plans_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

OUT="$BIN_DIR/../tests"
AREA=1280x800+0+0
# The two VORs of the package, as their element files place them (latitude, longitude).
XXA="49.7000 8.6000"
XXB="49.7707 8.7094"

# A fresh set-up: "Flight Planning Mode" makes the position simulation sensor 1, whose location
# dialog opens by itself; it places the aircraft at XXB.
start_planning directto XXB "XXB - Brunnau - VOR"

# Page 3's map without a leg, centred on the aircraft at XXB.
to_page 3
wait_screen_settled "$AREA" "$WORK/map-no-leg.png"
cp "$WORK/map-no-leg.png" "$OUT/flight_plans_e2e_map_no_leg.png"

# The new-leg window at 1280 x 800 from "media/GUI/procedures.gui": the offers list spans
# 0.66-0.98 x 0.37-0.62 of the screen with rows one button (50 px) high (a VOR's offers in
# byte order, Direct last and preselected), the preview 0.66-0.98 x 0.64-0.84, Next 0.70-0.98 x
# 0.87-0.97.
NEXT_X=1075 NEXT_Y=736
PREVIEW=410x160+845+512
OFFERS=410x200+845+296
xdotool key --window "$WIN" F1 2>/dev/null
wait_for_output 'New-leg dialog shown'
wait_screen_change "$AREA" "$WORK/map-no-leg.png" || fail "F1 showed no new-leg window"
wait_screen_settled "$AREA" "$WORK/dialog-open.png"
# The prompt in the search box is marked: what is typed replaces it.
grab_screen "$OFFERS" "$WORK/offers-before.png"
xdotool type --delay 60 xxa
wait_screen_change "$OFFERS" "$WORK/offers-before.png" || fail "typing xxa listed no offers"
# The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
wait_screen_settled "$AREA" "$WORK/typed.png"
xdotool key Return
wait_screen_change "$AREA" "$WORK/typed.png" || fail "Return did not end the input"
wait_screen_settled "$AREA" "$WORK/listed.png"
wait_screen_settled "$AREA" "$WORK/dialog.png"
cp "$WORK/dialog.png" "$OUT/flight_plans_e2e_window.png"
convert "$WORK/dialog.png" -crop "$PREVIEW" +repage "$OUT/flight_plans_e2e_preview.png"
# The preview box holds the VOR's sketch: not the plain window colour.
spread="$(identify -format '%[fx:standard_deviation]' "$OUT/flight_plans_e2e_preview.png")"
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "the preview box shows no sketch (spread $spread)"
xdotool mousemove --window "$WIN" "$NEXT_X" "$NEXT_Y" click 1
wait_for_output 'Destination chosen: XXA - Altwied - VOR'

# Page 3 again, now with the course line from the aircraft (the map's centre) to XXA.
wait_screen_change "$AREA" "$WORK/dialog.png" || fail "Next did not close the window"
wait_screen_settled "$AREA" "$WORK/map-leg.png"
cp "$WORK/map-leg.png" "$OUT/flight_plans_e2e_map.png"
# shellcheck disable=SC2086
read -r AX AY <<<"$(map_project ${XXB#* } ${XXB% *} ${XXA#* } ${XXA% *})"
MX=$(((640 + AX) / 2)) MY=$(((375 + AY) / 2))
convert "$WORK/map-no-leg.png" -crop "24x24+$((MX - 12))+$((MY - 12))" +repage "$WORK/mid-before.png"
convert "$WORK/map-leg.png" -crop "24x24+$((MX - 12))+$((MY - 12))" +repage "$WORK/mid-after.png"
d="$(pixels_differing "$WORK/mid-before.png" "$WORK/mid-after.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 40 ] ||
  fail "no course line between the aircraft and XXA ($d pixels changed at ($MX, $MY), now $(pixel "$WORK/map-leg.png" "$MX" "$MY"))"

# The saved-plans dialog ("Saved Flight Plans"): the largest square in the middle of the
# screen, 800 x 800 from x 240 at 1280 x 800; its name field spans 0.016-0.984 x 0.094-0.156 of
# it, Save 0.672-0.984 x 0.922-0.984, Open 0.344-0.656 x 0.922-0.984.
NAME_X=640 NAME_Y=100
SAVE_X=902 SAVE_Y=762
OPEN_X=640 OPEN_Y=762
# saved_plans <name> <button x> <button y> <log line>: F5, the name typed over the proposed one,
# the button pressed; waits for the program's log line.
saved_plans() {
  wait_screen_settled "$AREA" "$WORK/before-f5.png"
  open_saved_plans "$WORK/before-f5.png"
  cp "$WORK/fpl-window.png" "$OUT/flight_plans_e2e_fpl_window.png"
  wait_screen_settled "$AREA" "$WORK/plans-open.png"
  xdotool mousemove --window "$WIN" "$NAME_X" "$NAME_Y" click 1
  # The proposed name "FlightPlan" goes, the new one comes.
  xdotool key --window "$WIN" End
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool key --window "$WIN" BackSpace; done
  xdotool type --delay 60 "$1"
  # The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
  wait_screen_settled "$AREA" "$WORK/plans-typed.png"
  xdotool key Return
  wait_screen_change "$AREA" "$WORK/plans-typed.png" || fail "Return did not end the input"
  wait_screen_settled "$AREA" "$WORK/plans-named.png"
  xdotool mousemove --window "$WIN" "$2" "$3" click 1
  wait_for_output "$4"
}

# F5, save "TEST": "data/fpl.ini" holds the plan under "/TEST", the direct-to XXA as leg 0.
saved_plans TEST "$SAVE_X" "$SAVE_Y" 'Flight plan saved: /TEST'
cp "$WORK/plans-named.png" "$OUT/flight_plans_e2e_saved_plans.png"
FPL="$WORK/data/fpl.ini"
[ -s "$FPL" ] || fail "no data/fpl.ini after saving"
# A value of plan /TEST; the ini writer escapes "[" and "]" of the keys as \0 and \1.
plan_value() {
  awk -v key="$1" '/^\[/ { in_plan = ($0 == "[/TEST]"); next }
    in_plan && $2 == "=" { k = $1; gsub(/\\0/, "[", k); gsub(/\\1/, "]", k); if (k == key) print $3 }' "$FPL"
}
grep -q -x '\[/TEST\]' "$FPL" || fail "data/fpl.ini has no plan /TEST: $(head -5 "$FPL")"
[ "$(plan_value 'proc[0].name')" = Direct ] || fail "leg 0 of /TEST is no Direct leg: $(cat "$FPL")"
[ "$(plan_value 'proc[0].loctype')" = 2 ] || fail "leg 0 of /TEST leads to no chart element: $(cat "$FPL")"
[ "$(plan_value 'proc[0].ownType')" = 6 ] || fail "leg 0 of /TEST does not name the VOR type: $(cat "$FPL")"
[ "$(plan_value 'cnt')" = 1 ] || fail "/TEST does not hold one leg: $(cat "$FPL")"
cp "$FPL" "$WORK/fpl-saved.ini"

# A restart: no plan until F5 loads "TEST"; then the same leg, its course line where it was.
close_program
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
pass_sensor_chooser
if grep -q 'Location dialog shown' "$WORK/app.out"; then pass_location_dialog XXB "XXB - Brunnau - VOR"; fi
find_window '^Veltrin \[.*\] FPS:'
to_page 3
wait_screen_settled "$AREA" "$WORK/restart-no-leg.png"
saved_plans TEST "$OPEN_X" "$OPEN_Y" 'Flight plan loaded: /TEST (1 legs)'
wait_screen_change "$AREA" "$WORK/plans-named.png" || fail "Open did not close the saved-plans dialog"
# The flight-plan window lists the loaded leg; F5 closes it again, off the map.
close_flight_plan_window
cp "$WORK/fpl-window-after.png" "$OUT/flight_plans_e2e_fpl_window_loaded.png"
wait_screen_settled "$AREA" "$WORK/map-loaded.png"
cp "$WORK/map-loaded.png" "$OUT/flight_plans_e2e_map_loaded.png"
convert "$WORK/restart-no-leg.png" -crop "24x24+$((MX - 12))+$((MY - 12))" +repage "$WORK/mid-restart.png"
convert "$WORK/map-loaded.png" -crop "24x24+$((MX - 12))+$((MY - 12))" +repage "$WORK/mid-loaded.png"
d="$(pixels_differing "$WORK/mid-restart.png" "$WORK/mid-loaded.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 40 ] ||
  fail "no course line to XXA after loading TEST ($d pixels changed at ($MX, $MY))"
d="$(pixels_differing "$WORK/mid-after.png" "$WORK/mid-loaded.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 60 ] ||
  fail "the loaded course line is not where the saved one was ($d pixels differ at ($MX, $MY))"
cmp -s "$FPL" "$WORK/fpl-saved.ini" || fail "loading TEST changed data/fpl.ini"
close_program
echo "flight plans e2e: F1, search, Direct, Next: the course line to XXA is on the map; F5 saves the plan as TEST into data/fpl.ini and loads it after a restart with the same course line OK"
