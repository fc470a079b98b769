#!/usr/bin/env bash
# The dial page of the default layout (page 5, landscape) in the real program with the position
# simulation, as the "Flight Planning Mode" profile sets it up: the airspeed dial, turn
# coordinator and vertical speed dial are drawn, the airspeed dial shows the ground speed
# labelled "GroundSpeed" in red (the simulation has no airspeed), and the warning lamp is red
# (the simulation's records are never good ones). The page is kept as dials-page5.png in the
# build's tests folder (or VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

copy_program
start_xvfb
write_storage_locations
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: Position Simulation' "$WORK/app.out" || fail "the position simulation is not sensor 1"
AREA=1280x800+0+0

grab_screen "$AREA" "$WORK/page0.png"
prev="$WORK/page0.png"
for page in 1 2 3 4 5; do
  next_page "$prev" "$WORK/page$page.png"
  prev="$WORK/page$page.png"
done
cp "$WORK/page5.png" "$OUT/dials-page5.png"

bright() {
  local pr pg pb
  read -r pr pg pb <<<"$(pixel "$PAGE" "$1" "$2")"
  [ "$pr" -gt 200 ] && [ "$pg" -gt 200 ] && [ "$pb" -gt 200 ]
}
# The pure red pixels in the box x, y, width, height.
red_pixels() {
  convert "$PAGE" -crop "$3x$4+$1+$2" +repage -fx 'r > 0.8 && g < 0.3 && b < 0.3' \
    -format '%[fx:int(mean * w * h + 0.5)]' info:
}
PAGE="$WORK/page5.png"

read -r x y r <<<"$(dial 0 0 0.056 0.0946782)"
read -r cr cg cb <<<"$(pixel "$PAGE" "$x" "$y")"
[ "$cr" -gt 200 ] && [ "$cg" -lt 80 ] && [ "$cb" -lt 80 ] || fail "the warning lamp is not red ($cr $cg $cb)"

read -r x y r <<<"$(dial 0.121 0 0.414 0.494667)"
bright "$x" $((y - r * 6 / 10)) || fail "the airspeed needle does not stand at 0 (12 o'clock)"
# The label stands in its own box below the hub.
[ "$(red_pixels $((x - r * 4 / 10)) $((y + r * 16 / 100)) $((r * 8 / 10)) $((r * 2 / 10)))" -gt 30 ] ||
  fail "the airspeed dial does not say GroundSpeed in red"

read -r x y r <<<"$(dial 0.121 0.494667 0.414 1)"
bright $((x - r * 7 / 10)) "$y" && bright $((x + r * 7 / 10)) "$y" ||
  fail "the turn coordinator's wings are not level"

read -r x y r <<<"$(dial 0.707 0.494667 1 1)"
bright $((x - r * 6 / 10)) "$y" || fail "the vertical speed needle does not stand at 9 o'clock"
! bright "$x" $((y - r * 35 / 100)) || fail "the vertical speed needle points up"

close_program
echo "dials: the dial page shows the airspeed, turn and vertical speed dials and the red lamp"
