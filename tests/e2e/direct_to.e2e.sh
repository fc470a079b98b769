#!/usr/bin/env bash
# Direct-to and the Zavude autopilot in the real program: the Zavude link is sensor 1 (kept by
# "Use Last Settings"), its unit the fake unit (fake_zavude_unit) on the unit's own port 9876,
# which holds its place 3 NM before the VOR XXA on a track of 045° that passes over XXB, 6 NM
# further on (the "directto" chart package of chartpkg). Until the autopilot is enabled (F9,
# "Enable") the unit receives only the no-guidance sentence, and so it does without a leg.
# Then, on page 3, a long press on each VOR and "Insert Fix" make the plan XXA, XXB: the course
# line shows between them; on page 5 BEARING, DISTANCE and ETE leave "n/A" and the compass shows
# the magenta leg pointer at the bearing; the unit gets guidance (GPRMB) to XXA with the
# altitude sentence (ALT), and once past XXA guidance to XXB.
# The unit's record is kept as direct_to_e2e_unit.txt beside the tests, the screenshots as
# direct_to_e2e_*.png. The program and the unit share a network namespace with only the loopback
# device (skipped where none can be made, or when port 9876 is taken). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

UNIT="${VELTRIN_E2E_HELPERS:-$BIN_DIR/../tests/e2e}/fake_zavude_unit"
CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$UNIT" ] || fail "no fake Zavude unit at $UNIT"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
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
start_xvfb 1280x800 file-socket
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
# The aircraft's nose runs along its track, over both VORs, and would hide the course line
# between them: the maps draw none here.
awk '/^\[/ { map = 0 } map && /^drawNose = / { next } { print }
  /^FactoryName = 2D-Map$/ { map = 1; print "drawNose = 0" }' "$WORK/data/config.ini" >"$WORK/config.new"
mv "$WORK/config.new" "$WORK/data/config.ini"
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

shot_failed() { cp "$WORK/shot.png" "$OUT/direct_to_e2e_failed.png" 2>/dev/null || true; fail "$@"; }
prev_page() {
  xdotool key --window "$WIN" F7 2>/dev/null
  wait_screen_change "$AREA" "$1" || fail "F7 did not change the page"
  wait_screen_settled "$AREA" "$2"
}

# Page 5 without a leg: BEARING, DISTANCE and ETE read "n/A" alike; their crops are the
# references the fields must leave once a leg is flown.
grab_screen "$AREA" "$WORK/page0.png"
for page in 1 2 3 4 5; do next_page "$WORK/page$((page - 1)).png" "$WORK/page$page.png"; done
cp "$WORK/page5.png" "$OUT/direct_to_e2e_page5_no_leg.png"
FIELDS=("BEARING 0.17698 0.25928" "DISTANCE 0.42389 0.50619" "ETE 0.50619 0.58849")
for field in "${FIELDS[@]}"; do
  read -r name sy ty <<<"$field"
  field_value_crop "$WORK/page5.png" "$sy" "$ty" "$WORK/na-$name.png"
  d="$(pixels_differing "$WORK/na-BEARING.png" "$WORK/na-$name.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 30 ] || fail "without a leg $name does not read like BEARING's \"n/A\" ($d pixels differ)"
done
prev_page "$WORK/page5.png" "$WORK/page4.png"
prev_page "$WORK/page4.png" "$WORK/page3.png"
cp "$WORK/page3.png" "$OUT/direct_to_e2e_map_no_leg.png"

# Page 3's map, north up, centred on the aircraft (see map_traffic.e2e.sh): 1280 x 750 with its
# centre at (640, 375), 800 px span 0.75 degrees of latitude. The aircraft holds its place 3 NM
# before XXA on 225° from it, placed by the unit's own flat step.
read -r LAT0 LON0 <<<"$(awk -v lat="${XXA% *}" -v lon="${XXA#* }" 'BEGIN { pi = 3.14159265358979
  t = 225 * pi / 180; d = 3 * cos(t) / 60; lon += 3 * sin(t) / (60 * cos((lat + d / 2) * pi / 180))
  printf "%.9f %.9f\n", lat + d, lon }')"
project() {
  awk -v lat0="$LAT0" -v lon0="$LON0" -v lat="$1" -v lon="$2" 'BEGIN {
    py = 800 / 0.75; px = py * cos(lat0 * 3.14159265358979 / 180)
    printf "%d %d\n", 640 + (lon - lon0) * px + 0.5, 375 - (lat - lat0) * py + 0.5 }'
}
# shellcheck disable=SC2086
read -r AX AY <<<"$(project $XXA)"
# shellcheck disable=SC2086
read -r BX BY <<<"$(project $XXB)"

# The long-press window (the middle square of the screen, 240 .. 1040) lists the pressed
# position first and the VOR below it; each element row ends in "Insert Fix", direct-to and
# "Info" buttons of 0.158 of the row each after the texts' 0.525. With one element under the
# press the window shrinks about the screen's middle to two rows of equal height; at 1280 x 800
# the element row spans about y 370 .. 495.
MENU_AREA=300x80+300+420
INSERT_X=$((250 + 780 * 604 / 1000))
INSERT_Y=460
# long_press_insert <x> <y> <name>: holds the press until the window shows, then "Insert Fix".
long_press_insert() {
  grab_screen "$MENU_AREA" "$WORK/menu-before.png"
  xdotool mousemove --window "$WIN" "$1" "$2" mousedown 1
  wait_screen_change "$MENU_AREA" "$WORK/menu-before.png" || { xdotool mouseup 1; fail "a long press on $3 opened no window"; }
  xdotool mouseup 1
  wait_screen_settled "$AREA" "$WORK/menu-$3.png"
  cp "$WORK/menu-$3.png" "$OUT/direct_to_e2e_long_press_$3.png"
  grab_screen "$MENU_AREA" "$WORK/menu-open.png"
  xdotool mousemove --window "$WIN" "$INSERT_X" "$INSERT_Y" click 1
  wait_screen_change "$MENU_AREA" "$WORK/menu-open.png" || fail "\"Insert Fix\" for $3 did not close the window"
  wait_screen_settled "$AREA" "$WORK/inserted-$3.png"
}
long_press_insert "$AX" "$AY" XXA
long_press_insert "$BX" "$BY" XXB
cp "$WORK/inserted-XXB.png" "$OUT/direct_to_e2e_map_legs.png"
# The course line: between the two VORs the map now shows the leg where it showed none.
MX=$(((AX + BX) / 2)) MY=$(((AY + BY) / 2))
convert "$WORK/page3.png" -crop "24x24+$((MX - 12))+$((MY - 12))" +repage "$WORK/mid-before.png"
convert "$WORK/inserted-XXB.png" -crop "24x24+$((MX - 12))+$((MY - 12))" +repage "$WORK/mid-after.png"
d="$(pixels_differing "$WORK/mid-before.png" "$WORK/mid-after.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 40 ] || fail "no course line between XXA and XXB ($d pixels changed at ($MX, $MY), now $(pixel "$WORK/inserted-XXB.png" "$MX" "$MY"))"

# Page 5 with the leg and some speed: the fields leave "n/A", the compass shows the magenta
# pointer at the bearing, 045° as the heading: straight up on the heading-up card.
unit_says speed 60
next_page "$WORK/inserted-XXB.png" "$WORK/page4-leg.png"
fields_leave_na() {
  grab_screen "$AREA" "$WORK/shot.png" || return 1
  local field name sy ty d
  for field in "${FIELDS[@]}"; do
    read -r name sy ty <<<"$field"
    field_value_crop "$WORK/shot.png" "$sy" "$ty" "$WORK/field.png"
    d="$(pixels_differing "$WORK/na-$name.png" "$WORK/field.png")"
    [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -gt 60 ] || return 1
  done
}
next_page "$WORK/page4-leg.png" "$WORK/page5-leg.png"
wait_for "$HANG_GUARD" fields_leave_na || shot_failed "BEARING, DISTANCE or ETE still read \"n/A\" with a leg"
cp "$WORK/shot.png" "$OUT/direct_to_e2e_page5_leg.png"
read -r CX CY R <<<"$(dial 0.414 0.494667 0.707 1)"
magenta() {
  convert "$WORK/shot.png" -crop "$1" +repage -fx 'r > 0.8 && g < 0.5 && b > 0.8' \
    -format '%[fx:int(mean * w * h + 0.5)]' info:
}
UP="$(magenta "$((R / 5))x$((R * 8 / 10))+$((CX - R / 10))+$((CY - R * 9 / 10))")"
DOWN="$(magenta "$((R / 5))x$((R * 8 / 10))+$((CX - R / 10))+$((CY + R / 10))")"
LEFT="$(magenta "$((R * 8 / 10))x$((R / 5))+$((CX - R * 9 / 10))+$((CY - R / 10))")"
[ "$UP" -ge 30 ] && [ "$UP" -gt $((4 * DOWN)) ] && [ "$UP" -gt $((4 * LEFT)) ] ||
  shot_failed "no magenta pointer straight up on the compass (up $UP, down $DOWN, left $LEFT pixels)"

# The unit now gets guidance to XXA with the altitude sentence; past XXA, guidance to XXB.
LEG_AT="$(unit_lines)"
unit_got '$GPRMB,A,' "$LEG_AT" || fail "the unit got no guidance with a leg: $(tail -3 "$WORK/unit.txt")"
unit_got '$ALT,' "$LEG_AT" || fail "the unit got no altitude sentence with a leg: $(tail -3 "$WORK/unit.txt")"
rmb_names() { tail -n +"$((LEG_AT + 1))" "$WORK/unit.txt" | awk -F, '/^\$GPRMB,A,/ { print $6 }'; }
rmb_names | grep -q -x 'XXA' || fail "the guidance does not name XXA: $(rmb_names | sort -u | head -3)"
unit_says past 1
PAST_AT="$(unit_lines)"
to_xxb() { tail -n +"$((PAST_AT + 1))" "$WORK/unit.txt" | awk -F, '/^\$GPRMB,A,/ && $6 == "XXB" { found = 1 } END { exit !found }'; }
wait_for "$HANG_GUARD" to_xxb || fail "past XXA the guidance does not name XXB: $(tail -n +"$((PAST_AT + 1))" "$WORK/unit.txt" | grep GPRMB | tail -2)"
wait_screen_settled "$AREA" "$WORK/page5-past-xxa.png"
cp "$WORK/page5-past-xxa.png" "$OUT/direct_to_e2e_page5_past_xxa.png"

close_program
exec 6>&-
cp "$WORK/unit.txt" "$OUT/direct_to_e2e_unit.txt"
echo "direct_to e2e: no guidance without a leg; long press and \"Insert Fix\" on both VORs draw the course line, the fields leave n/A, the compass points at the bearing, the unit is guided to XXA, then XXB OK"
