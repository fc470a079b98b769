#!/usr/bin/env bash
# The 3D view in the real program: terrain that terrtool writes around the datagram sender's
# fixed position (a cone of 2000 m under 47.5 N 11.25 E), the GDL90 receiver as sensor 1 and
# the landscape layout's page 0 (the 3D view left, the 2D map right). Flying level the horizon
# lies level across the 3D view; with a bank of 30° sent in the Stratux AHRS frames it tilts.
# The flight-data overlay shows over the view (the speed tape's black value box).
# The program's own screenshots (Insert) are kept as map3d_e2e_level.png and
# map3d_e2e_bank.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
copy_program
rm -rf "$WORK/media/photos"
start_xvfb
write_storage_locations

write_cone_terrain 11 47 12 48 11.25 47.5

# The first start rebuilds the terrain data and writes the default settings.
(cd "$WORK" && exec env VELTRIN_E2E_FRAME_LIMIT=200 ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
close_program
grep -q '^dirty = 0$' "$TERRAIN/dirty.ini" || fail "the terrain was not rebuilt: $(cat "$TERRAIN/dirty.ini")"

PORT="$(free_udp_port)"
set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: GDL90' "$WORK/app.out" || fail "sensor 1 is not the GDL90 receiver"

# The row of the horizon in column $2 of the PNG $1: the terrain's far edge, where the bright
# haze at the sky's lower edge turns into dark ground, the sharpest fall of brightness over four
# rows down the column (looked for below the warning lamp and battery in the upper left
# corner). Empty without terrain: the sky box alone fades more softly.
horizon_row() {
  convert "$1" -crop "1x640+$2+80" +repage -depth 8 txt:- | awk -F'[(),]' '
    NR > 1 {
      i = NR - 2
      l[i] = 0.3 * $3 + 0.59 * $4 + 0.11 * $5
      if (i >= 4 && l[i - 4] - l[i] > best) { best = l[i - 4] - l[i]; row = i + 80 }
    }
    END { if (best > 100) print row }'
}
# The horizon's rise from the left to the right of the 3D view (columns 45 and 635, beside the
# overlay's tapes and outside the pitch ladder's reach) in the program's screenshot $1; fails
# when either column shows no horizon.
horizon_tilt() {
  local left right
  left="$(horizon_row "$1" 45)"
  right="$(horizon_row "$1" 635)"
  [ -n "$left" ] && [ -n "$right" ] || return 1
  echo $((left - right))
}

# 10000 ft (1050 m above the summit), level, heading north.
start_sender gdl90 "$PORT"
send_state 0 0 10000 0 90 0 0
level_shown() {
  program_shot "$WORK/level.png" || return 1
  local tilt
  tilt="$(horizon_tilt "$WORK/level.png")" || return 1
  [ "${tilt#-}" -le 12 ]
}
level=0
wait_for "$HANG_GUARD" level_shown || level=$?
cp "$WORK/level.png" "$OUT/map3d_e2e_level.png"
[ "$level" -eq 0 ] || fail "no level horizon in the 3D view (tilt $(horizon_tilt "$WORK/level.png" || echo none))"

# The speed tape's value box (left of its middle, 90 kt) is black with white digits.
black_share() {
  convert "$1" -crop "$2" +repage -depth 8 txt:- | awk -F'[(),]' '
    NR > 1 { n++; if ($3 < 30 && $4 < 30 && $5 < 30) b++ }
    END { print int(100 * b / n) }'
}
[ "$(black_share "$WORK/level.png" 40x30+100+360)" -ge 30 ] ||
  fail "no speed box of the flight-data overlay in the 3D view"

# Right wing down by 30°: over 590 pixels the horizon rises by about tan 30° x 590 = 340 on
# the right.
send_state 0 30 10000 0 90 0 0
bank_shown() {
  program_shot "$WORK/bank.png" || return 1
  local tilt
  tilt="$(horizon_tilt "$WORK/bank.png")" || return 1
  [ "${tilt#-}" -ge 240 ] && [ "${tilt#-}" -le 440 ]
}
bank=0
wait_for "$HANG_GUARD" bank_shown || bank=$?
cp "$WORK/bank.png" "$OUT/map3d_e2e_bank.png"
[ "$bank" -eq 0 ] || fail "the horizon does not tilt with a bank of 30° (tilt $(horizon_tilt "$WORK/bank.png" || echo none))"
close_program
stop_sender
echo "map3d e2e: level horizon, tilted by a 30° bank, screenshots kept"
