#!/usr/bin/env bash
# The menu's windows and bar keys in the real program (`veltrin 1280 800`, Flight Planning Mode
# with the "directto" chart package, the position simulation placed at XXB): F9 calibrates the
# simulation, which is its location dialog; F1 opens the new-leg dialog; F5 the flight-plan
# window and its saved-plans dialog.
# A PNG of each step is kept as menu_windows-*.png (in VELTRIN_E2E_OUTPUT or the working
# directory). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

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
shown() { grep -c "$1" "$WORK/app.out" || true; }

start_planning directto XXB "XXB - Brunnau - VOR"
wait_screen_settled "$AREA" "$WORK/layout.png"

# F9: the position simulation's calibration is its location dialog (again); its Cancel, at the
# lower left of the full-screen dialog, closes it.
before="$(shown 'Location dialog shown')"
after menu_windows-f9.png key F9
[ "$(shown 'Location dialog shown')" -gt "$before" ] || fail "F9 showed no location dialog"
# The on-screen keyboard came up for the focused search box: Return takes it away.
after menu_windows-f9-dialog.png key Return
after menu_windows-f9-cancelled.png tap 272 730

# F1: the new-leg dialog; its Cancel at the lower left, once Return took away the on-screen
# keyboard that came up for its search box and covered it.
key F1
wait_for_output 'New-leg dialog shown'
wait_screen_change "$AREA" "$OUT/menu_windows-f9-cancelled.png" || fail "F1 showed no new-leg dialog"
wait_screen_settled "$AREA" "$OUT/menu_windows-f1.png"
after menu_windows-f1-dialog.png key Return
after menu_windows-f1-cancelled.png tap 205 736

# F5: the flight-plan window, its "Saved Flight Plans" the saved-plans dialog; its
# Close (lower left) closes the dialog and F5 the window.
open_saved_plans "$OUT/menu_windows-f1-cancelled.png"
wait_screen_settled "$AREA" "$OUT/menu_windows-f5-saved-plans.png"
after menu_windows-f5-dialog-closed.png tap 377 762
close_flight_plan_window
wait_screen_settled "$AREA" "$WORK/no-window.png"

close_program
echo "PASS"
