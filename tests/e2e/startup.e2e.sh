#!/usr/bin/env bash
# Every start of the real program, frame by frame: the loading screen's bar fills to its end,
# the loop's frames show the menu bar, the log holds each start-up
# step in order, and a deleted "data/Packages" is back after the next start (which, with no
# package installed, opens the data-package window). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

LOG="$WORK/.Veltrin/Logs/log.txt"
copy_program
# Without its photos the loading screen draws its dark gradient, so the bar's pixels do not
# depend on which photo the clock picks (a bright photo could pass for a full bar).
rm -rf "$WORK/media/photos"
build_frame_recorder
start_xvfb 800x480

# The storage locations are known (as after the one-time dialog): all in the program directory.
write_storage_locations

# The profile chooser and the loading screen draw a frame count that grows with the machine's
# load; a generous limit keeps the first frames of the loop among the numbered ones.
start_recorded() {
  clear_frames
  (cd "$WORK" && exec env "${RECORD[@]}" VELTRIN_E2E_FRAME_LIMIT=250 ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
}

start_recorded
close_program

# The 800x480 loading screen's bar spans x 200 to 600 at y 420 to 435 and fills from the left.
# The loop's frames show the menu's bottom bar, where no panel reaches: the grey new-leg and
# menu buttons at its ends and the dark skin's plain row style (about 0x25394a, shaded from top
# to bottom) under "< Proc.", "Refresh" and "Proc. >" (the loading screen's foot is of that
# blue too, but not grey at the corners).
bright() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  [ "$r" -ge 190 ] && [ "$g" -ge 190 ] && [ "$b" -ge 190 ]
}
row_style() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" 477)"
  [ "$r" -ge 30 ] && [ "$r" -le 44 ] && [ "$g" -ge 50 ] && [ "$g" -le 64 ] && [ "$b" -ge 66 ] && [ "$b" -le 80 ]
}
grey_button() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" 477)"
  [ "$r" -ge 120 ] && [ "$r" -le 170 ] && [ "$r" = "$g" ] && [ "$g" = "$b" ]
}
background() {
  grey_button "$1" 10 && grey_button "$1" 790 && row_style "$1" 85 && row_style "$1" 165 &&
    row_style "$1" 245
}
first="" last="" loop=""
for frame in "$WORK"/frames/[0-9]*.ppm; do
  if background "$frame"; then loop="$frame"; break; fi
  [ -n "$first" ] || first="$frame"
  last="$frame"
done
[ -n "$first" ] || fail "no loading screen was drawn"
[ -n "$loop" ] || fail "no frame of the loop shows the menu bar"
convert "$last" "$BIN_DIR/../tests/startup_e2e_loading.png"
bright "$first" 205 427 || fail "the first loading frame shows no bar"
bright "$first" 595 427 && fail "the first loading frame already shows a full bar"
bright "$last" 595 427 || fail "the last loading frame ($(basename "$last")) does not show a full bar"
echo "loading frames: $(basename "$first") to $(basename "$last"), then the loop"

# The start-up steps, in order.
steps="$(grep -oE 'cpp: [A-Za-z ]+' "$LOG" | tr '\n' '|')"
[ "$steps" = "cpp: Create Managers|cpp: Load Font|cpp: Set Up Factories|cpp: Load Settings|" ] \
  || fail "start-up steps in the log: $steps"

# The package folder is made on every start, not only on the first.
[ -d "$WORK/data/Packages" ] || fail "the first start made no data/Packages"
rm -rf "$WORK/data/Packages"
# Without an installed package the start stops in the data-package window, before the loop.
(cd "$WORK" && exec ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
APP_PID=$!
pass_sensor_chooser
wait_for_output "Data-package window shown"
close_program
[ -d "$WORK/data/Packages" ] || fail "the second start did not make data/Packages again"

echo "startup e2e: full loading bar, menu bar, start-up steps and data/Packages OK"
