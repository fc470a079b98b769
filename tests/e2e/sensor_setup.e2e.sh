#!/usr/bin/env bash
# The sensor profile chooser of the real program: a fresh start shows it (a PNG of it is kept
# beside the tests), the "Flight Planning Mode" tile sets the position simulation up as sensor 1
# and saves it, and the next start offers "Use Last Settings", which leaves "data/config.ini" as
# it was; closing the window in the chooser ends the program normally. $1 is the program
# directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

copy_program
start_xvfb 800x480
# The storage locations are known, as after the one-time dialog: all in the program directory.
write_storage_locations
CONFIG="$WORK/data/config.ini"

start_program() {
  (cd "$WORK" && exec ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin'
}
chooser_drawn() {
  grep -q 'Sensor profile chooser shown' "$WORK/app.out" 2>/dev/null || return 1
  grab_screen 800x480+0+0 "$WORK/chooser.png" || return 1
  # The chooser's grey, between the heading and the first row of tiles.
  [ "$(pixel "$WORK/chooser.png" 400 4)" = "128 128 128" ]
}

# A fresh start: the chooser without "Use Last Settings".
start_program
wait_for "$HANG_GUARD" chooser_drawn || fail "a fresh start shows no sensor profile chooser"
grep -q 'Sensor profile chooser shown$' "$WORK/app.out" || fail "a fresh set-up offers Use Last Settings"
cp "$WORK/chooser.png" "$BIN_DIR/../tests/sensor_setup_e2e_chooser.png"
pass_sensor_chooser
grep -q '^Sensor 1: Position Simulation' "$WORK/app.out" || fail "the position simulation is not sensor 1"
close_program

value() { awk -v s="[$1]" -v k="$2" '$0 == s { in_s = 1; next } /^\[/ { in_s = 0 }
  in_s && $1 == k { sub(/^[^=]*= ?/, ""); print; exit }' "$CONFIG"; }
[ "$(awk -F' = ' '$1 == "SensorCount" { print $2; exit }' "$CONFIG")" = 2 ] || fail "SensorCount is not 2"
[ "$(value S1 FactoryIndex)" = 7 ] || fail "S1 FactoryIndex is $(value S1 FactoryIndex), not 7"
# The settings file escapes blanks.
[ "$(value S1 FactoryName)" = 'Position\ Simulation' ] || fail "S1 FactoryName is $(value S1 FactoryName)"
cp "$CONFIG" "$WORK/config.first"

# The next start offers the last settings; taking them changes nothing.
start_program
pass_sensor_chooser
grep -q 'Sensor profile chooser shown, Use Last Settings offered' "$WORK/app.out" ||
  fail "the second start does not offer Use Last Settings"
grep -q '^Sensor 1: Position Simulation' "$WORK/app.out" || fail "the last settings were not used"
close_program
cmp -s "$CONFIG" "$WORK/config.first" || fail "Use Last Settings changed data/config.ini"

# A window closed in the chooser ends the program normally, the settings untouched.
start_program
wait_for "$HANG_GUARD" chooser_drawn || fail "the third start shows no sensor profile chooser"
close_program
cmp -s "$CONFIG" "$WORK/config.first" || fail "closing the chooser changed data/config.ini"
echo "sensor set-up e2e: chooser shown, flight planning mode stored, last settings kept OK"
