#!/usr/bin/env bash
# The vertical profile in the real program: `veltrin 1280 800` with the "directto" chart package
# of chartpkg (the VORs XXA and XXB, 6 NM apart on 045°), in flight planning mode with the
# position simulation placed at XXB.
# Page 4 of the default layout shows the 2D map, the 3D view and the profile along its bottom.
# Without a plan the profile shows only its gradient and "SideView"; F1 puts a direct-to XXA into
# the plan, and the profile then shows its altitude scale, the leg's element mark and handle. A tap on
# the profile moves page 4's map there ("gotoPos": the map reports the position).
# The screens are kept as profile_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

OUT="$BIN_DIR/../tests"
AREA=1280x800+0+0
# The profile's slot on page 4: viewport 0 .. 1 x 0.781 .. 1 of the 750 px above the menu bar.
PROFILE=1280x160+0+590
PROFILE_MID_Y=670

start_planning directto XXB "XXB - Brunnau - VOR"

# The 3D view and the map's relief light never hold still: only the profile is waited for.
to_page 4
wait_screen_settled "$PROFILE" "$WORK/profile-no-plan.png"
grab_screen "$AREA" "$WORK/no-plan.png"
cp "$WORK/no-plan.png" "$OUT/profile_e2e_no_plan.png"

# F1: the new-leg dialog (as the flight plans e2e drives it): "xxa", the Direct offer (the
# last, preselected), Next.
NEXT_X=1075 NEXT_Y=736
OFFERS=410x200+845+296
xdotool key --window "$WIN" F1 2>/dev/null
wait_for_output 'New-leg dialog shown'
wait_screen_change "$AREA" "$WORK/no-plan.png" || fail "F1 showed no new-leg window"
wait_screen_settled "$AREA" "$WORK/dialog-open.png"
grab_screen "$OFFERS" "$WORK/offers-before.png"
xdotool type --delay 60 xxa
wait_screen_change "$OFFERS" "$WORK/offers-before.png" || fail "typing xxa listed no offers"
wait_screen_settled "$AREA" "$WORK/typed.png"
xdotool key Return
wait_screen_change "$AREA" "$WORK/typed.png" || fail "Return did not end the input"
wait_screen_settled "$AREA" "$WORK/listed.png"
wait_screen_settled "$AREA" "$WORK/dialog.png"
xdotool mousemove --window "$WIN" "$NEXT_X" "$NEXT_Y" click 1
wait_for_output 'Destination chosen: XXA - Altwied - VOR'

# The profile of the new plan arrives from the terrain thread within a second or two; the
# profile's slot then differs from the empty one.
profile_drawn() {
  grab_screen "$PROFILE" "$WORK/profile-plan.png"
  local d
  d="$(pixels_differing "$WORK/profile-no-plan.png" "$WORK/profile-plan.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 500 ]
}
wait_for "$HANG_GUARD" profile_drawn || fail "the profile shows nothing of the plan"
wait_screen_settled "$PROFILE" "$OUT/profile_e2e_profile.png"
grab_screen "$AREA" "$WORK/plan.png"
cp "$WORK/plan.png" "$OUT/profile_e2e_plan.png"
# A tap in the profile's middle sends its position to the map, which prints it ("pos: "; its
# standard output is buffered, so the line is read once the program has ended).
! grep -q '^pos: ' "$WORK/app.out" || fail "the map reported a position before the tap"
xdotool mousemove --window "$WIN" 640 "$PROFILE_MID_Y" click 1
wait_screen_change "$PROFILE" "$OUT/profile_e2e_profile.png" || fail "the tap changed nothing in the profile"
grab_screen "$AREA" "$WORK/tapped.png"
cp "$WORK/tapped.png" "$OUT/profile_e2e_tapped.png"
close_program
grep -q '^pos: ' "$WORK/app.out" || fail "the map got no position from the tap"
# The position lies between XXB and XXA.
read -r LON LAT <<<"$(grep '^pos: ' "$WORK/app.out" | tail -1 | sed 's/^pos: //; s/,//')"
awk -v lon="$LON" -v lat="$LAT" 'BEGIN { exit !(lon > 8.59 && lon < 8.72 && lat > 49.69 && lat < 49.78) }' ||
  fail "the tap sent $LON, $LAT, not a point of the route"
echo "profile e2e: the plan in the profile, a tap moves the map OK"
