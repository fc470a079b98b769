#!/usr/bin/env bash
# The aircraft profiles from the menu: F10 opens the menu window, its Setup button the Setup
# chooser, "Aircraft Setup" the selection window; New opens the profile editor, whose Ok adds "new aircraft", and the
# window's OK writes it into data/aircrafts.ini. PNGs of the menu window, the chooser, the window, the editor
# and the window with the new profile are kept in the build's tests folder (aircraft-*.png, or
# in VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

copy_program
start_xvfb
write_storage_locations
touch "$WORK/data/3.1_data_created"
printf 'aircraftCount = 1\ncurrentAircraft = 0\n[A0]\nName = Default\nVno = 120\n' >"$WORK/data/aircrafts.ini"
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
pass_sensor_chooser
AREA=1280x800+0+0

# Waits until the screen changed after the input "$@" (keys or a click), then keeps it as $1.
after() {
  local png="$1"
  shift
  grab_screen "$AREA" "$WORK/before.png"
  "$@"
  wait_screen_change "$AREA" "$WORK/before.png" || fail "nothing changed for $png"
  wait_screen_settled "$AREA" "$OUT/$png"
}
tap() { xdotool mousemove --window "$WIN" "$1" "$2" click 1 2>/dev/null; }

wait_screen_settled "$AREA" "$WORK/layout.png"  # the first frames of the layout
after aircraft-menu.png xdotool key --window "$WIN" F10
after aircraft-setup.png tap "$MENU_SETUP_X" "$MENU_SETUP_Y"
# The Setup chooser in the middle, nine entries 60 px apart: "Aircraft Setup", the second,
# is centred at y 250.
[ "$(pixel "$OUT/aircraft-setup.png" 640 250)" != "$(pixel "$OUT/aircraft-menu.png" 640 250)" ] ||
  fail "Setup showed no chooser"
after aircraft-window.png tap 640 250
# The window's OK (confirmation style, blue) at the right of its bottom row.
read -r r g b <<<"$(pixel "$OUT/aircraft-window.png" 785 480)"
[ "$b" -gt $((r + 60)) ] || fail "no selection window with a blue OK ($r $g $b)"
after aircraft-editor.png tap 785 399
after aircraft-added.png tap 1004 765  # the editor's Ok
tap 785 464                            # the window's OK
saved() { grep -q '^aircraftCount = 2$' "$WORK/data/aircrafts.ini"; }
wait_for "$HANG_GUARD" saved || fail "OK did not write the new profile: $(cat "$WORK/data/aircrafts.ini")"
grep -q '^Name = new\\ aircraft$' "$WORK/data/aircrafts.ini" || fail "the new profile has not its default name"
grep -q '^currentAircraft = 1$' "$WORK/data/aircrafts.ini" || fail "the new profile is not the current one"

close_program
echo "PASS"
