#!/usr/bin/env bash
# Hostile settings files: the real program starts within the usual time, says in its log what it
# did, and keeps every file it could not read as ".bak". $1 is the program directory.
# - Counts of 2147483647 ("PanelCount", a panel's "Page", "ForwarderCount", "aircraftCount"):
#   capped, one line each, and the frame loop runs. Odd values of a profile (Vso 55.5, Vne abc,
#   glide ratio nan) are read, the glide ratio as not given with a line; the file stays in use.
# - Random bytes in "data/aircrafts.ini", a first launch beyond 64 bits in "data/rateMe.ini", a
#   truncated "data/calibration.ini" under the program's own attitude estimation and a folder
#   in place of the log file a log-file sensor replays: each said, each kept, and the damaged
#   calibration is not written over when the program ends; so are a calibration of printable
#   garbage, one whose angles were written by hand in another form and one with a gyro bias of
#   1e308 (no gyro measures that).
# - A storage location whose folder is gone (an unplugged card): the storage dialog again, with
#   its message and the settings kept as "data/data.ini.bak".
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

LOG="$WORK/.Veltrin/Logs/log.txt"
copy_program
start_xvfb 800x480
write_storage_locations

start_program() {
  (cd "$WORK" && exec ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
}
said() { grep -qF "$1" "$LOG" || fail "the log does not say: $1"; }
kept() { cmp -s "$1" "$WORK/data/$2.bak" || fail "data/$2.bak is not the file that could not be read"; }

# The first start writes the default settings.
start_program
close_program
config="$WORK/data/config.ini"
[ -s "$config" ] || fail "no data/config.ini after the first start"
cp "$config" "$WORK/config.default"

# --- Counts from the files: capped with one line each, and the frame loop runs.
awk '/^\[/ { section = $0 }
     /^PanelCount = / { $0 = "PanelCount = 2147483647" }
     /^ForwarderCount = / { $0 = "ForwarderCount = 2147483647" }
     section == "[P0]" && /^Page = / { $0 = "Page = 2147483647" }
     { print }' "$WORK/config.default" >"$config"
sed -i -e 's/^aircraftCount = .*/aircraftCount = 2147483647/' -e 's/^Vso = .*/Vso = 55.5/' \
  -e 's/^Vne = .*/Vne = abc/' -e 's/^inverseGlideRatio = .*/inverseGlideRatio = nan/' \
  "$WORK/data/aircrafts.ini"
start_program
close_program
said 'data/config.ini: "PanelCount" = 2147483647 is more than 1000; 1000 is used'
said 'data/config.ini: [P0] "Page" = 2147483647 is more than 999; 999 is used'
said 'data/config.ini: "ForwarderCount" = 2147483647 is more than 64; 64 is used'
said "$WORK/data/aircrafts.ini: \"aircraftCount\" = 2147483647 is more than 1000; 1000 is used"
said 'data/aircrafts.ini: [A0] "inverseGlideRatio" = nan is no number; read as -1 (not given)'
[ ! -e "$WORK/data/aircrafts.ini.bak" ] || fail "a profile's odd values set data/aircrafts.ini aside"

# --- Damaged files. Sensor 1 is the program's own attitude estimation, sensor 2 replays
# "flight.dat" from the log folder.
cp "$WORK/config.default" "$config"
sed -i -e 's/^SensorCount = .*/SensorCount = 3/' -e 's/^D\([0-8]\|14\) = .*/D\1 = 1/' "$config"
cat >>"$config" <<'INI'

[S1]
FactoryIndex = 0
configMode = INTERNAL_AHRS
autoCalibRecoveryTime = 36000

[S2]
FactoryIndex = 1
fileName = flight.dat
level = GOOD
INI
mkdir "$WORK/.Veltrin/Logs/flight.dat"
head -c 3000 /dev/urandom >"$WORK/aircrafts.random"
cp "$WORK/aircrafts.random" "$WORK/data/aircrafts.ini"
printf 'firstLaunchUnixTime = -99999999999999999999\nlaunchTimes = 7\n' >"$WORK/rateMe.damaged"
cp "$WORK/rateMe.damaged" "$WORK/data/rateMe.ini"
printf 'AccLenBias = 0.05\nGyroBias.X = 0.001\nPitch = 2\nRoll = -1.5\nYa' >"$WORK/calibration.truncated"
cp "$WORK/calibration.truncated" "$WORK/data/calibration.ini"

started=$SECONDS
start_program
wait_for_output "Creating Fusion Thread"
# The fusion's start asks for a gyro calibration; Cancel (red, left) uncovers the banners.
cancel_shown() {
  grab_screen 800x480+0+0 "$WORK/screen.png" && [ "$(pixel "$WORK/screen.png" 232 296)" = "248 44 27" ]
}
wait_for "$HANG_GUARD" cancel_shown || fail "the calibration question did not show"
xdotool mousemove --window "$WIN" 232 296 click 1
wait_screen_change 800x480+0+0 "$WORK/screen.png" || fail "Cancel did not close the question"
# The red banner above the 2D map's compass holds the calibration's and the aircraft's lines.
# The banner is translucent: what it shows through (the 3D view's ground) tints it, so only its
# red is checked, somewhere over the lower left of the map, once the frames after the question
# are drawn. Each line lasts 20 s from when it was set, after the start: a start so slow (a
# loaded machine) that the first picture came later may have seen them go.
red=0
banner_red() {
  grab_screen 800x480+0+0 "$1" || return 1
  red="$(convert "$1" -crop 400x200+0+280 \
    -fx '(r>0.7 && g<0.24 && b<0.24) ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:)"
  [ "$red" -ge 200 ]
}
first=$((SECONDS - started))
if ! wait_for 20 banner_red "$BIN_DIR/../tests/hostile_files_e2e_banner.png"; then
  [ "$first" -ge 19 ] || fail "no red banner after the damaged files ($red red pixels)"
  echo "banner not checked: the first picture came $first s after the start"
fi
close_program
said "$WORK/data/aircrafts.ini is damaged (no number of profiles in it); the default aircraft is used; the file is kept as $WORK/data/aircrafts.ini.bak"
said "$WORK/data/rateMe.ini holds firstLaunchUnixTime = -99999999999999999999; it is kept as $WORK/data/rateMe.ini.bak and rebuilt"
said "The calibration file $WORK/data/calibration.ini is truncated; the sensors run uncalibrated until the next calibration; it is kept as $WORK/data/calibration.ini.bak"
said "ERROR: File $WORK/.Veltrin/Logs/flight.dat is a folder, not a log file."
kept "$WORK/aircrafts.random" aircrafts.ini
kept "$WORK/rateMe.damaged" rateMe.ini
kept "$WORK/calibration.truncated" calibration.ini
cmp -s "$WORK/calibration.truncated" "$WORK/data/calibration.ini" \
  || fail "the damaged data/calibration.ini was written over"
grep -q '^launchTimes = 1$' "$WORK/data/rateMe.ini" || fail "data/rateMe.ini was not rebuilt"

# --- Printable damage to the calibration: random bytes as base64 text, angles written by hand
# as "Pitch: 12.5", and a bias no gyro has. Each is said in the log and in the banner, kept as
# ".bak" and not written over when the program ends.
# Only the own attitude estimation now: no other file to complain about.
cp "$WORK/config.default" "$config"
sed -i -e 's/^SensorCount = .*/SensorCount = 2/' -e 's/^D\([0-8]\|14\) = .*/D\1 = 1/' "$config"
cat >>"$config" <<'INI'

[S1]
FactoryIndex = 0
configMode = INTERNAL_AHRS
autoCalibRecoveryTime = 36000
INI
head -c 300 /dev/urandom | base64 >"$WORK/calibration.garbage"
printf 'AccLenBias = 0.0\nGyroBias.X = 0.0\nGyroBias.Y = 0.0\nGyroBias.Z = 0.0\nPitch: 12.5\nRoll: -1.5\n' \
  >"$WORK/calibration.edited"
printf 'AccLenBias = 0.0\nGyroBias.X = 0.0\nGyroBias.Y = 0.0\nGyroBias.Z = 1e308\n' \
  >"$WORK/calibration.hostile"
for damage in garbage edited hostile; do
  rm -f "$WORK/data/calibration.ini.bak"
  cp "$WORK/calibration.$damage" "$WORK/data/calibration.ini"
  : >"$LOG"
  started=$SECONDS
  start_program
  wait_for_output "Creating Fusion Thread"
  wait_for 30 cancel_shown || fail "the calibration question did not show ($damage)"
  xdotool mousemove --window "$WIN" 232 296 click 1
  wait_screen_change 800x480+0+0 "$WORK/screen.png" 10 || fail "Cancel did not close the question"
  # The banner's red as above; its line lasts 20 s from the start.
  first=$((SECONDS - started))
  if ! wait_for 20 banner_red "$BIN_DIR/../tests/hostile_files_e2e_calibration_$damage.png"; then
    [ "$first" -ge 19 ] || fail "no red banner for the $damage calibration ($red red pixels)"
    echo "banner not checked ($damage): the first picture came $first s after the start"
  fi
  close_program
  case $damage in
    hostile) what='has "GyroBias.Z" = 1e308, no value from -12.5664 to 12.5664' ;;
    *) what='has a line that is no "key = value"' ;;
  esac
  said "The calibration file $WORK/data/calibration.ini $what"
  kept "$WORK/calibration.$damage" calibration.ini
  cmp -s "$WORK/calibration.$damage" "$WORK/data/calibration.ini" \
    || fail "the $damage data/calibration.ini was written over"
done

# --- An unplugged card: the storage dialog comes back with its message.
cp "$WORK/data/data.ini" "$WORK/data.before"
sed -i "s|^Logs = .*|Logs = $WORK/card/|" "$WORK/data/data.ini"
cp "$WORK/data/data.ini" "$WORK/data.unplugged"
(cd "$WORK" && exec ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
APP_PID=$!
wait_for_output "name no usable location: names $WORK/card/ for Logs, which is not there"
find_window '^Veltrin$'
kept "$WORK/data.unplugged" data.ini
[ -e "$WORK/card" ] && fail "the missing storage folder was made"
# Closing the window answers nothing: the settings stay as they were, and the next start asks
# again.
"$WORK/wm_delete_window" "$WIN"
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_for "$HANG_GUARD" ended || fail "the program did not end after the window was closed"
wait "$APP_PID" || true
APP_PID=""
cmp -s "$WORK/data.unplugged" "$WORK/data/data.ini" || fail "data/data.ini changed without a choice"

echo "hostile files e2e: counts capped, damaged files said and kept, unplugged storage asked again"
