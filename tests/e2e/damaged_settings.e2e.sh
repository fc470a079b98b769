#!/usr/bin/env bash
# Damaged settings files say so, and nothing is lost: the real program in its own Xvfb.
# - A truncated "data/data.ini": a message box over the storage-location dialog, the damaged
#   file kept as "data/data.ini.bak", nothing made beside the program, and after a choice the
#   new locations stored.
# - Random bytes in "data/config.ini": the defaults restored, the damaged file kept as
#   "data/config.ini.bak", and the log says the settings were damaged (not updated).
# - No "media/sdff/fonts.ini": one line in the log and on the error stream, and text is drawn
#   with the engine's built-in font.
# $1 is the program directory.
#
# The storage choice offers the machine's writable mounts, the roomiest first: as in
# location.e2e.sh the program runs in a private mount namespace in which a large empty file
# system inside the test's folder ("big") is the roomiest place.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"
need_private_mounts

copy_program
build_frame_recorder
mkdir "$WORK/home" "$WORK/big"
export HOME="$WORK/home"
start_xvfb 800x480

# Every frame goes to last.ppm: it always holds what the window shows.
start_program() {
  clear_frames
  (cd "$WORK" && exec env "${RECORD[@]}" VELTRIN_E2E_FRAME_LIMIT=0 ./veltrin 800 480) \
    >"$WORK/app.out" 2>&1 &
  APP_PID=$!
}

# Waits until the shown frame's pixel ($1, $2) is no longer "$3".
wait_for_change() {
  pixel_changed() {
    local now
    now="$(pixel "$WORK/frames/last.ppm" "$1" "$2" 2>/dev/null)" && [ "$now" != "$3" ]
  }
  wait_for "$HANG_GUARD" pixel_changed "$@" || fail "the window did not change at ($1, $2)"
}

# --- A truncated data/data.ini
mkdir -p "$WORK/data"
# The preferences are chosen: the starts go on to the frame loop.
write_confirmed_preferences
write_installed_package
printf 'Backgrounds = %s/\nData = %s/\nLogs = %s/\nSubId = \nTerrain = %s/\nVendor = Veltrin\n' \
  "$WORK/old" "$WORK/old" "$WORK/old" "$WORK/old" | head -c 40 >"$WORK/data/data.ini"
cp "$WORK/data/data.ini" "$WORK/truncated.ini"

clear_frames
(cd "$WORK" && exec unshare -m sh -c "$MOUNT_PLACE"' mount_place big 100T &&
   exec env LD_PRELOAD="$0" VELTRIN_E2E_FRAMES="$1" VELTRIN_E2E_FRAME_LIMIT=0 ./veltrin 800 480' \
   "$(preload_list "$WORK/frame_recorder.so")" "$WORK/frames") >"$WORK/app.out" 2>&1 &
APP_PID=$!
wait_for_output "could not be read or name no usable location"
find_window '^Veltrin$'
# The message box lies over the dialog, in the middle of the window.
wait_for_change 400 240 "0 0 0"
not_black() {
  local mean
  mean="$(identify -format '%[fx:mean]' "$WORK/frames/last.ppm" 2>/dev/null || echo 0)"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }'
}
wait_for "$HANG_GUARD" not_black || fail "the window stays black"
convert "$WORK/frames/last.ppm" "$BIN_DIR/../tests/damaged_settings_e2e_storage.png"
[ -e "$WORK/.Veltrin" ] && fail "storage folders were made beside the program before a choice"
cmp -s "$WORK/truncated.ini" "$WORK/data/data.ini.bak" || fail "data/data.ini.bak is not the damaged file"

# OK on the message box (it has the focus), then OK on the dialog takes the roomiest place.
# The box is made before the dialog's first frame, so the first frame that shows the dialog
# shows the box over it: Return cannot reach the dialog.
box="$(pixel "$WORK/frames/last.ppm" 400 240)"
xdotool key --window "$WIN" Return
wait_for_change 400 240 "$box"
xdotool mousemove --window "$WIN" 395 410 click 1
find_window '^Veltrin \[.*\] FPS:'
value() { sed -n "s/^$1 = //p" "$WORK/data/data.ini"; }
for key in Backgrounds Terrain Data Logs; do
  [ "$(value "$key")" = "$WORK/big/" ] || fail "$key after the choice: $(value "$key")"
done
[ -d "/proc/$APP_PID/root$WORK/big/.Veltrin/Logs" ] || fail "no log folder at the chosen place"
[ -e "$WORK/.Veltrin" ] && fail "storage folders were made beside the program"
close_program
cmp -s "$WORK/truncated.ini" "$WORK/data/data.ini.bak" || fail "data/data.ini.bak changed"

# --- Random bytes in data/config.ini (the chosen place now lies on the disk, in the test's folder)
LOG="$WORK/big/.Veltrin/Logs/log.txt"
head -c 3000 /dev/urandom >"$WORK/random.ini"
cp "$WORK/random.ini" "$WORK/data/config.ini"
start_program
find_window '^Veltrin \[.*\] FPS:'
close_program
grep -q "The settings file data/config.ini was damaged and the default settings were restored; the damaged file is kept as data/config.ini.bak" "$LOG" \
  || fail "the log does not say that data/config.ini was damaged"
grep -q "has been updated" "$LOG" && fail "damaged settings were reported as an update"
cmp -s "$WORK/random.ini" "$WORK/data/config.ini.bak" || fail "data/config.ini.bak is not the damaged file"
grep -q '^major *= *3' "$WORK/data/config.ini" || fail "data/config.ini was not restored"

# --- No media/sdff/fonts.ini: the built-in font draws, here "Cleaning up, please wait..." on the
# last frame.
rm "$WORK/media/sdff/fonts.ini"
start_program
find_window '^Veltrin \[.*\] FPS:'
close_program
line="The font list $WORK/media/sdff/fonts.ini is missing; text is drawn with the built-in font"
grep -qF "$line" "$WORK/app.out" || fail "no line on the error stream: $line"
grep -qF "$line" "$LOG" || fail "no line in the log: $line"
[ "$(grep -cF "fonts.ini" "$WORK/app.out")" = 1 ] || fail "the missing font list is said more than once"
convert "$WORK/frames/last.ppm" "$BIN_DIR/../tests/damaged_settings_e2e_builtin_font.png"
text="$(convert "$WORK/frames/last.ppm" -crop 600x60+100+210 +repage -colorspace gray \
  -threshold 50% -format '%[fx:int(mean*w*h)]' info:)"
[ "$text" -ge 100 ] || fail "the last frame shows no text ($text light pixels)"

echo "damaged settings e2e: storage asked again with the copy kept, config.ini damage said, built-in font OK"
