#!/usr/bin/env bash
# A first start as a new pilot makes it, in the real program (`veltrin 1280 800`): the program
# directory holds the storage places and the kept preferences, but no package, no chart or
# terrain data and no service in "desktopConfig.ini" (no "rpcEndpoint", "weatherURL" or
# "tileHost"); first_start_data.e2e.sh goes on with data made by the tools. The data-package
# window opens by itself before the frame loop, says that no account service is set up and asks
# nothing; its Close leads to the instrument pages, under the grey "No data installed" banner.
# From the menu (F10, download) the window says the same, and "Storage options" shows "Move
# data", which opens the move-data window.
# PNGs of every screen are kept in the build's tests folder (first_start_e2e_*.png, or in
# VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
# The data-package window's definition lies in (10, 10)-(1260, 780): "Storage options" at
# 0.77-1.00 x 0.72-0.84, "Move data" (shown by it) at 0.51-0.74 x 0.87-0.99, Close at
# 0.77-1.00 x 0.87-0.99; the move-data window's Close at 0.52-0.98 x 0.84-0.97 of the same area.
STORAGE_OPTIONS="1116 611"
MOVE_DATA="791 726"
MOVE_DATA_AREA=287x92+647+680
CLOSE="1116 726"
MOVE_DATA_CLOSE="947 707"

program_without_data
loop_runs() { xdotool search --name '^Veltrin \[.*\] FPS:' >/dev/null 2>&1; }
no_service_said() {
  wait_for "$HANG_GUARD" said_times 'No account service is set up (rpcEndpoint).' "$1" ||
    fail "the data-package window did not say that no account service is set up"
}

banner_shows() { program_shot "$WORK/shot.png" && [ "$(banner_pixels "$WORK/shot.png")" -ge 8000 ]; }

# --- The first start: the window before the frame loop, without a login or any call.
start_passing_chooser
wait_for_output 'Data-package window shown'
loop_runs && fail "the frame loop ran before the data-package window"
no_service_said 1
wait_screen_settled "$AREA" "$OUT/first_start_e2e_window.png"
grep -q 'getGlobalFeatures\|Asking the account service' "$WORK/app.out" && fail "the window asked an account service"
click_at $CLOSE
wait_for "$HANG_GUARD" loop_runs || fail "the window's Close did not lead to the frame loop"
find_window '^Veltrin \[.*\] FPS:'
wait_for "$HANG_GUARD" banner_shows || { cp "$WORK/shot.png" "$OUT/first_start_e2e_failed.png"; fail "no \"No data installed\" banner"; }
cp "$WORK/shot.png" "$OUT/first_start_e2e_banner.png"
echo "banner pixels: $(banner_pixels "$WORK/shot.png")"

# --- The instrument pages: F8 leads from the first to the next.
wait_screen_settled "$AREA" "$OUT/first_start_e2e_page1.png"
next_page "$OUT/first_start_e2e_page1.png" "$OUT/first_start_e2e_page2.png"

# --- The window from the menu says the same; "Storage options" shows "Move data", which opens
# the move-data window.
open_main_menu
click_at $MENU_DOWNLOAD
wait_for "$HANG_GUARD" said_times 'Data-package window shown' 2 || fail "the menu's download button showed no data-package window"
no_service_said 2
wait_screen_settled "$AREA" "$OUT/first_start_e2e_menu_window.png"
grab_screen "$MOVE_DATA_AREA" "$WORK/no-move-data.png"
click_at $STORAGE_OPTIONS
wait_screen_change "$MOVE_DATA_AREA" "$WORK/no-move-data.png" || fail "\"Storage options\" showed no \"Move data\""
wait_screen_settled "$AREA" "$OUT/first_start_e2e_storage_options.png"
screen_after "$OUT/first_start_e2e_move_data.png" click_at $MOVE_DATA
screen_after "$WORK/move-data-closed.png" click_at $MOVE_DATA_CLOSE
click_at $CLOSE
wait_screen_change "$AREA" "$WORK/move-data-closed.png" || fail "Close left the data-package window open"
grep -q 'getGlobalFeatures\|Asking the account service' "$WORK/app.out" && fail "the window asked an account service"
close_program
# Nothing named a service meanwhile.
! grep -qs '^ *\(rpcEndpoint\|weatherURL\|tileHost\) *= *[^ ]' "$WORK/desktopConfig.ini" ||
  fail "desktopConfig.ini names a service: $(cat "$WORK/desktopConfig.ini")"
echo "first_start e2e: the data-package window before the frame loop and from the menu says that no account service is set up, its storage options open, the banner shows without data OK"
