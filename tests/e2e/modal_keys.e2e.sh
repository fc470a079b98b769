#!/usr/bin/env bash
# Keys inside the data-package window stay there, in the real program (`veltrin 1280 800`):
# F10 and the menu's download button open the window; F1 (a new leg) and F10 (the menu) each
# click a button of the menu hidden behind it, which the program ignores (and logs). The screen
# shows the window alone after each key, and Escape, as the back key, takes it away by its own
# Close: the instrument screen is back and F10 opens the menu again. PNGs of every step are
# kept in the build's tests folder (modal_keys_e2e_*.png, or in VELTRIN_E2E_OUTPUT). $1 is the
# program directory.
set -euo pipefail
. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0

copy_program
start_xvfb
write_storage_locations
# An account, so that no login window covers the data-package window.
sed -i 's/^SubId = .*/SubId = pilot@example.org/' "$WORK/data/data.ini"
(cd "$WORK" && exec env ${SANITIZER_RUNTIME:+LD_PRELOAD="$SANITIZER_RUNTIME"} stdbuf -oL ./veltrin 1280 800) \
  >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'

open_main_menu
click_at $MENU_DOWNLOAD
wait_for_output 'Data-package window shown'
# Without an account service the window asks nothing and says so: no box to answer first.
wait_for_output 'No account service is set up (rpcEndpoint).'
wait_screen_settled "$AREA" "$OUT/modal_keys_e2e_window.png"

ignored_clicks() { grep -c 'A click on a button behind the modal window is ignored' "$WORK/app.out" || true; }
at_least_ignored() { [ "$(ignored_clicks)" -ge "$1" ]; }
for key in F1 F10; do
  before="$(ignored_clicks)"
  xdotool key --window "$WIN" "$key"
  # The key's shortcut clicked its button, and the click was ignored.
  wait_for "$HANG_GUARD" at_least_ignored $((before + 1)) || fail "$key: no click of a button behind the window"
  wait_screen_settled "$AREA" "$OUT/modal_keys_e2e_$key.png"
  differing="$(compare -metric AE "$OUT/modal_keys_e2e_window.png" "$OUT/modal_keys_e2e_$key.png" null: 2>&1 >/dev/null || true)"
  awk -v d="$differing" 'BEGIN { exit !(d + 0 < 3000) }' ||
    fail "$key changed the screen ($differing pixels): another window shows over the data-package window"
done

# Escape ends the window as its own Close does; the program goes on.
xdotool key --window "$WIN" Escape
wait_screen_change "$AREA" "$OUT/modal_keys_e2e_window.png" || fail "Escape did not close the data-package window"
wait_screen_settled "$AREA" "$OUT/modal_keys_e2e_closed.png"
screen_after "$OUT/modal_keys_e2e_menu.png" xdotool key --window "$WIN" F10
close_program
echo "PASS"
