#!/usr/bin/env bash
# Every start of the real program, frame by frame: the loading screen's bar fills to its end,
# the loop's frames are cleared with the dark skin's background, the log holds each start-up
# step in order, and a deleted "data/Packages" is back after the next start. $1 is the program
# directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

LOG="$WORK/.Veltrin/Logs/log.txt"
copy_program
# Without its photos the loading screen draws its dark gradient, so the bar's pixels do not
# depend on which photo the clock picks (a bright photo could pass for a full bar).
rm -rf "$WORK/media/photos"
build_frame_recorder
start_xvfb

# The storage locations are known (as after the one-time dialog): all in the program directory.
write_storage_locations

start_recorded() {
  clear_frames
  (cd "$WORK" && exec env "${RECORD[@]}" ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
}

start_recorded
close_program

# The 800x480 loading screen's bar spans x 200 to 600 at y 420 to 435 and fills from the left.
# The loop's frames show the menu's bottom bar in the dark skin's plain row style (0x25394a)
# under "< Proc.", "Refresh" and "Proc. >", where no panel reaches.
bright() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  [ "$r" -ge 190 ] && [ "$g" -ge 190 ] && [ "$b" -ge 190 ]
}
background() {
  [ "$(pixel "$1" 85 477)" = "37 57 74" ] && [ "$(pixel "$1" 165 477)" = "37 57 74" ] &&
    [ "$(pixel "$1" 245 477)" = "37 57 74" ]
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
start_recorded
close_program
[ -d "$WORK/data/Packages" ] || fail "the second start did not make data/Packages again"

echo "startup e2e: full loading bar, skin background, start-up steps and data/Packages OK"
