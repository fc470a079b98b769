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

# A fresh set-up in flight planning mode: the location dialog opens by itself.
start
pass_location_dialog XXAA "XXAA - Rheinau - Airport"
wait_screen_settled "$AREA" "$WORK/layout.png"
open_chart_elements "$OUT/chart_elements-window-empty.png"
create_waypoint "$IDENT" "$ELEMENT" "$OUT/chart_elements"
close_program

# After a restart the location dialog's search finds the user element by its ident.
start
pass_location_dialog "$IDENT" "$IDENT - Waypoint"
wait_screen_settled "$AREA" "$WORK/layout2.png"
# The window describes and sketches the element; "Remove" asks, and "Yes" (the right-hand
# button at the bottom of the centred question) deletes its file.
open_chart_elements "$OUT/chart_elements-window.png"
remove_chart_element "$ELEMENT" "$OUT/chart_elements-window.png" "$OUT/chart_elements-remove.png"
close_program
echo "PASS"
