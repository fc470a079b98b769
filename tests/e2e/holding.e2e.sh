#!/usr/bin/env bash
# A holding in the real program: `veltrin 1280 800` with the "directto" chart package of chartpkg
# (the VORs XXA and XXB, 6 NM apart on 045°) in flight planning mode, the position simulation
# placed at XXB by its location dialog. F1 opens the new-leg dialog; typing "xxa" lists XXA with
# its offers, "Holding" and Next open the holding's setup, whose "Add Directly" puts the holding
# into the plan: page 3's map shows the entry (the entry texture, cyan) from the aircraft to XXA
# and the racetrack (the course texture, magenta) beside the inbound leg where it showed neither.
# F5 saves the plan under HOLD; after a restart F5 opens it again and the map shows the same
# racetrack. The windows and the maps are kept as holding_e2e_*.png beside the tests. $1 is the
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

to_page 3
wait_screen_settled "$AREA" "$WORK/map-no-leg.png"
cp "$WORK/map-no-leg.png" "$OUT/holding_e2e_map_no_leg.png"

# The new-leg window at 1280 x 800 (see flight_plans.e2e.sh): rows of the offers list one button
# (50 px) high from y 297, for a VOR "Holding", "Intercept Airway/Radial" and "Direct" (preselected);
# Next at (1075, 736).
HOLDING_X=1050 HOLDING_Y=$((296 + 1 + 25))
NEXT_X=1075 NEXT_Y=736
OFFERS=410x200+845+296
xdotool key --window "$WIN" F1 2>/dev/null
wait_for_output 'New-leg dialog shown'
wait_screen_change "$AREA" "$WORK/map-no-leg.png" || fail "F1 showed no new-leg window"
wait_screen_settled "$AREA" "$WORK/dialog-open.png"
grab_screen "$OFFERS" "$WORK/offers-before.png"
xdotool type --delay 60 xxa
wait_screen_change "$OFFERS" "$WORK/offers-before.png" || fail "typing xxa listed no offers"
wait_screen_settled "$AREA" "$WORK/typed.png"
xdotool key Return
wait_screen_change "$AREA" "$WORK/typed.png" || fail "Return did not end the input"
wait_screen_settled "$AREA" "$WORK/listed.png"
grab_screen "$OFFERS" "$WORK/offers-listed.png"
xdotool mousemove --window "$WIN" "$HOLDING_X" "$HOLDING_Y" click 1
wait_screen_change "$OFFERS" "$WORK/offers-listed.png" || fail "the Holding offer was not selected"
wait_screen_settled "$AREA" "$WORK/offer.png"
cp "$WORK/offer.png" "$OUT/holding_e2e_new_leg.png"

# The holding's setup fills the screen; with the recommended button height h = 50 its buttons
# lie in the bottom row (y 740 .. 790), "Add Directly" from x 960 to 1270.
xdotool mousemove --window "$WIN" "$NEXT_X" "$NEXT_Y" click 1
wait_screen_change "$AREA" "$WORK/offer.png" || fail "Next opened no holding setup"
wait_screen_settled "$AREA" "$WORK/setup.png"
cp "$WORK/setup.png" "$OUT/holding_e2e_setup.png"
xdotool mousemove --window "$WIN" 1115 765 click 1
wait_screen_change "$AREA" "$WORK/setup.png" || fail "Add Directly did not close the setup"
wait_screen_settled "$AREA" "$WORK/map-holding.png"
cp "$WORK/map-holding.png" "$OUT/holding_e2e_map.png"

# Page 3, north up, centred on the aircraft at XXB. The entry runs from the aircraft to XXA and
# arrives on the inbound course 225° (the course from XXB to XXA); the racetrack's outbound leg
# lies one turn diameter (about 1.5 NM, 27 px) north-west of the inbound leg.
# shellcheck disable=SC2086
read -r AX AY <<<"$(map_project ${XXB#* } ${XXB% *} ${XXA#* } ${XXA% *})"
# colour_count <png> <geometry> <fx test>: the pixels of the crop that pass the test.
colour_count() {
  convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:int(mean * w * h + 0.5)]' info:
}
MAGENTA='r > 0.8 && g < 0.5 && b > 0.8'
CYAN='r < 0.4 && g > 0.6 && b > 0.7'
# Between the aircraft and XXA, clear of the aircraft symbol: the two thirds point, 60 px wide.
EX=$(((640 + 2 * AX) / 3)) EY=$(((375 + 2 * AY) / 3))
ENTRY_BOX="60x60+$((EX - 30))+$((EY - 30))"
# The racetrack, drawn with thick lines at this zoom, lies within 40 px of XXA (its label hides
# part of it); the box stays clear of the aircraft symbol.
TRACK_BOX="100x100+$((AX - 60))+$((AY - 60))"
for png in map-no-leg map-holding; do
  read -r "cyan_${png//-/_}" <<<"$(colour_count "$WORK/$png.png" "$ENTRY_BOX" "$CYAN")"
  read -r "magenta_${png//-/_}" <<<"$(colour_count "$WORK/$png.png" "$TRACK_BOX" "$MAGENTA")"
done
# shellcheck disable=SC2154
[ $((cyan_map_holding - cyan_map_no_leg)) -ge 20 ] ||
  fail "no entry between the aircraft and XXA (cyan pixels $cyan_map_no_leg before, $cyan_map_holding after in $ENTRY_BOX)"
# shellcheck disable=SC2154
[ $((magenta_map_holding - magenta_map_no_leg)) -ge 20 ] ||
  fail "no racetrack beside the inbound leg (magenta pixels $magenta_map_no_leg before, $magenta_map_holding after in $TRACK_BOX)"


# F5, "Saved Flight Plans": the saved flight plans, a square window in the middle of the screen (x 240 .. 1040): the
# name field spans y 75 .. 125, "Open" x 515 .. 765 and "Save" x 777 .. 1027 at y 737 .. 787.
# name_and_press <x> <png>: types HOLD into the name field, then presses the button at x.
name_and_press() {
  open_saved_plans "$WORK/before-f5.png"
  wait_screen_settled "$AREA" "$WORK/plans.png"
  xdotool mousemove --window "$WIN" 640 100 click 1
  wait_screen_settled "$AREA" "$WORK/name-field.png"
  xdotool type --delay 60 HOLD
  wait_screen_change "$AREA" "$WORK/name-field.png" || fail "typing showed no name"
  wait_screen_settled "$AREA" "$WORK/named.png"
  # The on-screen keyboard may have come up over the lower half: Return ends the input.
  xdotool key Return
  wait_screen_settled "$AREA" "$WORK/$2.png"
  xdotool mousemove --window "$WIN" "$1" 762 click 1
  wait_screen_change "$AREA" "$WORK/$2.png" || fail "the button at $1 did nothing"
}
cp "$WORK/map-holding.png" "$WORK/before-f5.png"
name_and_press 902 save-dialog
cp "$WORK/save-dialog.png" "$OUT/holding_e2e_save.png"
saved() { grep -q 'dmedistance = 2$' "$WORK/data/fpl.ini" 2>/dev/null; }
wait_for "$HANG_GUARD" saved || fail "no holding saved in data/fpl.ini: $(head -c 600 "$WORK/data/fpl.ini" 2>/dev/null)"
# The file escapes the brackets of the keys: "proc[0].name" is written proc\00\1.name.
grep -qxF 'proc\00\1.name = Holding' "$WORK/data/fpl.ini" || fail "the saved leg is no holding: $(grep 'name = ' "$WORK/data/fpl.ini" | head -3)"
close_program

# Again: the plan comes back only from F5's "Open".
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
pass_sensor_chooser
if grep -q 'Location dialog shown' "$WORK/app.out"; then
  pass_location_dialog XXB "XXB - Brunnau - VOR"
fi
to_page 3
wait_screen_settled "$AREA" "$WORK/map-restarted.png"
read -r magenta_restarted <<<"$(colour_count "$WORK/map-restarted.png" "$TRACK_BOX" "$MAGENTA")"
[ $((magenta_restarted - magenta_map_no_leg)) -lt 20 ] ||
  fail "the racetrack is on the map before the plan was loaded ($magenta_restarted magenta pixels)"
cp "$WORK/map-restarted.png" "$WORK/before-f5.png"
name_and_press 640 open-dialog
wait_screen_settled "$AREA" "$WORK/map-loaded.png"
cp "$WORK/map-loaded.png" "$OUT/holding_e2e_map_loaded.png"
read -r magenta_loaded <<<"$(colour_count "$WORK/map-loaded.png" "$TRACK_BOX" "$MAGENTA")"
[ $((magenta_loaded - magenta_map_no_leg)) -ge 20 ] ||
  fail "no racetrack after loading the plan (magenta pixels $magenta_loaded in $TRACK_BOX)"
convert "$WORK/map-holding.png" -crop "$TRACK_BOX" +repage "$WORK/track-before.png"
convert "$WORK/map-loaded.png" -crop "$TRACK_BOX" +repage "$WORK/track-after.png"
d="$(pixels_differing "$WORK/track-before.png" "$WORK/track-after.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 300 ] || fail "the loaded racetrack is not the one saved ($d pixels differ in $TRACK_BOX)"

close_program
echo "holding e2e: F1, search, Holding, Next, Add Directly: the entry and the racetrack at XXA are on the map; F5 saves it, and after a restart F5 loads the same racetrack OK"
