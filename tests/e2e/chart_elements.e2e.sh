#!/usr/bin/env bash
# The user's own chart elements from the menu button, with the "region" package installed (the
# location dialog searches installed chart data): F10, Setup, "Edit Charts", the type
# "Waypoint", "Create New", an ident typed into the waypoint form, Ok: "customElements/e-1.ini"
# holds the waypoint with its "Type". After a restart the location dialog finds it by its ident;
# the element window's "Remove", "Yes" deletes the file.
# PNGs of the type list, the form and the window with the new element are kept in the working
# directory (chart_elements-*.png, or in VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

OUT="${VELTRIN_E2E_OUTPUT:-$PWD}"
CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
copy_program
start_xvfb
write_storage_locations
CHART_DATA="$WORK/.Veltrin/ChartData"
mkdir -p "$CHART_DATA"
"$CHARTPKG" build "$HERE/../fixtures/charts/region" "$CHART_DATA" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
ELEMENT="$WORK/customElements/e-1.ini"
IDENT=XXUSR

start() {
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin'
}
AREA=1280x800+0+0
# Waits until the screen changed after the input "$@" (keys or a click), then keeps it as $1.
after() {
  local png="$1"
  shift
  grab_screen "$AREA" "$WORK/before.png"
  "$@"
  wait_screen_change "$AREA" "$WORK/before.png" || fail "nothing changed for $png"
  wait_screen_settled "$AREA" "$png"
}
tap() { xdotool mousemove --window "$WIN" "$1" "$2" click 1 2>/dev/null; }
# The centre row of button $1 (from 0) of a chooser of $2 buttons at 1280 x 800: the window
# (headline, then a fifth of a button height before every button) is centred, its buttons
# 50 px high and 60 px apart, the first 35 px below the column's top.
row() { echo $((400 - (90 + 60 * $2) / 2 + 70 + 35 + 60 * $1)); }
# F10 opens the menu window; its Setup button (the upper left one) the Setup chooser, whose
# sixth of nine entries "Edit Charts" opens the own-element window at the right edge (x 876 ..
# 1280 at 1280 x 800, its rows from x 886 to 1270): the type list at y 10 .. 60, "Create New"
# 65 .. 115, the element's description 165 .. 215 and its sketch below, "Edit" 535 .. 585 and
# "Remove" 590 .. 640. $1 keeps the window.
open_chart_elements() {
  after "$WORK/menu.png" xdotool key --window "$WIN" F10
  after "$WORK/setup.png" tap "$MENU_SETUP_X" "$MENU_SETUP_Y"
  after "$1" tap 640 "$(row 5 9)"
}
# The box "w h x y" of what differs between the captures $1 and $2.
changed_box() {
  convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 8% \
    -format '%@' info: | tr 'x+' '  '
}

# A fresh set-up in flight planning mode: the location dialog opens by itself.
start
pass_location_dialog XXAA "XXAA - Rheinau - Airport"
wait_screen_settled "$AREA" "$WORK/layout.png"
open_chart_elements "$OUT/chart_elements-window-empty.png"
# The type list drops down below it with rows 50 px high, the types in type order:
# "Waypoint" is the fourth.
after "$OUT/chart_elements-kinds.png" tap 1078 35
after "$WORK/kind-chosen.png" tap 1078 235
after "$OUT/chart_elements-form.png" tap 1078 90  # "Create New"
# The waypoint form: "Identifier: " is its fourth row (a row 50 px high after 25 px of space,
# from y 10), its edit box in the right half. The on-screen keyboard comes up over the lower
# half; Return ends the input and takes it away.
after "$WORK/ident-focused.png" tap 900 285
xdotool key --window "$WIN" End BackSpace BackSpace BackSpace
xdotool type --delay 60 "$IDENT"
wait_screen_settled "$AREA" "$WORK/typed.png"
after "$WORK/typed-done.png" xdotool key Return
tap 1004 765  # the form's Ok
stored() { [ -s "$ELEMENT" ]; }
wait_for "$HANG_GUARD" stored || fail "Ok stored no $ELEMENT"
grep -q '^Type = WAYPOINT$' "$ELEMENT" || fail "the element has not its type: $(cat "$ELEMENT")"
grep -q "^Ident = $IDENT\$" "$ELEMENT" || fail "the element has not the ident typed: $(cat "$ELEMENT")"
close_program

# After a restart the location dialog's search finds the user element by its ident.
start
pass_location_dialog "$IDENT" "$IDENT - Waypoint"
wait_screen_settled "$AREA" "$WORK/layout2.png"
# The window describes and sketches the element; "Remove" asks, and "Yes" (the right-hand
# button at the bottom of the centred question) deletes its file.
open_chart_elements "$OUT/chart_elements-window.png"
after "$OUT/chart_elements-remove.png" tap 1078 615
read -r BW BH BX BY <<<"$(changed_box "$OUT/chart_elements-window.png" "$OUT/chart_elements-remove.png")"
[[ "$BW" =~ ^[0-9]+$ ]] && [ "$BW" -ge 200 ] || fail "no removal question ($BW x $BH)"
tap $((BX + BW - 60)) $((BY + BH - 35))
removed() { [ ! -e "$ELEMENT" ]; }
wait_for "$HANG_GUARD" removed || fail "Remove left $ELEMENT"
close_program
echo "PASS"
