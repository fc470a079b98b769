#!/usr/bin/env bash
# The flight state from the sensor box: the program set up for "Official SensorFusion" in mode
# VARNEXO finds the fake box on loopback (discovery), connects and shows its flight state on the
# instrument page with the attitude indicator and the turn coordinator (page 5 of the default
# layout). The box banks right, flies level and banks right again: the two instruments follow
# (the first and last pictures alike, the middle one different). When the box stops, the red
# "disconnected" banner shows. F9 opens the installation calibration, whose Cancel leaves the
# attitude as it was. PNGs: sensorbox-right.png, sensorbox-level.png, sensorbox-calibration.png,
# sensorbox-stopped.png in the build's tests folder (or VELTRIN_E2E_OUTPUT). $1 is the program
# directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

BOX="${VELTRIN_E2E_HELPERS:-$BIN_DIR/../tests/e2e}/fake_sensor_box"
[ -x "$BOX" ] || fail "no fake sensor box at $BOX (built with the tests)"
for port in 8639 18723; do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "SKIP: TCP port $port is in use: the sensor box's ports are needed"
    exit 77
  fi
done

copy_program
start_xvfb 800x480
write_storage_locations
touch "$WORK/data/3.1_data_created"
# The default settings with one sensor: the flight-state sensor in mode VARNEXO, serving every
# record kind it offers (0 to 8, 10, 12, 14, 15 and 18).
served=" 0 1 2 3 4 5 6 7 8 10 12 14 15 18 "
while IFS= read -r line; do
  if [[ "$line" =~ ^D([0-9]+)\ = ]]; then
    n="${BASH_REMATCH[1]}"
    if [[ "$served" == *" $n "* ]]; then line="D$n = 1"; fi
  elif [[ "$line" == "SensorCount = 1" ]]; then
    line="SensorCount = 2"
  fi
  printf '%s\n' "$line"
done <"$HERE/../fixtures/startup/config.ini" >"$WORK/data/config.ini"
printf '\n[S1]\nFactoryIndex = 0\nFactoryName = Official\\ SensorFusion\nconfigMode = VARNEXO\n' \
  >>"$WORK/data/config.ini"

# The box first, so that the program finds it at its start.
mkfifo "$WORK/box.in"
"$BOX" <"$WORK/box.in" >"$WORK/box.out" 2>&1 &
BOX_PID=$!
exec 4>"$WORK/box.in"
stop_box() {
  exec 4>&- 2>/dev/null || true
  [ -n "${BOX_PID:-}" ] && kill "$BOX_PID" 2>/dev/null || true
}
trap 'stop_box; cleanup' EXIT
box_says() { grep -q "$1" "$WORK/box.out"; }
wait_for "$HANG_GUARD" box_says listening || fail "the fake sensor box did not start"
echo "attitude 0 20 3" >&4

(cd "$WORK" && exec ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
pass_sensor_chooser
wait_for "$HANG_GUARD" box_says connected || fail "the program did not connect to the box"

AREA=""
set_area() {
  local pos size
  pos="$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')"
  size="$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')"
  AREA="${size}+${pos% *}+${pos#* }"
}
set_area

diff_pixels() { compare -metric AE "$1" "$2" null: 2>&1 >/dev/null || true; }
crop() { convert "$1" -crop "$2" +repage "$3"; }

# The panel area lies between the menu bars; the instruments' boxes of page 5 in its
# fractions: the attitude indicator at x 0.414 .. 0.707 in the upper half, the turn
# coordinator at x 0.121 .. 0.414 in the lower half; both above the banner.
W="${AREA%%x*}"
H="${AREA#*x}"
H="${H%%+*}"
ATT="$((W * 293 / 1000))x$((H * 4 / 10))+$((W * 414 / 1000))+$((H / 20))"
TURN="$((W * 293 / 1000))x$((H * 3 / 10))+$((W * 121 / 1000))+$((H * 52 / 100))"
INSTRUMENTS="ATT TURN"

# The screen as $1 once both instruments look alike in three grabs over a second (they have
# come to rest; elsewhere the page has a running clock). A loaded machine can draw a frame in
# more than 0.3 s, so two grabs that close may both show one frame of a needle still moving.
settled() {
  grab_screen "$AREA" "$WORK/a.png"
  sleep 0.3
  grab_screen "$AREA" "$WORK/b.png"
  sleep 0.7
  grab_screen "$AREA" "$1"
  local part earlier
  for part in $INSTRUMENTS; do
    crop "$1" "${!part}" "$WORK/c2.png"
    for earlier in a b; do
      crop "$WORK/$earlier.png" "${!part}" "$WORK/c1.png"
      [ "$(diff_pixels "$WORK/c1.png" "$WORK/c2.png")" = 0 ] || return 1
    done
  done
}
shot() { wait_for "$HANG_GUARD" settled "$1" || fail "the instruments do not come to rest for $1"; }
# Whether instrument $1 differs between the screens $2 and $3.
differs() {
  crop "$2" "${!1}" "$WORK/c1.png"
  crop "$3" "${!1}" "$WORK/c2.png"
  [ "$(diff_pixels "$WORK/c1.png" "$WORK/c2.png")" != 0 ]
}
# Waits until the attitude indicator differs from its look on screen $1.
attitude_changes() {
  changed() { grab_screen "$AREA" "$WORK/now.png" && differs ATT "$1" "$WORK/now.png"; }
  wait_for "$HANG_GUARD" changed "$1"
}

# Page 5 of the default layout holds both instruments: five steps from page 0. The key events
# are taken in order.
grab_screen "$AREA" "$WORK/page0.png"
for _ in 1 2 3 4 5; do xdotool key --window "$WIN" F8 2>/dev/null; done
attitude_changes "$WORK/page0.png" || fail "F8 did not leave page 0"
shot "$WORK/right.png"
cp "$WORK/right.png" "$OUT/sensorbox-right.png"

echo "attitude 0 0 0" >&4
attitude_changes "$WORK/right.png" || fail "the attitude indicator did not follow the box to level flight"
shot "$WORK/level.png"
cp "$WORK/level.png" "$OUT/sensorbox-level.png"
echo "attitude 0 20 3" >&4
attitude_changes "$WORK/level.png" || fail "the attitude indicator did not follow the box back to the bank"
shot "$WORK/right2.png"

for part in $INSTRUMENTS; do
  differs "$part" "$WORK/right.png" "$WORK/level.png" || fail "$part: the bank and level flight look alike"
  differs "$part" "$WORK/right.png" "$WORK/right2.png" && fail "$part: the same bank twice looks different"
done

# F9 opens the box's installation calibration over the whole screen; its Cancel (lower left,
# x 0.02 .. 0.32, y 0.89 .. 0.98 of the screen) reverts what it changed and ends it: the page
# comes back with the attitude indicator as it was.
# The wait is for the dialog over the attitude indicator, not for any change: a hint banner
# or the clock may change the page first.
xdotool key --window "$WIN" F9 2>/dev/null
attitude_changes "$WORK/right2.png" || fail "F9 showed no calibration dialog"
wait_screen_settled "$AREA" "$WORK/calibration.png"
cp "$WORK/calibration.png" "$OUT/sensorbox-calibration.png"
differs ATT "$WORK/right2.png" "$WORK/calibration.png" || fail "the calibration dialog does not cover the page"
# The tap goes to Cancel's left end: the "connected" banner may still lie over its middle, and a
# banner takes the taps on it.
xdotool mousemove --window "$WIN" "$((W * 4 / 100))" "$((H * 95 / 100))" click 1 2>/dev/null
attitude_as_before() { grab_screen "$AREA" "$WORK/now.png" && ! differs ATT "$WORK/right2.png" "$WORK/now.png"; }
wait_for "$HANG_GUARD" attitude_as_before ||
  fail "after the calibration's Cancel the attitude indicator did not come back as before"
shot "$WORK/after-calibration.png"
differs ATT "$WORK/right2.png" "$WORK/after-calibration.png" &&
  fail "after the calibration's Cancel the attitude indicator is not as before"

# The box stops: after 2 s of silence the banner turns red. The banner is translucent: the
# program's own screenshot (Insert) shows it.
stop_box
BOX_PID=""
SHOTS=0
# A screenshot of the program's own (the banner is translucent) with the banner red.
red_banner() {
  SHOTS=$((SHOTS + 1))
  local file="$WORK/Screenshots/$SHOTS.png" r g b
  xdotool key --window "$WIN" Insert 2>/dev/null
  wait_for "$HANG_GUARD" screenshot_complete "$file" || fail "no screenshot written"
  read -r r g b <<<"$(pixel "$file" "$((W / 2))" "$((H - H / 13))")"
  [ "$r" -ge 150 ] && [ "$g" -le 90 ] && [ "$b" -le 90 ]
}
wait_for "$HANG_GUARD" red_banner || fail "no red banner after the box stopped"
cp "$WORK/Screenshots/$SHOTS.png" "$OUT/sensorbox-stopped.png"

close_program
grep -q "sensorFusion: 1" "$WORK/app.out" || fail "the program did not take the box as its flight state"
echo "sensorbox: the instruments follow the box; its silence shows the red banner"
