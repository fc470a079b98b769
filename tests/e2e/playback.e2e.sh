#!/usr/bin/env bash
# A recorded flight replayed (`veltrin 1280 800`): sensor 1 is the log-file sensor playing the
# recording three-headings.dat and serving every record kind, so the calibration button reads
# "Playback" and F9 opens the playback window at the lower right above the bottom bar
# (x 876 .. 1280, y 570 .. 750 at 1280 x 800); a second F9 closes it. PNGs: playback-open.png,
# playback-closed.png in the build's tests folder (or VELTRIN_E2E_OUTPUT). $1 is the program
# directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
WINDOW_AREA=404x180+876+570
# The window's "Playback Options:" label, at its upper left.
LABEL_AREA=180x40+886+580

# The first start writes the default settings; sensor 1 then becomes the log-file sensor.
first_start_for_settings
mkdir -p "$WORK/.Veltrin/Logs"
cp "$HERE/../fixtures/sensorlog/three-headings.dat" "$WORK/.Veltrin/Logs/"
set_sensor1 1 "$(printf 'FactoryName = LogFile\nfileName = three-headings.dat\nlevel = GOOD')"
sed -i 's/^D\([0-9]*\) = .*/D\1 = 1/' "$WORK/data/config.ini"
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: LogFile: .*three-headings.dat$' "$WORK/app.out" || fail "sensor 1 is not the log-file sensor"

# Whether the window's label shows: its area is within a few pixels of the open window's.
label_shows() {
  grab_screen "$LABEL_AREA" "$WORK/label-now.png"
  local d
  d="$(pixels_differing "$WORK/label-open.png" "$WORK/label-now.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 30 ]
}
label_gone() { ! label_shows; }

# The message that a recording is in use comes with the first frame, before the caption shows
# the frame rate; while it is in front the bar's keys do nothing, so it is closed as the pilot
# would, with Escape.
grab_screen "$AREA" "$WORK/message.png"
xdotool key --window "$WIN" Escape 2>/dev/null
wait_screen_change "$AREA" "$WORK/message.png" || fail "Escape did not close the message"
wait_screen_settled "$AREA" "$WORK/settled.png"
grab_screen "$WINDOW_AREA" "$WORK/closed-before.png"
xdotool key --window "$WIN" F9 2>/dev/null
wait_screen_change "$WINDOW_AREA" "$WORK/closed-before.png" || fail "F9 opened no playback window"
wait_screen_settled "$WINDOW_AREA" "$WORK/window-open.png"
grab_screen "$AREA" "$OUT/playback-open.png"
grab_screen "$LABEL_AREA" "$WORK/label-open.png"
d="$(pixels_differing "$WORK/closed-before.png" "$WORK/window-open.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -gt 2000 ] || fail "F9 changed too little for a window ($d pixels)"

xdotool key --window "$WIN" F9 2>/dev/null
wait_for "$HANG_GUARD" label_gone || fail "a second F9 did not close the playback window"
grab_screen "$AREA" "$OUT/playback-closed.png"
xdotool key --window "$WIN" F9 2>/dev/null
wait_for "$HANG_GUARD" label_shows || fail "a third F9 did not open the playback window again"

close_program
echo "playback: with a recording replayed F9 toggles the playback window"
