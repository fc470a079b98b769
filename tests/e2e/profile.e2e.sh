#!/usr/bin/env bash
# The route in 3D and in profile in the real program: `veltrin 1280 800` with the "directto"
# chart package of chartpkg (the VORs XXA and XXB, 6 NM apart on 045°) and a terrtool cone of
# 2000 m between them, in flight planning mode with the position simulation placed at XXB.
# Page 4 of the default layout shows the 3D view (upper left), the 2D map (upper right) and the
# profile along its bottom. Without a plan the profile shows only its gradient and "SideView".
# F5 opens the saved flight plans and loads the prepared plan "FlightPlan": a direct-to XXA at
# 1500 m and a holding at XXA. The 3D view then shows the tunnel's gates (magenta), the profile
# the terrain, the leg's element mark and the handles. Dragging the direct-to's handle upwards
# and saving the plan under DRAGGED stores another "targetAltitude" for it in "data/fpl.ini".
# A tap on the profile moves page 4's map there ("gotoPos": the map reports the position).
# The screens are kept as profile_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
# The profile's slot on page 4: viewport 0 .. 1 x 0.781 .. 1 of the 750 px above the menu bar.
PROFILE=1280x160+0+590
PROFILE_MID_Y=670
# The 3D view's slot: 0 .. 0.5 x 0 .. 0.781, below the battery and warning lamp of its top.
VIEW3D=640x530+0+55

# The prepared plan (tests/fixtures/procedures/profile_fpl.ini) as the saved-plans dialog
# stores it: "FlightPlan", a direct-to XXA at 1500 m and a holding at XXA.
mkdir -p "$WORK/data"
cp "$HERE/../fixtures/procedures/profile_fpl.ini" "$WORK/data/fpl.ini"
write_cone_terrain 8 49 9 50 8.655 49.735

# The first page's 3D view over the cone never holds still: only the menu bar is waited for.
LOCATION_AFTER_AREA=1280x50+0+750
start_planning directto XXB "XXB - Brunnau - VOR"

# The 3D view and the map's relief light never hold still: only the profile is waited for.
to_page 4
wait_screen_settled "$PROFILE" "$WORK/profile-no-plan.png"
grab_screen "$AREA" "$WORK/no-plan.png"
cp "$WORK/no-plan.png" "$OUT/profile_e2e_no_plan.png"

# F5, "Saved Flight Plans", Open: the saved-plans dialog (see flight_plans.e2e.sh) loads the plan of its proposed
# name "FlightPlan".
OPEN_X=640 OPEN_Y=762
open_saved_plans "$WORK/no-plan.png"
wait_screen_settled "$PROFILE" "$WORK/plans-open.png"
grab_screen "$AREA" "$WORK/plans-open-all.png"
xdotool mousemove --window "$WIN" "$OPEN_X" "$OPEN_Y" click 1
wait_for_output 'Flight plan loaded: /FlightPlan (2 legs)'
wait_screen_change "$AREA" "$WORK/plans-open-all.png" || fail "Open did not close the saved-plans dialog"
close_flight_plan_window

# The profile of the new plan arrives from the terrain thread within a second or two; the
# profile's slot then differs from the empty one. Its lines and its terrain come in separate
# answers, and on a loaded machine the lines can hold still before the terrain is in: the
# terrain's band (below) is waited for too.
convert "$WORK/profile-no-plan.png" -crop 1280x60+0+100 +repage "$WORK/ground-no-plan.png"
ground_changed() {
  convert "$1" -crop 1280x60+0+100 +repage "$WORK/ground-plan.png"
  pixels_differing "$WORK/ground-no-plan.png" "$WORK/ground-plan.png"
}
profile_drawn() {
  grab_screen "$PROFILE" "$WORK/profile-plan.png"
  local d g
  d="$(pixels_differing "$WORK/profile-no-plan.png" "$WORK/profile-plan.png")"
  g="$(ground_changed "$WORK/profile-plan.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 500 ] && [[ "$g" =~ ^[0-9]+$ ]] && [ "$g" -ge 2000 ]
}
wait_for "$HANG_GUARD" profile_drawn || fail "the profile shows nothing of the plan or no terrain"
# A change of the plan after the load (its guidance computed) asks for the profile again, which
# shows no terrain until the new answer: the profile is kept once it holds still with terrain.
settled_with_terrain() {
  wait_screen_settled "$PROFILE" "$OUT/profile_e2e_profile.png"
  local g
  g="$(ground_changed "$OUT/profile_e2e_profile.png")"
  [[ "$g" =~ ^[0-9]+$ ]] && [ "$g" -ge 2000 ]
}
wait_for "$HANG_GUARD" settled_with_terrain || fail "the profile does not hold still with its terrain"
grab_screen "$AREA" "$WORK/plan.png"
cp "$WORK/plan.png" "$OUT/profile_e2e_plan.png"

# The 3D view shows the tunnel's gates in magenta (drawn over the sky, lighter), where it showed
# none without the plan; the tunnel comes from its own thread, after the profile or before it.
magenta() {
  # Every second pixel of each second row: the count stays quick on a loaded machine.
  convert "$1" -crop "$VIEW3D" +repage -sample 50% -fx 'r > 0.75 && b > 0.75 && g < 0.65' \
    -format '%[fx:int(mean * w * h + 0.5)]' info:
}
before="$(magenta "$WORK/no-plan.png")"
tunnel_drawn() {
  grab_screen "$AREA" "$WORK/tunnel.png"
  # The gates are flat frames: a few hundred sampled pixels of them ahead.
  [ "$(magenta "$WORK/tunnel.png")" -ge $((before + 200)) ]
}
wait_for "$HANG_GUARD" tunnel_drawn ||
  fail "no tunnel gates in the 3D view ($before magenta pixels without the plan, $(magenta "$WORK/tunnel.png") with it)"
cp "$WORK/tunnel.png" "$OUT/profile_e2e_tunnel.png"

# The profile draws the terrain: the cone between XXB and XXA rises over the slot's lower part,
# where the empty profile shows its plain gradient.
d="$(ground_changed "$OUT/profile_e2e_profile.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 2000 ] || fail "no terrain in the profile ($d pixels changed)"

# The direct-to's handle: where its leg ends at XXA (a third of the profile's width) at 1500 m
# of the automatic altitude range. Dragged 30 px up, the leg gets a higher target altitude.
HANDLE_X=428 HANDLE_Y=657
xdotool mousemove --window "$WIN" "$HANDLE_X" "$HANDLE_Y" mousedown 1
xdotool mousemove --window "$WIN" "$HANDLE_X" $((HANDLE_Y - 10))
xdotool mousemove --window "$WIN" "$HANDLE_X" $((HANDLE_Y - 20))
xdotool mousemove --window "$WIN" "$HANDLE_X" $((HANDLE_Y - 30)) mouseup 1
wait_screen_change "$PROFILE" "$OUT/profile_e2e_profile.png" || fail "the drag changed nothing in the profile"
wait_screen_settled "$PROFILE" "$OUT/profile_e2e_dragged.png"

# F5, "Saved Flight Plans", the name DRAGGED typed over the proposed one, Save (as
# flight_plans.e2e.sh does).
grab_screen "$AREA" "$WORK/before-save.png"
open_saved_plans "$WORK/before-save.png"
wait_screen_settled "$PROFILE" "$WORK/save-open.png"
# A click into the dialog (in front of the flight-plan window, which stays open).
xdotool mousemove --window "$WIN" 640 100 click 1
xdotool key --window "$WIN" End
for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool key --window "$WIN" BackSpace; done
xdotool type --delay 60 DRAGGED
wait_screen_settled "$AREA" "$WORK/save-typed.png"
xdotool key Return
wait_screen_change "$AREA" "$WORK/save-typed.png" || fail "Return did not end the input"
wait_screen_settled "$PROFILE" "$WORK/save-named.png"
xdotool mousemove --window "$WIN" 902 762 click 1
wait_for_output 'Flight plan saved: /DRAGGED'
altitude() {
  awk -v plan="[$1]" '/^\[/ { in_plan = ($0 == plan); next }
    in_plan && $1 == "proc\\00\\1.targetAltitude" { print $3 }' "$WORK/data/fpl.ini"
}
[ "$(altitude /FlightPlan)" = 1500 ] || fail "the prepared plan changed: $(cat "$WORK/data/fpl.ini")"
dragged="$(altitude /DRAGGED)"
awk -v a="$dragged" 'BEGIN { exit !(a + 0 > 1500 && a + 0 < 3000) }' ||
  fail "the dragged leg's targetAltitude is '$dragged', not above 1500 m: $(cat "$WORK/data/fpl.ini")"
wait_screen_change "$PROFILE" "$WORK/save-named.png" || fail "Save did not close the dialog"
wait_screen_settled "$PROFILE" "$OUT/profile_e2e_profile_saved.png"
# F5 closes the flight-plan window over the panels.
grab_screen "$AREA" "$WORK/fpl-open.png"
xdotool key --window "$WIN" F5
wait_screen_change "$AREA" "$WORK/fpl-open.png" || fail "F5 did not close the flight-plan window"
wait_screen_settled "$PROFILE" "$OUT/profile_e2e_profile.png"
# A tap in the profile's middle sends its position to the map, which prints it ("pos: "; its
# standard output is buffered, so the line is read once the program has ended).
! grep -q '^pos: ' "$WORK/app.out" || fail "the map reported a position before the tap"
# A tap that shows nothing within 10 s is repeated (the first may still meet the window's
# closing).
tapped=""
for _ in 1 2 3 4 5; do
  xdotool mousemove --window "$WIN" 640 "$PROFILE_MID_Y" click 1
  if wait_screen_change "$PROFILE" "$OUT/profile_e2e_profile.png" 10; then tapped=1; break; fi
done
[ -n "$tapped" ] || fail "the tap changed nothing in the profile"
grab_screen "$AREA" "$WORK/tapped.png"
cp "$WORK/tapped.png" "$OUT/profile_e2e_tapped.png"
close_program
grep -q '^pos: ' "$WORK/app.out" || fail "the map got no position from the tap"
# The position lies between XXB and XXA.
read -r LON LAT <<<"$(grep '^pos: ' "$WORK/app.out" | tail -1 | sed 's/^pos: //; s/,//')"
awk -v lon="$LON" -v lat="$LAT" 'BEGIN { exit !(lon > 8.59 && lon < 8.72 && lat > 49.69 && lat < 49.78) }' ||
  fail "the tap sent $LON, $LAT, not a point of the route"
echo "profile e2e: F5 loads the plan, the 3D view shows its tunnel and the profile its terrain and handles, a dragged handle changes the saved targetAltitude, a tap moves the map OK"
