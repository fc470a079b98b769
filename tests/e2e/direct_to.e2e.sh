#!/usr/bin/env bash
# Direct-to and the Zavude autopilot in the real program: the Zavude link is sensor 1 (kept by
# "Use Last Settings"), its unit the fake unit (fake_zavude_unit) on the unit's own port 9876,
# which holds its place 3 NM before the VOR XXA on a track of 045° that passes over XXB, 6 NM
# further on (the "directto" chart package of chartpkg). Until the autopilot is enabled (F9,
# "Enable") the unit receives only the no-guidance sentence, and so it does without a leg.
# The unit's record is kept as direct_to_e2e_unit.txt beside the tests, the screenshots as
# direct_to_e2e_*.png. The program and the unit share a network namespace with only the loopback
# device (skipped where none can be made, or when port 9876 is taken). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

UNIT="${VELTRIN_E2E_HELPERS:-$BIN_DIR/../tests/e2e}/fake_zavude_unit"
CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$UNIT" ] || fail "no fake Zavude unit at $UNIT"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
OUT="$BIN_DIR/../tests"
AREA=1280x800+0+0
NO_GUIDANCE='$GPRMB,V,,,---,,,,,,,,,V*4b'
# The two VORs of the package, as their element files place them.
XXA="49.7000 8.6000"
XXB="49.7707 8.7094"

# The program and the unit run in a network namespace of their own, with only the loopback
# device: the link tries the unit's wireless address 192.168.4.1 before 127.0.0.1, and a network
# that answers there would keep it from ever trying the loopback.
if ! unshare -n true 2>/dev/null; then
  echo "SKIP: a private network namespace (unshare -n, as root) is needed for the unit's fixed addresses"
  exit 77
fi

# Starts the program ($WORK/veltrin 1280 800) with the unit beside it in their namespace; the
# unit holds its place and takes its commands from fd 6 (their end ends it).
start_program_and_unit() {
  rm -f "$WORK/unit.in" "$WORK/unit.txt" "$WORK/unit.out"
  mkfifo "$WORK/unit.in"
  # shellcheck disable=SC2016,SC2086
  (cd "$WORK" && exec unshare -n bash -c 'ip link set lo up || exit 1
    "$0" "$@" <unit.in >unit.out 2>&1 &
    exec ./veltrin 1280 800 6>&-' "$UNIT" "$WORK/unit.txt" $XXA $XXB 0) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  exec 6<>"$WORK/unit.in"
  unit_listens() {
    grep -q '^listening$' "$WORK/unit.out" 2>/dev/null && return 0
    if grep -q '^port taken$' "$WORK/unit.out" 2>/dev/null; then
      echo "SKIP: the Zavude unit's port 9876 is taken"
      exit 77
    fi
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before the unit listened: $(cat "$WORK/unit.out" 2>/dev/null)"
    false
  }
  wait_for "$HANG_GUARD" unit_listens || fail "the fake unit does not listen: $(cat "$WORK/unit.out" 2>/dev/null)"
}
unit_says() { echo "$*" >&6; }

# The lines the unit has received; unit_got waits for a line holding the text $1 after line $2
# (default 0) of the record.
unit_lines() { [ -f "$WORK/unit.txt" ] && wc -l <"$WORK/unit.txt" || echo 0; }
unit_got() {
  got() { tail -n +"$((${2:-0} + 1))" "$WORK/unit.txt" 2>/dev/null | grep -q -F -- "$1"; }
  wait_for "$HANG_GUARD" got "$1" "${2:-0}"
}
# Whether the unit received nothing but the no-guidance sentence after line $1.
unit_got_only_no_guidance() {
  ! tail -n +"$(($1 + 1))" "$WORK/unit.txt" | grep -v -F -x -- "$NO_GUIDANCE" | grep -q .
}

copy_program
start_xvfb
write_storage_locations

# The first start writes the default settings; the chart package comes after it (with chart
# data the planning mode of a first start opens its location dialog).
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
close_program
CHART_DATA="$WORK/.Veltrin/ChartData"
mkdir -p "$CHART_DATA"
"$CHARTPKG" build "$HERE/../fixtures/charts/directto" "$CHART_DATA" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"

set_sensor1 3 "FactoryName = Zavude Autopilot + Sensors"
start_program_and_unit
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: Zavude Autopilot + Sensors' "$WORK/app.out" || fail "sensor 1 is not the Zavude link"
wait_for "$HANG_GUARD" grep -q '^connected$' "$WORK/unit.out" || fail "the program did not connect to the unit"
unit_got "$NO_GUIDANCE" || fail "the unit got no no-guidance sentence"

# F9 asks "Enable or disable autopilot?"; Return takes the focused "Enable". Without a leg the
# unit still gets the no-guidance sentence only.
grab_screen "$AREA" "$WORK/before-f9.png"
xdotool key --window "$WIN" F9 2>/dev/null
wait_screen_change "$AREA" "$WORK/before-f9.png" || fail "F9 opened no autopilot dialog"
wait_screen_settled "$AREA" "$WORK/autopilot-dialog.png"
cp "$WORK/autopilot-dialog.png" "$OUT/direct_to_e2e_autopilot_dialog.png"
xdotool key --window "$WIN" Return 2>/dev/null
wait_screen_change "$AREA" "$WORK/autopilot-dialog.png" || fail "Return did not close the autopilot dialog"
ENABLED_AT="$(unit_lines)"
unit_got "$NO_GUIDANCE" "$ENABLED_AT" || fail "the unit got nothing after the autopilot was enabled"
unit_got_only_no_guidance 0 || fail "the unit got guidance without a leg: $(grep -v -F -x -- "$NO_GUIDANCE" "$WORK/unit.txt" | head -3)"

close_program
exec 6>&-
cp "$WORK/unit.txt" "$OUT/direct_to_e2e_unit.txt"
echo "direct_to e2e: the Zavude unit gets the no-guidance sentence without a leg, also once enabled OK"
