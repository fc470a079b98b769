#!/usr/bin/env bash
# Flight plans in the real program: `veltrin 1280 800` with the "directto" chart package of
# chartpkg (the VORs XXA and XXB, 6 NM apart on 045°) in flight planning mode, the position
# simulation placed at XXB by its location dialog. F1 opens the new-leg dialog; typing "xxa"
# lists XXA with its offers, its sketch shows in the preview; the dialog lives through two
# changes of the window's size with what was typed; "Direct" and Next put a direct-to XXA into
# the plan: page 3's map shows the course line from the aircraft to XXA where it showed none,
# and page 0's 3D view keeps its sky and ground behind the tunnel. F5 opens the flight-plan window, its "Saved Flight Plans" the saved flight plans: saved as "TEST", "data/fpl.ini" holds the plan "/TEST" with the direct-to as leg 0;
# after a restart the back key closes the saved-plans dialog and leaves the flight-plan window
# (a second press closes that); F5 loads "TEST": the window shows its figures at once, and the
# same course line is back. The dialogs,
# the preview and the maps are kept as flight_plans_e2e_*.png beside the tests. $1 is the
# program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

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

# The new-leg window (see open_new_leg): its preview spans 0.66-0.98 x 0.64-0.84 of the screen.
PREVIEW=410x160+845+512
open_new_leg xxa
cp "$WORK/dialog.png" "$OUT/flight_plans_e2e_window.png"
convert "$WORK/dialog.png" -crop "$PREVIEW" +repage "$OUT/flight_plans_e2e_preview.png"
# The preview box holds the VOR's sketch: not the plain window colour.
spread="$(identify -format '%[fx:standard_deviation]' "$OUT/flight_plans_e2e_preview.png")"
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "the preview box shows no sketch (spread $spread)"

# The window changes its size while the dialog is open: the program lays out anew at 1000 x 700
# with the dialog still there, its search box taking the typing again (the on-screen keyboard
# shows "xxa"), and back at 1280 x 800, once Return ends the input, the dialog shows as
# before, "xxa" typed and XXA's offers listed, so Next takes XXA.
LOG="$WORK/.Veltrin/Logs/log.txt"
screen_changes() { grep -c 'processing screen change' "$LOG" 2>/dev/null || true; }
resize_window() {
  local before
  before="$(screen_changes)"
  xdotool windowsize "$WIN" "$1" "$2" 2>/dev/null
  processed() { [ "$(screen_changes)" -gt "$before" ]; }
  wait_for "$HANG_GUARD" processed || fail "the size change to $1 x $2 was not processed"
}
# A size change first draws black frames ("Please wait..."), which hold still for a while on a
# loaded machine: the screen counts as drawn once it holds still and is no longer nearly black.
wait_screen_drawn() {
  drawn() {
    wait_screen_settled "$1" "$2" &&
      awk -v m="$(convert "$2" -format '%[fx:mean]' info:)" 'BEGIN { exit !(m > 0.05) }'
  }
  wait_for "$HANG_GUARD" drawn "$1" "$2" || fail "nothing but black in $1 after the size change"
}
resize_window 1000 700
wait_screen_drawn 1000x700+0+0 "$WORK/dialog-small.png"
cp "$WORK/dialog-small.png" "$OUT/flight_plans_e2e_window_1000x700.png"
resize_window 1280 800
wait_screen_drawn "$AREA" "$WORK/dialog-resized.png"
cp "$WORK/dialog-resized.png" "$OUT/flight_plans_e2e_window_resized.png"
xdotool key Return
wait_screen_change "$AREA" "$WORK/dialog-resized.png" || fail "Return did not end the input after the size changes"
wait_screen_settled "$AREA" "$WORK/dialog-again.png"
d="$(pixels_differing "$WORK/dialog.png" "$WORK/dialog-again.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 3000 ] ||
  fail "after two size changes the new-leg dialog does not show as before ($d pixels differ)"
xdotool mousemove --window "$WIN" "$NEW_LEG_NEXT_X" "$NEW_LEG_NEXT_Y" click 1
wait_for_output 'Destination chosen: XXA - Altwied - VOR'

# Page 3 again, now with the course line from the aircraft (the map's centre) to XXA.
wait_screen_change "$AREA" "$WORK/dialog-again.png" || fail "Next did not close the window"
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

# F5, save "TEST": "data/fpl.ini" holds the plan under "/TEST", the direct-to XXA as leg 0.
saved_plans TEST "$SAVED_PLANS_SAVE_X" "$SAVED_PLANS_SAVE_Y" 'Flight plan saved: /TEST'
cp "$WORK/fpl-window.png" "$OUT/flight_plans_e2e_fpl_window.png"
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

# Page 0's 3D view (the left half, 640 x 750) behind the fresh leg: the horizon's sky above
# and ground below cover it as without a plan; the tunnel's magenta gates take a part at most.
# F5 first takes the flight-plan window away, which the saving left over the view.
close_flight_plan_window
for _ in 1 2 3; do
  grab_screen "$AREA" "$WORK/before.png"
  xdotool key --window "$WIN" F7 2>/dev/null
  wait_screen_change "$AREA" "$WORK/before.png" || fail "F7 did not change the page"
done
wait_screen_settled "$AREA" "$WORK/page0-leg.png"
cp "$WORK/page0-leg.png" "$OUT/flight_plans_e2e_3d_leg.png"
SKY='b > r + 0.24'
MAGENTA='r > 0.7 && g < 0.4 && b > 0.7'
sky_up="$(count_pixels "$WORK/page0-leg.png" 600x300+20+30 "$SKY")"
ground_down="$(count_pixels "$WORK/page0-leg.png" 600x250+20+480 "!($SKY) && !($MAGENTA)")"
magenta_all="$(count_pixels "$WORK/page0-leg.png" 640x750+0+0 "$MAGENTA")"
[ "$sky_up" -ge 108000 ] && [ "$ground_down" -ge 90000 ] && [ "$magenta_all" -le 96000 ] ||
  fail "the 3D view behind the fresh leg shows no sky and ground (sky $sky_up of 180000 above, ground $ground_down of 150000 below, magenta $magenta_all of 480000)"

# A restart: no plan until F5 loads "TEST"; then the same leg, its course line where it was.
close_program
restart_planning XXB "XXB - Brunnau - VOR"
to_page 3
wait_screen_settled "$AREA" "$WORK/restart-no-leg.png"
open_saved_plans "$WORK/restart-no-leg.png"
wait_screen_settled "$AREA" "$WORK/plans-back.png"
xdotool key --window "$WIN" XF86Back 2>/dev/null
wait_screen_change "$AREA" "$WORK/plans-back.png" || fail "the back key did not close the saved-plans dialog"
wait_screen_settled "$FPL_WINDOW_AREA" "$WORK/fpl-window-back.png"
cp "$WORK/fpl-window-back.png" "$OUT/flight_plans_e2e_fpl_window_back.png"
d="$(pixels_differing "$WORK/fpl-window.png" "$WORK/fpl-window-back.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 1000 ] ||
  fail "the flight-plan window did not stay after the back key closed the dialog ($d pixels differ)"
xdotool key --window "$WIN" XF86Back 2>/dev/null
wait_screen_change "$FPL_WINDOW_AREA" "$WORK/fpl-window-back.png" ||
  fail "a second back key did not close the flight-plan window"
saved_plans TEST "$SAVED_PLANS_OPEN_X" "$SAVED_PLANS_OPEN_Y" 'Flight plan loaded: /TEST (1 legs)'
wait_screen_change "$AREA" "$WORK/plans-named.png" || fail "Open did not close the saved-plans dialog"
# The flight-plan window lists the loaded leg with its figures at once, as when it was saved
# (distance, ETAP and EFAP in the band above the list, not "n/A"); F5 closes it again.
close_flight_plan_window
cp "$WORK/fpl-window-after.png" "$OUT/flight_plans_e2e_fpl_window_loaded.png"
FIGURES=404x170+0+0
convert "$OUT/flight_plans_e2e_fpl_window.png" -crop "$FIGURES" +repage "$WORK/figures-saved.png"
convert "$WORK/fpl-window-after.png" -crop "$FIGURES" +repage "$WORK/figures-loaded.png"
d="$(pixels_differing "$WORK/figures-saved.png" "$WORK/figures-loaded.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 300 ] ||
  fail "the flight-plan window after Open does not show the plan's figures as when it was saved ($d pixels differ)"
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
echo "flight plans e2e: F1, search, Direct, Next: the course line to XXA is on the map; F5 saves the plan as TEST into data/fpl.ini; after a restart the back key closes the saved-plans dialog, and F5 loads TEST with the same course line OK"
