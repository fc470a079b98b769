#!/usr/bin/env bash
# The 3D view's buttons and options in the real program, with the 3D view's set-up: terrain
# that terrtool writes around the datagram sender's position (a cone of 2000 m under
# 47.5 N 11.25 E), the GDL90 receiver as sensor 1, the landscape layout's page 2 (the 3D view
# over the whole screen above the menu bar). A press on the view shows its six buttons at the
# right edge; "+" twice gives the pilot view zoomed to 50°, where the terrain's far edge lies
# farther below the middle; Options, a layer ticked and OK write the options' keys into the
# view's section of "data/config.ini". The program's own screenshots (Insert) are kept as
# map3d_input_e2e_*.png beside the tests. $1 is the program directory.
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

# The section of the full-screen 3D view: the one made by the 3D view's factory on page 2 of
# the landscape layout.
CONFIG="$WORK/data/config.ini"
SECTION="$(awk '/^\[/ { s = substr($0, 2, length($0) - 2); kind[s] = ""; page[s] = "" }
  /^FactoryName = / { kind[s] = substr($0, 15) } /^Page = / { page[s] = substr($0, 8) }
  /^Portrait = / { portrait[s] = substr($0, 12) }
  END { for (s in kind) if (kind[s] == "3D-Map" && page[s] == "2" && portrait[s] != "1") print s }' "$CONFIG")"
[ -n "$SECTION" ] && [ "$(echo "$SECTION" | wc -l)" -eq 1 ] ||
  fail "not one 3D view on page 2 of the default landscape layout: $SECTION"
# The value of key $1 in the view's section.
view_key() {
  awk -v want="[$SECTION]" -v key="$1" '/^\[/ { in_s = ($0 == want) }
    in_s && index($0, key " = ") == 1 { print substr($0, length(key) + 4) }' "$CONFIG"
}
[ "$(view_key lowObstacles)" != 1 ] || fail "low obstacles are on before the options were used"

PORT="$(free_udp_port)"
set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
# 10000 ft, level, heading north, 5.5 km south of the summit.
start_sender gdl90 "$PORT"
send_state 0 0 10000 0 90 0 0 47.45 11.25
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: GDL90' "$WORK/app.out" || fail "sensor 1 is not the GDL90 receiver"
# The 3D views' light circles once in 40 s: no page holds still, so each F8 waits only for a
# change.
to_page 2

# The view spans 1280 x 750 above the 50-pixel menu bar. Its buttons, as the view places them:
# width the smallest of 1.25 x the recommended width (0.12649 x sqrt(W x H), rounded), 0.3 x
# the view's width and 0.15 x the screen's width; height the smaller of a sixth of the view's
# height and the width; a column at the right edge resting on the bar, from the top: QNH,
# plus, centre, minus, options, help. BUTTON[k] is "x y w h" of button k.
read -r BW BH <<<"$(awk 'BEGIN { s = sqrt(1280 * 800); rbw = int(0.12649 * s + 0.5)
  bw = 1.25 * rbw; if (bw > 0.3 * 1280) bw = 0.3 * 1280; if (bw > 0.15 * 1280) bw = 0.15 * 1280
  bh = 750 / 6; if (bh > bw) bh = bw; print bw, bh }')"
BUTTON=()
for k in 0 1 2 3 4 5; do
  BUTTON+=("$(awk -v bw="$BW" -v bh="$BH" -v k="$k" 'BEGIN {
    print int(1280 - bw), int(750 - (6 - k) * bh), int(bw), int(bh) }')")
done
# The middle of button $1.
centre_of() {
  local x y w h
  read -r x y w h <<<"${BUTTON[$1]}"
  echo "$((x + w / 2)) $((y + h / 2))"
}

# The buttons hide 3 s after the last pointer event on the view: while the test looks at the
# screen, the pointer mover keeps the pointer going over the view's middle.
# Whether the PNG $1 shows the six buttons: each button's area differs from the same area of
# the PNG $2, taken without them, in most of its pixels.
buttons_differ() {
  local k x y w h changed
  for k in 0 1 2 3 4 5; do
    read -r x y w h <<<"${BUTTON[$k]}"
    convert "$1" -crop "${w}x${h}+$x+$y" +repage "$WORK/button_now.png"
    convert "$2" -crop "${w}x${h}+$x+$y" +repage "$WORK/button_before.png"
    # The light blue "+" over a blue sky and the grey Options over the grey vertical-speed tape
    # differ by little.
    changed="$(compare -metric AE -fuzz 5% "$WORK/button_now.png" "$WORK/button_before.png" null: 2>&1 >/dev/null || true)"
    awk -v c="$changed" -v a="$((w * h))" 'BEGIN { exit !(c + 0 > 0.5 * a) }' || return 1
  done
}
# Presses the view's middle and waits until the buttons show, then keeps them up with the
# pointer mover; $1 names the screenshot kept. A clicked button keeps the GUI's focus, and while
# it has it the view takes no pointer event (nor keeps the buttons up): the first press takes
# the focus away, the second shows the buttons. A tap at the view's centre turns it by nothing.
show_buttons() {
  click_at 640 375
  click_at 640 375
  start_pointer_mover 640 375
  buttons_shown() {
    program_shot "$WORK/buttons.png" || return 1
    buttons_differ "$WORK/buttons.png" "$WORK/no_buttons.png"
  }
  local shown=0
  wait_for "$HANG_GUARD" buttons_shown || shown=$?
  cp "$WORK/buttons.png" "$OUT/map3d_input_e2e_$1.png"
  [ "$shown" -eq 0 ] || fail "a press on the view did not show the six buttons at its right edge"
}
# Clicks button $1 ($2 times) right after the mover's last movement, within the 3 s.
click_button() {
  stop_pointer_mover
  # shellcheck disable=SC2046
  xdotool mousemove --window "$WIN" $(centre_of "$1") click --repeat "$2" 1
}

# The row where the view's column $2 turns from the dark sea beyond the terrain to the lit land
# of the cone's leaf, the sharpest rise of brightness over four rows between the middle (row
# 375) and the track bar of the overlay (from row 568), in the PNG $1; empty when there is none.
# Columns 430 and 500 pass between the speed tape and the pitch ladder.
land_row() {
  convert "$1" -crop "1x185+$2+378" +repage -depth 8 txt:- | awk -F'[(),]' '
    NR > 1 {
      i = NR - 2
      l[i] = 0.3 * $3 + 0.59 * $4 + 0.11 * $5
      if (i >= 4 && l[i] - l[i - 4] > best) { best = l[i] - l[i - 4]; row = i + 378 }
    }
    END { if (best > 60) print row }'
}

# The terrain service refines its meshes for a while after the start: the pilot view's land
# edge is taken once two screenshots in a row agree on it.
PILOT_ROW=""
land_settled() {
  program_shot "$WORK/no_buttons.png" || return 1
  local row
  row="$(land_row "$WORK/no_buttons.png" 500)"
  [ -n "$row" ] && [ "$row" = "$PILOT_ROW" ] && return 0
  PILOT_ROW="$row"
  false
}
wait_for "$HANG_GUARD" land_settled || fail "no steady edge of the land below the horizon in the pilot view (${PILOT_ROW:-none})"
cp "$WORK/no_buttons.png" "$OUT/map3d_input_e2e_pilot.png"
show_buttons buttons

# "+" twice: the pilot view zoomed to 50° of view, tan 35° / tan 25° = 1.50 times narrower. The
# land's edge in column 500 of the pilot view shows in column 640 - 140 x 1.50 = 430, and (row -
# 375) 1.50 times as far below the middle (one step would give 1.21, three 1.92).
click_button 1 2
zoomed() {
  program_shot "$WORK/zoomed.png" || return 1
  ZOOMED_ROW="$(land_row "$WORK/zoomed.png" 430)"
  [ -n "$ZOOMED_ROW" ] &&
    awk -v p="$PILOT_ROW" -v z="$ZOOMED_ROW" 'BEGIN { r = (z - 375) / (p - 375); exit !(r > 1.35 && r < 1.65) }'
}
ZOOMED_ROW=""
wait_for "$HANG_GUARD" zoomed || { cp "$WORK/zoomed.png" "$OUT/map3d_input_e2e_zoomed.png"
  fail "\"+\" twice did not zoom the pilot view to 50° (land edge at row $PILOT_ROW, then ${ZOOMED_ROW:-none})"; }
cp "$WORK/zoomed.png" "$OUT/map3d_input_e2e_zoomed.png"

# Options: the window over the whole screen (its definition's ratio is the screen's); low
# obstacles ticked and OK store the eleven keys into the view's section.
show_buttons options_button
click_button 4 1
# The window's elements by their fractions of 1280 x 800.
at() { awk -v fx="$1" -v fy="$2" 'BEGIN { print int(fx * 1280), int(fy * 800) }'; }
options_shown() {
  program_shot "$WORK/options.png" || return 1
  [ "$(pixels_differing "$WORK/options.png" "$WORK/no_buttons.png")" -gt 500000 ]
}
wait_for "$HANG_GUARD" options_shown || fail "Options did not open the options window"
cp "$WORK/options.png" "$OUT/map3d_input_e2e_options.png"
# shellcheck disable=SC2046
xdotool mousemove --window "$WIN" $(at 0.12 0.2495) click 1
wait_screen_change "$AREA" "$WORK/options.png" || fail "the low obstacles box did not change"
# shellcheck disable=SC2046
xdotool mousemove --window "$WIN" $(at 0.63 0.9225) click 1
stored() { [ "$(view_key lowObstacles)" = 1 ]; }
wait_for "$HANG_GUARD" stored || fail "OK did not store low obstacles in [$SECTION]: $(grep -A40 "^\[$SECTION\]" "$CONFIG" | head -40)"
for key in terrain lowObstacles privateAirports heliports glider closed lowIFR highIFR standAlone \
  renderTrueMagHeading renderTrueAirspeed; do
  case "$(view_key "$key")" in 0 | 1) ;; *) fail "OK did not write $key into [$SECTION]" ;; esac
done
grep -q '^settings = 0$' "$WORK/data/preferences.ini" || fail "OK did not make the own settings the preference profile"
program_shot "$WORK/saved.png" || fail "no screenshot after OK"
cp "$WORK/saved.png" "$OUT/map3d_input_e2e_saved.png"
close_program
stop_sender
echo "map3d input e2e: the six buttons, the zoomed pilot view, the options stored; screenshots kept"
