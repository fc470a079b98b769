#!/usr/bin/env bash
# The real program in its own Xvfb: an 800x480 window with the frame-rate caption, paced
# frames, a log file, a screenshot on the Insert key that is not black, and a clean exit
# with status 0 when the window is closed. The first start writes the default settings;
# a second start keeps them. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

# A copy of the program directory: the test writes logs and screenshots into it. Until the
# user chooses storage locations, the log location is ".Veltrin/" in the program directory.
LOG="$WORK/.Veltrin/Logs/log.txt"
copy_program

start_xvfb

# The usage line for a wrong argument count, exactly.
usage="$(cd "$WORK" && ./veltrin 800)"
[ "$usage" = "Usage: ./veltrin without parameters or ./veltrin <resolution width> <resolution height> [<fullscreen 0|1 (optional)>]" ] \
  || fail "usage line: $usage"

# Starts the program and sets APP_PID and WIN, the window found by the stable part of its
# caption once the first frame set it.
start_program() {
  (cd "$WORK" && exec ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
}

[ ! -e "$WORK/data/config.ini" ] || fail "the program directory has settings before the first start"
# The storage locations are known, as after the one-time dialog (location.e2e.sh answers it):
# all in the program directory.
write_storage_locations
start_program
geometry="$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = "800x480" ] || fail "window geometry $geometry"

# Frames are paced to at least 36 ms: an idle program stays below about 28 fps. The
# CPU share is only a coarse guard against a busy loop: the software renderer's own
# threads and a loaded machine (parallel tests) both inflate it.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
t0="$(cpu_ticks)"
sleep 2
t1="$(cpu_ticks)"
hz="$(getconf CLK_TCK)"
busy=$(( (t1 - t0) * 100 / (2 * hz) ))
echo "idle CPU: ${busy}% of a core"
# Under AddressSanitizer every frame costs two to three times its CPU: only said there.
if [ -z "$SANITIZER_RUNTIME" ]; then
  [ "$busy" -le 150 ] || fail "idle program busy ${busy}% of a core"
fi
# The engine counts frames in windows of 1.5 s: the one read must lie wholly in the idle loop,
# not reach back into the start-up (the profile chooser's paced frames followed by the loading
# screen's steps).
sleep 1.6
caption="$(xdotool getwindowname "$WIN")"
fps="${caption##*FPS:}"
[[ "$fps" =~ ^[0-9]+$ ]] || fail "caption $caption"
[ "$fps" -le 28 ] || fail "frame rate $fps above the paced maximum"
[ "$fps" -ge 1 ] || fail "frame rate $fps: the loop does not run"

# The screenshot key writes a PNG of the frame, which is not black.
xdotool key --window "$WIN" Insert 2>/dev/null
wait_for "$HANG_GUARD" screenshot_complete "$WORK/Screenshots/1.png" || fail "no screenshot written"
mean="$(identify -format '%[fx:mean]' "$WORK/Screenshots/1.png")"
awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' || fail "the screenshot is black (mean $mean)"
size="$(identify -format '%wx%h' "$WORK/Screenshots/1.png")"
[ "$size" = "800x480" ] || fail "screenshot size $size"

# A second screenshot takes the next number.
xdotool key --window "$WIN" Insert 2>/dev/null
wait_for "$HANG_GUARD" screenshot_complete "$WORK/Screenshots/2.png" || fail "second screenshot not written as 2.png"

# A new window size is taken up once it has been stable for a second.
logged() { grep -q "$1" "$LOG" 2>/dev/null; }
xdotool windowsize "$WIN" 900 500 2>/dev/null
wait_for "$HANG_GUARD" logged "processing screen change" || fail "the size change was not processed"
logged "screen change detected" || fail "the size change was not seen"

close_program

# The log file: the folder first, then the entries.
[ -f "$LOG" ] || fail "no Logs/log.txt"
head -c "${#WORK}" "$LOG" | grep -qF "$WORK" || fail "log.txt does not begin with the log folder"
grep -q "cpp: Create Managers" "$LOG" || fail "log.txt lacks the start-up entries"

# The first start wrote the default settings of the current format.
[ -f "$WORK/data/config.ini" ] || fail "the first start wrote no data/config.ini"
[ -f "$WORK/data/3.1_data_created" ] || fail "the first start left no marker"
grep -q '^major *= *3' "$WORK/data/config.ini" && grep -q '^minor *= *1' "$WORK/data/config.ini" \
  || fail "data/config.ini is not of format 3.1"
for dir in customElements Screenshots data/Packages .Veltrin/Images .Veltrin/Terrain \
           .Veltrin/ChartData .Veltrin/Logs; do
  [ -d "$WORK/$dir" ] || fail "the first start did not create $dir"
done

# A second start keeps the settings as they are.
config_sum="$(sha256sum <"$WORK/data/config.ini")"
start_program
close_program
[ "$(sha256sum <"$WORK/data/config.ini")" = "$config_sum" ] || fail "the second start changed data/config.ini"
[ ! -e "$WORK/data/config.ini.bak" ] || fail "the second start replaced data/config.ini"
grep -q "cpp: Create Managers" "$LOG" || fail "the second start wrote no log"

echo "frame e2e: window, caption, pacing, log, screenshot, default files and close OK"
