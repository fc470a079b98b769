#!/usr/bin/env bash
# The real program's first start, where no sensor is set up: the chooser's "Flight Planning
# Mode" gives the position simulation, and while no place is chosen every record it serves is
# a placeholder, filled by no source. On the dial page of the default layout (page 5,
# landscape) the data fields that read a sensor show "n/A" as the field without a flight-plan
# leg does, while the clock field shows the time, and every dial shows the red "n/A" flag over
# its face. With the null sensor in use F9 says that the sensor does not support calibration.
# The page is kept as no-sensor-page5.png, the box as no-sensor-f9.png, in the build's tests folder
# (or VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
copy_program
start_xvfb
write_storage_locations
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: Position Simulation' "$WORK/app.out" || fail "the position simulation is not sensor 1"
! grep -q '^Sensor 2: ' "$WORK/app.out" || fail "a second sensor is set up"

# The pages before the dial page hold maps, which never hold still: each F8 waits for a
# change only, and the dial page is taken once it is fully drawn.
to_page 5
PAGE="$WORK/page5.png"
wait_page_drawn "$PAGE"
cp "$PAGE" "$OUT/no-sensor-page5.png"

field_value_crop "$PAGE" 0.17698 0.25928 "$WORK/bearing.png"
field_value_crop "$PAGE" 0.67079 0.75309 "$WORK/utc.png"
d="$(pixels_differing "$WORK/bearing.png" "$WORK/utc.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -gt 60 ] || fail "the clock field reads like \"n/A\" ($d pixels differ)"
for field in "Track 0.0946782 0.17698" "GS 0.25928 0.34158" "#Sats 0.75309 0.83540" "P.Alt 0.83540 0.91770"; do
  read -r name sy ty <<<"$field"
  field_value_crop "$PAGE" "$sy" "$ty" "$WORK/field.png"
  d="$(pixels_differing "$WORK/bearing.png" "$WORK/field.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 30 ] || fail "the $name field does not read \"n/A\" ($d pixels differ)"
done

for entry in "speed 0.121 0 0.414 0.494667" "attitude 0.414 0 0.707 0.494667" \
  "altimeter 0.707 0 1 0.494667" "turn 0.121 0.494667 0.414 1" \
  "compass 0.414 0.494667 0.707 1" "vertical-speed 0.707 0.494667 1 1"; do
  read -r name sx sy tx ty <<<"$entry"
  red="$(dial_flag_red "$PAGE" "$sx" "$sy" "$tx" "$ty")"
  [ "$red" -gt 30 ] || fail "the $name dial shows no red \"n/A\" ($red red pixels)"
done

close_program

# The null sensor in use: sensor 1 becomes a forwarded-data link that nothing feeds and that
# serves no record kind, so every record, the attitude included, comes from the null sensor and
# no sensor calibrates. F9 says so in a box ("The sensor currently in use does not support
# calibration.", kept as no-sensor-f9.png) over the middle of the page (x 285 .. 995, y 345 ..
# 455 at 1280 x 800); its OK (x 470 .. 810, y 400 .. 447) closes it.
set_sensor1 2 "$(printf 'FactoryName = UDP (forwarded data)\nipv6 = 0\nbindPort = %s\nbufferSize = 1048576\ntimeOut = 500' "$(free_udp_port)")"
sed -i 's/^D\([0-9]*\) = .*/D\1 = 0/' "$WORK/data/config.ini"
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: UDPSensor' "$WORK/app.out" || fail "sensor 1 is not the forwarded-data link"
BOX_AREA=710x110+285+345
wait_screen_settled "$BOX_AREA" "$WORK/null-page0.png"
xdotool key --window "$WIN" F9 2>/dev/null
wait_screen_change "$BOX_AREA" "$WORK/null-page0.png" || fail "F9 showed nothing"
wait_screen_settled "$BOX_AREA" "$WORK/null-box.png"
grab_screen "$AREA" "$OUT/no-sensor-f9.png"
xdotool mousemove --window "$WIN" 640 423 click 1 2>/dev/null
box_gone() {
  grab_screen "$BOX_AREA" "$WORK/null-after.png"
  local d
  d="$(pixels_differing "$WORK/null-page0.png" "$WORK/null-after.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 30 ]
}
wait_for "$HANG_GUARD" box_gone || fail "OK did not close the box"
close_program
echo "no_sensor: without a sensor the data fields read n/A and every dial is flagged; F9 says the null sensor does not calibrate"
