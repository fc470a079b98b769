#!/usr/bin/env bash
# The preferences dialog in the real program: `veltrin 1280 800` without "data/preferences.ini"
# stops in the dialog inside the first layout load, after the sensor profile chooser. OK with no
# box checked says "Error: Please select your profile."; "Glider", "Light" and the remember box,
# then OK, store settings = 1, style = 1, remember = 1 and start the frame loop. A second start
# shows no dialog and draws the light style; a start without "media/GUI/optimized_new.gui" and
# without a stored choice goes on without the dialog and names the file in its log. The screens
# are kept as preferences_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
PREFS="$WORK/data/preferences.ini"

# The dialog covers the screen; its definition is laid out in (10, 10)-(1270, 790), so a
# fraction (fx, fy) of "optimized_new.gui" lies at (10 + 1260 fx, 10 + 780 fy).
at() { awk -v fx="$1" -v fy="$2" 'BEGIN { printf "%d %d\n", 10 + 1260 * fx, 10 + 780 * fy }'; }
read -r OK_X OK_Y <<<"$(at 0.805 0.925)"
read -r GLIDER_X GLIDER_Y <<<"$(at 0.115 0.285)"
read -r LIGHT_X LIGHT_Y <<<"$(at 0.805 0.715)"
read -r REMEMBER_X REMEMBER_Y <<<"$(at 0.31 0.80)"
# The one-button error box is centred: its OK lies just below the screen's middle.
BOX_OK_X=637 BOX_OK_Y=425

start() {
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin'
  pass_sensor_chooser chosen
}
# click <x> <y> <what>: a click that must change the screen.
click() {
  grab_screen "$AREA" "$WORK/before-click.png"
  xdotool mousemove --window "$WIN" "$1" "$2" click 1
  wait_screen_change "$AREA" "$WORK/before-click.png" || fail "$3 changed nothing"
  wait_screen_settled "$AREA" "$WORK/after-click.png"
}
value() { awk -F' *= *' -v k="$1" '$1 == k { print $2 }' "$PREFS"; }

copy_program
start_xvfb
write_storage_locations
rm -f "$PREFS"

# The first start: the dialog, with no box checked.
start
wait_for_output 'Preferences dialog shown'
find_window '^Veltrin'
wait_screen_settled "$AREA" "$OUT/preferences_e2e_dialog.png"
! xdotool search --name '^Veltrin \[.*\] FPS:' >/dev/null 2>&1 || fail "the frame loop runs behind the dialog"

click "$OK_X" "$OK_Y" "OK with nothing checked"
wait_for_output 'Error: Please select your profile.'
cp "$WORK/after-click.png" "$OUT/preferences_e2e_no_profile.png"
click "$BOX_OK_X" "$BOX_OK_Y" "the error box's OK"
[ ! -e "$PREFS" ] || fail "the refused OK stored a choice: $(cat "$PREFS")"

click "$GLIDER_X" "$GLIDER_Y" "Glider"
click "$LIGHT_X" "$LIGHT_Y" "Light"
click "$REMEMBER_X" "$REMEMBER_Y" "the remember box"
cp "$WORK/after-click.png" "$OUT/preferences_e2e_chosen.png"
xdotool mousemove --window "$WIN" "$OK_X" "$OK_Y" click 1
find_window '^Veltrin \[.*\] FPS:'
[ -s "$PREFS" ] || fail "OK stored nothing"
[ "$(value settings)" = 1 ] && [ "$(value style)" = 1 ] && [ "$(value remember)" = 1 ] ||
  fail "the file does not hold glider, light and remember: $(cat "$PREFS")"
close_program
grep -q '^applyOptimizedSettings: 1$' "$WORK/app.out" || fail "the glider profile was not applied to the map"

# The second start: no dialog, the stored choice applied; page 3's map shows the light style's
# pale ground where the dark style draws black.
start
find_window '^Veltrin \[.*\] FPS:'
to_page 3
wait_screen_settled "$AREA" "$OUT/preferences_e2e_light_map.png"
close_program
! grep -q 'Preferences dialog shown' "$WORK/app.out" || fail "the dialog showed although remember is on"
grep -q '^applyOptimizedSettings: 1$' "$WORK/app.out" || fail "the stored profile was not applied at the start"
pale="$(convert "$OUT/preferences_e2e_light_map.png" -crop 1280x700+0+50 +repage -fuzz 8% \
  -fill white -opaque '#e8ffdb' -fill black +opaque white -format '%[fx:mean]' info:)"
awk -v p="$pale" 'BEGIN { exit !(p > 0.2) }' || fail "page 3's map does not show the light style ($pale pale)"

# Without the definition and without a stored choice: no dialog, one log line naming the file.
rm -f "$PREFS" "$WORK/media/GUI/optimized_new.gui"
start
find_window '^Veltrin \[.*\] FPS:'
grep -q 'Preferences dialog not shown: .*media/GUI/optimized_new.gui' "$WORK/app.out" ||
  fail "the missing definition was not logged"
! grep -q 'Preferences dialog shown' "$WORK/app.out" || fail "a dialog showed without its definition"
close_program
[ ! -e "$PREFS" ] || fail "a choice was stored without the dialog: $(cat "$PREFS")"
echo "preferences e2e: the first start stops in the dialog, OK without a profile is refused, glider + light + remember are stored and applied, the second start shows no dialog and draws the light style, a missing definition only logs OK"
