#!/usr/bin/env bash
# The main menu in the real program (`veltrin 1280 800`, Flight Planning Mode): F10 opens and
# closes the menu window; F8 and F7 turn the pages and their previews; Setup opens "Aircraft
# Setup", "Built In Settings" (Cancel leaves data/builtInConfig.ini as it was), "Preferences"
# and "Panel Setup" (left with the back key, without a change to data/config.ini). A PNG of
# each step is kept as menu-*.png (in VELTRIN_E2E_OUTPUT or the working directory). $1 is the
# program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

OUT="${VELTRIN_E2E_OUTPUT:-$PWD}"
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
key() { xdotool key --window "$WIN" "$@" 2>/dev/null; }
# Opens the menu window and taps the entry $2 (from 0) of the chooser of $3 entries behind the
# menu window's button at $1 ("x y"); $4 keeps the screen after the entry.
menu_entry() {
  local x y
  read -r x y <<<"$1"
  after "menu-f10-$4" key F10
  after "menu-chooser-$4" tap "$x" "$y"
  after "menu-$4" tap 640 "$(chooser_row "$2" "$3")"
}
SETUP="$MENU_SETUP_X $MENU_SETUP_Y"
HELP="$MENU_HELP_X $MENU_HELP_Y"

copy_program
start_xvfb
write_storage_locations
write_confirmed_preferences
touch "$WORK/data/3.1_data_created"
printf 'homepageURL = https://menu.test\n' >"$WORK/desktopConfig.ini"
# The desktop's URL opener: records what it was asked to open.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\necho "$*" >>"%s/opened.txt"\n' "$WORK" >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
(cd "$WORK" && PATH="$WORK/bin:$PATH" exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
pass_sensor_chooser
wait_screen_settled "$AREA" "$WORK/layout.png"

# F10 opens the menu window at the right above the bottom bar, a second F10 closes it.
after menu-open.png key F10
[ "$(pixel "$OUT/menu-open.png" 1100 400)" != "$(pixel "$WORK/layout.png" 1100 400)" ] ||
  fail "F10 showed no menu window"
after menu-closed.png key F10
[ "$(pixel "$OUT/menu-closed.png" 1100 400)" = "$(pixel "$WORK/layout.png" 1100 400)" ] ||
  fail "a second F10 left the menu window open"

# F8 and F7 turn the pages; the previews in their buttons change with them.
after menu-page1.png key F8
after menu-page0.png key F7

# Setup: "Aircraft Setup" (the second of nine) shows the aircraft window; its Cancel-less OK
# closes it again.
menu_entry "$SETUP" 1 9 aircraft.png
close_window_at() { after "$1" tap "$2" "$3"; }
close_window_at menu-aircraft-closed.png 785 464

# "Built In Settings" (the fifth): the settings editor; Cancel writes nothing.
BUILTIN="$WORK/data/builtInConfig.ini"
before_sum="$( [ -e "$BUILTIN" ] && md5sum <"$BUILTIN" || echo none)"
menu_entry "$SETUP" 4 9 builtin.png
after menu-builtin-cancelled.png tap 274 765  # the editor's Cancel, lower left
after_sum="$( [ -e "$BUILTIN" ] && md5sum <"$BUILTIN" || echo none)"
[ "$before_sum" = "$after_sum" ] || fail "Cancel of Built In Settings changed $BUILTIN"

# "Preferences" (the first): the preferences dialog, shown from the menu; its OK (lower right)
# takes the stored choice again.
menu_entry "$SETUP" 0 9 preferences.png
wait_for_output 'Preferences dialog shown'
after menu-preferences-ok.png tap 1024 731

# "Panel Setup" (the third): the panel layout editor; the back key is its Cancel.
CONFIG="$WORK/data/config.ini"
cp "$CONFIG" "$WORK/config-before.ini"
menu_entry "$SETUP" 2 9 panel-setup.png
after menu-panel-setup-left.png key XF86Back
cmp -s "$CONFIG" "$WORK/config-before.ini" || fail "leaving the panel set-up changed $CONFIG"

close_program
echo "PASS"
