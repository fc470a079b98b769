#!/usr/bin/env bash
# The real program with the flight-state sensor on the program's own attitude estimation
# ("INTERNAL_AHRS") on the desktop, which has no inertial sensors: it starts and draws without
# a hang, ends with status 0 within 5 s of its window closing, and keeps the values of
# "data/calibration.ini". $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

copy_program
start_xvfb 800x480
write_storage_locations

start_program() {
  (cd "$WORK" && exec ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
  pass_sensor_chooser
}

# The first start writes the default settings; then sensor 1 is the flight-state sensor in
# "INTERNAL_AHRS" serving position, attitude, heading, speeds, turn rate and the raw records.
start_program
close_program
config="$WORK/data/config.ini"
[ -s "$config" ] || fail "no data/config.ini after the first start"
sed -i -e 's/^SensorCount = .*/SensorCount = 2/' \
  -e 's/^D\([0-8]\|14\) = .*/D\1 = 1/' "$config"
cat >>"$config" <<'INI'

[S1]
FactoryIndex = 0
configMode = INTERNAL_AHRS
lmodeSelected = 0
timeout = 2000
slerpPerSecond = 0.7
RollContribution = 0.25
FallbackSpeed = 120
AccSigma = 0.33
MagSigma = 0.33
AngularSigma = 1.5
UseGPSFilter = 1
MaxAcc = 1.0
gpsK = 1.0
autoCalibFactor = 0.4
restAccThreshhold = 0.1
restGyrThreshhold = 0.24
autoCalibRecoveryTime = 36000
INI
calibration="$WORK/data/calibration.ini"
printf 'AccLenBias = 0.05\nGyroBias.X = 0.001\nGyroBias.Y = -0.002\nGyroBias.Z = 0.0005\nPitch = 2\nRoll = -1.5\nYaw = 3\nmagCount = 2\nmag[0].X = 10\nmag[0].Y = 20\nmag[0].Z = 30\nmag[1].X = 40\nmag[1].Y = 50\nmag[1].Z = 60\n' >"$calibration"
cp "$calibration" "$WORK/calibration.before"

start_program
wait_for_output "Creating Fusion Thread"
wait_for_output "SocketMain start"
# The loop keeps drawing while the fusion runs: the caption's frame count moves.
frames_counted() {
  caption="$(xdotool getwindowname "$WIN")"
  fps="${caption##*FPS:}"
  [[ "$fps" =~ ^[0-9]+$ ]] && [ "$fps" -ge 1 ]
}
wait_for "$HANG_GUARD" frames_counted || fail "no frames with the fusion running: $caption"

"$WORK/wm_delete_window" "$WIN"
closed_at=$SECONDS
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_for "$HANG_GUARD" ended || fail "the program still ran $HANG_GUARD s after its window closed"
set +e; wait "$APP_PID"; status=$?; set -e
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "ended $((SECONDS - closed_at)) s after the close"
grep -q "joinSensorThread called" "$WORK/app.out" || fail "the fusion thread was not joined"

# The engine writes the calibration back as it read it (the magnetometer samples it kept).
value() { sed -n "s/^$1 = //p" "$calibration"; }
for key in AccLenBias GyroBias.X GyroBias.Y GyroBias.Z Pitch Roll Yaw; do
  want="$(sed -n "s/^$key = //p" "$WORK/calibration.before")"
  [ "$(value "$key")" = "$want" ] || fail "$key is $(value "$key"), was $want"
done
echo "PASS"
