#!/usr/bin/env bash
# Flight plans in the real program: `veltrin 1280 800` with the "directto" chart package of
# chartpkg (the VORs XXA and XXB, 6 NM apart on 045°) in flight planning mode, the position
# simulation placed at XXB by its location dialog. F1 opens the new-leg dialog; typing "xxa"
# lists XXA with its offers, "Direct" and Next put a direct-to XXA into the plan: page 3's map
# shows the course line from the aircraft to XXA where it showed none. The dialog, its preview
# and the map are kept as flight_plans_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
OUT="$BIN_DIR/../tests"
AREA=1280x800+0+0
# The two VORs of the package, as their element files place them (latitude, longitude).
XXA="49.7000 8.6000"
XXB="49.7707 8.7094"

copy_program
start_xvfb
write_storage_locations
CHART_DATA="$WORK/.Veltrin/ChartData"
mkdir -p "$CHART_DATA"
"$CHARTPKG" build "$HERE/../fixtures/charts/directto" "$CHART_DATA" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"

# A fresh set-up: "Flight Planning Mode" makes the position simulation sensor 1, whose location
# dialog opens by itself; it places the aircraft at XXB.
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
pass_sensor_chooser
grep -q '^Sensor 1: Position Simulation' "$WORK/app.out" || fail "the position simulation is not sensor 1"
pass_location_dialog XXB "XXB - Brunnau - VOR"

# Page 3's map without a leg, centred on the aircraft at XXB.
to_page 3
wait_screen_settled "$AREA" "$WORK/map-no-leg.png"
cp "$WORK/map-no-leg.png" "$OUT/flight_plans_e2e_map_no_leg.png"

# The new-leg window at 1280 x 800 from "media/GUI/procedures.gui": the offers list spans
# 0.66-0.98 x 0.37-0.62 of the screen with rows one button (50 px) high, the preview
# 0.66-0.98 x 0.64-0.84, Next 0.70-0.98 x 0.87-0.97.
OFFER_X=1050 OFFER_Y=$((296 + 1 + 25))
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
grab_screen "$OFFERS" "$WORK/offers-listed.png"
xdotool mousemove --window "$WIN" "$OFFER_X" "$OFFER_Y" click 1
wait_screen_change "$OFFERS" "$WORK/offers-listed.png" || fail "the Direct offer was not selected"
wait_screen_settled "$AREA" "$WORK/dialog.png"
cp "$WORK/dialog.png" "$OUT/flight_plans_e2e_window.png"
convert "$WORK/dialog.png" -crop "$PREVIEW" +repage "$OUT/flight_plans_e2e_preview.png"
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
close_program
echo "flight plans e2e: F1, search, Direct, Next: the course line to XXA is on the map OK"
