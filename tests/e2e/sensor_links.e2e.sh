#!/usr/bin/env bash
# The real program on the default layout fed by a sensor link on loopback, first the
# forwarded-data (UDP) sensor with "SDat" records that the datagram sender writes through the
# program's own forwarder, then the GDL90 receiver with heartbeat, ownship report, ownship
# geometric altitude and Stratux AHRS frames, then the X-Plane link with the simulator's "DATA" datagrams on its fixed port
# 49000 (its box at the first data is closed with Ok and does not come again). Each link flies
# level at 1000 ft heading north, then a climbing right turn (30° bank, 5° nose up, 3500 ft,
# heading east, 500 ft/min): on the dial page the horizon tilts, the altimeter's hundreds hand
# turns from 12 to 6 o'clock, the vertical speed needle rises and the compass card turns. The
# GDL90 stream's geometric altitude is a height above the ellipsoid, 47.41 m (155 ft) above the
# altitude flown: the altimeter shows it less the geoid's undulation, unflagged, and the "P.Alt"
# field follows the pressure altitude sent. Once the GDL90 frames stop, the banner says "Connection lost.". PNGs: every page
# in the UDP turn as udp-page<N>.png, the dial page of each link level and turning
# (<link>-level-page5.png, <link>-page5.png), the X-Plane box (xplane-box.png), the GDL90
# calibration that F9 opens and Cancel ends (gdl90-calibration.png) and the lost GDL90 link's
# banner (gdl90-lost.png) and the dial page once the X-Plane datagrams stopped, its altimeter
# flagged n/A (xplane-silent-page5.png), in the build's tests folder (or VELTRIN_E2E_OUTPUT). $1 is
# the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
copy_program
start_xvfb
write_storage_locations

start_program() {
  # Without the sender's input (fd 5): the sender ends when the test closes it.
  (cd "$WORK" && exec ./veltrin 1280 800 5>&-) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
}

# Waits for a page change away from the PNG $1, then keeps the settled page as $2.
# "r g b" of pixel x, y of the PNG $1; near: two colours within 30 per channel.
near() {
  local a b i
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  for i in 0 1 2; do
    [ $((a[i] - b[i])) -le 30 ] && [ $((b[i] - a[i])) -le 30 ] || return 1
  done
}
at() { pixel "$WORK/$1.png" "$2" "$3"; }

# Each check of the turn sets WHY when it fails.
# The attitude indicator: level, the points left and right of the middle a fifth of the radius
# above it are both sky; banked 30° right the horizon rises to the right, so the right one is
# ground and the left one still sky.
horizon_tilts() {
  local x y r
  read -r x y r <<<"$(dial 0.414 0 0.707 0.494667)"
  local lx=$((x - r / 2)) rx=$((x + r / 2)) hy=$((y - r / 5))
  WHY="the horizon does not rise to the right"
  near "$(at level "$lx" "$hy")" "$(at level "$rx" "$hy")" || { WHY="level, the horizon is not level"; return 1; }
  near "$(at level "$lx" "$hy")" "$(at turn "$lx" "$hy")" && ! near "$(at level "$rx" "$hy")" "$(at turn "$rx" "$hy")"
}
# The altimeter: the hundreds hand stands at 12 o'clock at 1000 ft and at 6 o'clock at 3500 ft.
altimeter_turns() {
  local x y r
  read -r x y r <<<"$(dial 0.707 0 1 0.494667)"
  local up=$((y - r * 6 / 10)) down=$((y + r * 6 / 10))
  WHY="the altimeter's hundreds hand did not turn from 12 to 6 o'clock"
  ! near "$(at level "$x" "$up")" "$(at level "$x" "$down")" &&
    near "$(at level "$x" "$up")" "$(at turn "$x" "$down")" &&
    near "$(at level "$x" "$down")" "$(at turn "$x" "$up")"
}
# The vertical speed needle leaves 9 o'clock in the climb.
vsi_climbs() {
  local x y r
  read -r x y r <<<"$(dial 0.707 0.494667 1 1)"
  WHY="the vertical speed needle stayed at 9 o'clock"
  near "$(at level $((x - r * 6 / 10)) "$y")" "255 255 255" &&
    ! near "$(at turn $((x - r * 6 / 10)) "$y")" "255 255 255"
}
# The compass card turns with the heading: a twentieth of the square of the face's diameter
# differs at least.
card_turns() {
  local x y r
  read -r x y r <<<"$(dial 0.414 0.494667 0.707 1)"
  local box="$((2 * r))x$((2 * r))+$((x - r))+$((y - r))"
  convert "$WORK/level.png" -crop "$box" +repage "$WORK/card-level.png"
  convert "$WORK/turn.png" -crop "$box" +repage "$WORK/card-turn.png"
  local changed
  changed="$(compare -metric AE "$WORK/card-level.png" "$WORK/card-turn.png" null: 2>&1 >/dev/null || true)"
  WHY="the compass card did not turn ($changed pixels differ)"
  [[ "$changed" =~ ^[0-9]+$ ]] && [ "$changed" -gt $((r * r / 5)) ]
}
# The altimeter's red "n/A" flag on the page $1 (a name of WORK).
ALTIMETER_DIAL="0.707 0 1 0.494667"
altimeter_flag() { [ "$(dial_flag_red "$WORK/$1.png" $ALTIMETER_DIAL)" -gt 30 ]; }
# The "P.Alt" field's value differs between level flight and the turn.
pressure_altitude_climbs() {
  field_value_crop "$WORK/level.png" 0.83540 0.91770 "$WORK/palt-level.png"
  field_value_crop "$WORK/turn.png" 0.83540 0.91770 "$WORK/palt-turn.png"
  local d
  d="$(pixels_differing "$WORK/palt-level.png" "$WORK/palt-turn.png")"
  WHY="the P.Alt field did not change ($d pixels differ)"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -gt 30 ]
}
turn_shows() {
  grab_screen "$AREA" "$WORK/turn.png"
  horizon_tilts && { [ "$ALTIMETER" = 0 ] || altimeter_turns; } && vsi_climbs && card_turns &&
    { [ "$PALT" = 0 ] || pressure_altitude_climbs; }
}

# The banner (red, 0xc8 opaque) above the bottom bar at 750, below its centred text.
red_banner() {
  local r g b
  read -r r g b <<<"$(pixel "$1" 640 747)"
  [ "$r" -ge 190 ] && [ "$g" -le 80 ] && [ "$b" -le 80 ]
}

# The X-Plane link's box, "XPlane Sensor Interface is in use.", centred on page 0 with its Ok
# button partly over the right map's background: the button is grey where the page is dark (the
# 3D view on the left shows a grey ground of its own).
ok_button_shows() {
  grab_screen "$AREA" "$WORK/box.png"
  local r g b
  read -r r g b <<<"$(at box 760 437)"
  [ "$r" -ge 80 ] && near "$r $g $b" "$r $r $r"
}
# The box shows at the link's first data; the focused Ok button takes Return.
dismiss_xplane_box() {
  wait_for "$HANG_GUARD" ok_button_shows || fail "the X-Plane link showed no box"
  cp "$WORK/box.png" "$OUT/xplane-box.png"
  xdotool key --window "$WIN" Return 2>/dev/null
  box_gone() { ! ok_button_shows; }
  wait_for "$HANG_GUARD" box_gone || fail "Ok did not close the X-Plane link's box"
}

LEVEL="0 0 1000 0 90 0 0"
TURN="5 30 3500 90 100 500 3"
# Runs the program with sensor 1 of FactoryIndex $3 and the settings $4 (PORT is its port),
# which names itself $5, fed by the sender of kind $2: flies level to the dial page (level.png,
# kept as $1-level-page5.png) and into the turn until the instruments show it (turn.png, kept
# as $1-page5.png).
fly_link() {
  set_sensor1 "$3" "$4"
  start_sender "$2" "$PORT"
  send_state $LEVEL
  start_program
  grep -q "^Sensor 1: $5" "$WORK/app.out" || fail "sensor 1 is not the $5"
  [ "$2" != xplane ] || dismiss_xplane_box
  grab_screen "$AREA" "$WORK/page0.png"
  local page prev="$WORK/page0.png"
  for page in 1 2 3 4 5; do
    next_page "$prev" "$WORK/page$page.png"
    prev="$WORK/page$page.png"
  done
  cp "$WORK/page5.png" "$WORK/level.png"
  cp "$WORK/page5.png" "$OUT/$1-level-page5.png"
  send_state $TURN
  wait_for "$HANG_GUARD" turn_shows || fail "$1, in the climbing turn $WHY"
  cp "$WORK/turn.png" "$OUT/$1-page5.png"
}

# The first start writes the default settings; sensor 1 then becomes the link, which serves
# every record kind (D<n> = 1).
start_program
close_program

ALTIMETER=1
PALT=0
PORT="$(free_udp_port)"
fly_link udp sdat 2 "$(printf 'FactoryName = UDP (forwarded data)\nipv6 = 0\nbindPort = %s\nbufferSize = 1048576\ntimeOut = 500' "$PORT")" UDPSensor
! altimeter_flag turn || fail "the altimeter is flagged n/A though altitude records come"
# Every page in the climbing turn.
prev="$WORK/turn.png"
for page in 6 7 8 0 1 2 3 4; do
  next_page "$prev" "$WORK/page$page.png"
  cp "$WORK/page$page.png" "$OUT/udp-page$page.png"
  prev="$WORK/page$page.png"
done
close_program
stop_sender

# The GDL90 link's altimeter reads the geometric altitude above the ellipsoid less the geoid's
# undulation at the ownship position (else its hundreds hand would stand 56 degrees ahead), as
# a good value; the pressure altitude shows in "P.Alt".
ALTIMETER=1
PALT=1
PORT="$(free_udp_port)"
fly_link gdl90 gdl90 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")" GDL90
! altimeter_flag level && ! altimeter_flag turn || fail "the GDL90 link's altimeter is flagged n/A"
# F9 opens the GDL90 calibration (the roll and pitch trims) over the whole screen; its Cancel
# (x 0.02 .. 0.49, y 0.91 .. 0.99 of the area 10 px inside the screen) ends it, and the dial
# page shows the turn again.
grab_screen "$AREA" "$WORK/before-f9.png"
xdotool key --window "$WIN" F9 2>/dev/null
wait_screen_change "$AREA" "$WORK/before-f9.png" || fail "F9 showed no GDL90 calibration"
wait_screen_settled "$AREA" "$WORK/gdl90-calibration.png"
cp "$WORK/gdl90-calibration.png" "$OUT/gdl90-calibration.png"
xdotool mousemove --window "$WIN" $((10 + 1250 * 255 / 1000)) $((10 + 770 * 95 / 100)) click 1 2>/dev/null
wait_screen_change "$AREA" "$WORK/gdl90-calibration.png" || fail "Cancel did not end the GDL90 calibration"
wait_for "$HANG_GUARD" turn_shows || fail "after the GDL90 calibration's Cancel, in the climbing turn $WHY"
# A second without frames and the link says "Connection lost." on the red banner above the
# bottom bar, which was not red while the frames came.
program_shot "$WORK/linked.png"
red_banner "$WORK/linked.png" && fail "the banner is red while the GDL90 frames come"
stop_sender
lost_shows() { program_shot "$WORK/lost.png" && red_banner "$WORK/lost.png"; }
wait_for "$HANG_GUARD" lost_shows || fail "no red banner once the GDL90 frames stopped"
cp "$WORK/lost.png" "$OUT/gdl90-lost.png"
close_program
# The X-Plane simulator's "DATA" datagrams on its fixed port; the box shows once only.
ALTIMETER=1
PALT=0
PORT=49000
fly_link xplane xplane 5 "FactoryName = XPlane Flight Simulator" "XPlane Flight Simulator"
prev="$WORK/turn.png"
for page in 6 7 8 0; do
  next_page "$prev" "$WORK/again$page.png"
  prev="$WORK/again$page.png"
done
cp "$WORK/again0.png" "$WORK/box.png"
read -r r g b <<<"$(at box 560 437)"
near "$(at page0 560 437)" "$r $g $b" || fail "the X-Plane link's box came again"
# Once the simulator stops, no value it sent stays: on the dial page the altimeter, which read
# the turn's 3500 ft, shows its red "n/A" flag (a second later; the check waits).
stop_sender
for page in 1 2 3 4 5; do
  next_page "$prev" "$WORK/silent$page.png"
  prev="$WORK/silent$page.png"
done
silent_flag_shows() { grab_screen "$AREA" "$WORK/silent.png" && altimeter_flag silent; }
wait_for "$HANG_GUARD" silent_flag_shows || fail "the altimeter kept a value once the X-Plane datagrams stopped"
cp "$WORK/silent.png" "$OUT/xplane-silent-page5.png"
close_program
echo "sensor_links: the instruments follow forwarded records, GDL90 frames and X-Plane datagrams; PNGs of the nine pages"
