#!/usr/bin/env bash
# The flight-plan window, the own chart elements and the web weather in the real program: a
# loopback HTTPS weather server (https_server, its certificate trusted only inside the
# program's private mount namespace) answers the METAR and TAF queries of KJFK, EGLL and EDDF,
# and the program's "desktopConfig.ini" names it as "weatherURL".
# - F10 opens the main menu, its weather button the weather dialog; "kjfk; egll" and Request
#   show the decoded reports of both airports. With the server's backend stopped, a request for
#   "eddf" says the connection failed; once it runs again, the same request fetches EDDF.
# - Setup, "Edit Charts", Create New, Waypoint, an ident and Ok store "customElements/e-1.ini";
#   F1 and Direct put a leg to it into the plan, which the flight-plan window (F5) lists and
#   its saved plans keep as "TRIP". After a restart F5 loads "TRIP"; the element window's
#   Remove, Yes deletes the element and empties the flight plan.
# PNGs flightplan_weather_e2e_*.png are kept in the build's tests folder (or VELTRIN_E2E_OUTPUT).
# $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

need_private_mounts
AREA=1280x800+0+0
# The main menu window's weather button at 1280 x 800: the right column, beside the altimeter
# setting.
MENU_WEATHER_X=1181
MENU_WEATHER_Y=281

# --- The chart and the weather server's answers
mkdir -p "$WORK/description" "$WORK/answers"
printf 'Vendor=WEB\nAreaName=WEB\nChartVersion=1\nLocation=WEB\n' >"$WORK/description/package.ini"
printf 'Type=AIRPORT\nIdent=KJFK\nName=Kennedy\nLong=-73.7789\nLat=40.6398\nEle=4\n' >"$WORK/description/01-kjfk.ini"
printf 'Type=AIRPORT\nIdent=EGLL\nName=Heathrow\nLong=-0.4614\nLat=51.4775\nEle=25\n' >"$WORK/description/02-egll.ini"
printf 'Type=AIRPORT\nIdent=EDDF\nName=Frankfurt\nLong=8.5706\nLat=50.0333\nEle=111\n' >"$WORK/description/03-eddf.ini"
answer() {
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<response><data num_results="%s">' "$#"
  local raw
  for raw in "$@"; do printf '<METAR><raw_text>%s</raw_text></METAR>' "$raw"; done
  printf '</data></response>\n'
}
answer "KJFK 151251Z 31012KT 10SM FEW250 04/M08 A3012" "EGLL 151250Z 24008KT 9999 SCT025 09/06 Q1021" \
  >"$WORK/answers/metars.xml"
answer "TAF KJFK 151120Z 1512/1618 31012KT P6SM FEW250" "TAF EGLL 151100Z 1512/1618 24010KT 9999 SCT025" \
  >"$WORK/answers/tafs.xml"
answer "EDDF 151250Z 27005KT CAVOK 07/01 Q1024" >"$WORK/answers/eddf-metar.xml"
answer >"$WORK/answers/eddf-taf.xml"
Q=/adds/dataserver_current/httpparam
METAR_Q="dataSource=metars&requestType=retrieve&hoursBeforeNow=24&mostRecentForEachStation=postfilter&format=xml&stationString="
TAF_Q="dataSource=tafs&requestType=retrieve&format=xml&hoursBeforeNow=24&mostRecentForEachStation=postfilter&stationString="
{
  echo "$Q?${METAR_Q}EGLL%20KJFK metars.xml"
  echo "$Q?${TAF_Q}EGLL%20KJFK tafs.xml"
  echo "$Q?${METAR_Q}EDDF eddf-metar.xml"
  echo "$Q?${TAF_Q}EDDF eddf-taf.xml"
} >"$WORK/answers/routes.txt"

# --- The first start writes the settings; the chart package and the server come after it.
chartpkg="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$chartpkg" ] || fail "no chartpkg at $chartpkg"
copy_program
start_xvfb
write_storage_locations
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
pass_sensor_chooser
close_program
mkdir -p "$WORK/.Veltrin/ChartData"
"$chartpkg" build "$WORK/description" "$WORK/.Veltrin/ChartData" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"

start_https_server "$WORK/answers/routes.txt"
write_service_urls weatherURL
run_trusting_https_server ./veltrin 1280 800
# With chart data the position simulation asks where the aircraft stands first.
find_window '^Veltrin'
pass_location_dialog KJFK "KJFK - Kennedy - Airport"

# --- The weather dialog from the main menu
# Waits until the screen changed after the input "$@".
after() {
  grab_screen "$AREA" "$WORK/before.png"
  "$@"
  wait_screen_change "$AREA" "$WORK/before.png" || fail "nothing changed after $*"
}
after xdotool key --window "$WIN" F10
after xdotool mousemove --window "$WIN" "$MENU_WEATHER_X" "$MENU_WEATHER_Y" click 1
wait_screen_settled "$AREA" "$OUT/flightplan_weather_e2e_dialog.png"
# Where the dialog's elements are at 1280 x 800 (media/GUI/weather.gui in the area (10, 10) to
# (1260, 780)): the identifier field at (260, 45), Request at (616, 45).
# A while after the click the field moves its cursor to the end by itself, which would undo a
# selection: the old text goes by BackSpace from the end instead.
request() {
  xdotool mousemove --window "$WIN" 260 45 click 1
  xdotool key --window "$WIN" End
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do xdotool key --window "$WIN" BackSpace; done
  xdotool type --window "$WIN" "$1"
  xdotool mousemove --window "$WIN" 616 45 click 1
}
request "kjfk; egll"
wait_for_output 'Wind from 310'
grep -q 'EGLL - Heathrow - Airport' "$WORK/app.out" || fail "no EGLL heading in the dialog text"
wait_screen_settled "$AREA" "$OUT/flightplan_weather_e2e_decoded.png"
[ "$(pixels_differing "$OUT/flightplan_weather_e2e_dialog.png" "$OUT/flightplan_weather_e2e_decoded.png")" -ge 2000 ] ||
  fail "the decoded reports are not drawn"


# --- A failed request and its retry. KJFK and EGLL stay cached for 300 s, so EDDF is asked for:
# with the backend stopped the request fails with the connection-error text (in a message box,
# and in the log), and leaves nothing cached, so once the backend runs again the same request
# fetches.
stop_https_backend
request eddf
wait_for_output 'weather: Connection error: Please check your internet connection.'
grep -q 'EDDF - Frankfurt - Airport' "$WORK/app.out" && fail "a failed request showed EDDF"
wait_screen_settled "$AREA" "$OUT/flightplan_weather_e2e_failed.png"
# The message box's one button has the focus: Return presses it.
after xdotool key --window "$WIN" Return
start_https_backend
request eddf
wait_for_output 'EDDF - Frankfurt - Airport'
[ "$(grep -c 'request metars: .*EDDF$' "$WORK/app.out")" -eq 2 ] || fail "the retry did not ask the server again"
wait_screen_settled "$AREA" "$OUT/flightplan_weather_e2e_retried.png"
# Close (the dialog's right-hand button below the request row) brings the menu bar back.
after xdotool mousemove --window "$WIN" 1135 125 click 1
wait_screen_settled "$AREA" "$WORK/closed.png"

# --- A waypoint of the user's own, a direct leg to it, saved as TRIP
ELEMENT="$WORK/customElements/e-1.ini"
IDENT=XXUSR
open_chart_elements "$WORK/elements-empty.png"
create_waypoint "$IDENT" "$ELEMENT" "$OUT/flightplan_weather_e2e_element"
wait_screen_settled "$AREA" "$WORK/element-created.png"
open_new_leg "$(echo "$IDENT" | tr A-Z a-z)"
xdotool mousemove --window "$WIN" "$NEW_LEG_NEXT_X" "$NEW_LEG_NEXT_Y" click 1
wait_for_output "Destination chosen: $IDENT - Waypoint"
wait_screen_change "$AREA" "$WORK/dialog.png" || fail "Next did not close the new-leg window"
saved_plans TRIP "$SAVED_PLANS_SAVE_X" "$SAVED_PLANS_SAVE_Y" 'Flight plan saved: /TRIP'
cp "$WORK/fpl-window.png" "$OUT/flightplan_weather_e2e_fpl_window.png"
FPL="$WORK/data/fpl.ini"
grep -q -x '\[/TRIP\]' "$FPL" || fail "data/fpl.ini has no plan /TRIP: $(head -5 "$FPL")"
close_flight_plan_window
close_program

# --- After a restart F5 loads TRIP; removing the waypoint empties the plan. The flight-plan
# window before the load is the empty one.
restart_planning KJFK "KJFK - Kennedy - Airport"
saved_plans TRIP "$SAVED_PLANS_OPEN_X" "$SAVED_PLANS_OPEN_Y" 'Flight plan loaded: /TRIP (1 legs)'
cp "$WORK/fpl-window.png" "$WORK/fpl-window-empty.png"
wait_screen_change "$AREA" "$WORK/plans-named.png" || fail "Open did not close the saved-plans dialog"
close_flight_plan_window
cp "$WORK/fpl-window-after.png" "$OUT/flightplan_weather_e2e_fpl_window_loaded.png"
# The window's figures stay where they are; the listed leg is what tells the two apart.
[ "$(pixels_differing "$WORK/fpl-window-empty.png" "$WORK/fpl-window-after.png")" -ge 300 ] ||
  fail "the flight-plan window lists no leg after loading TRIP"
wait_screen_settled "$AREA" "$WORK/loaded.png"
open_chart_elements "$OUT/flightplan_weather_e2e_element_window.png"
remove_chart_element "$ELEMENT" "$OUT/flightplan_weather_e2e_element_window.png" "$WORK/remove-question.png"
wait_screen_settled "$AREA" "$WORK/removed.png"
xdotool key --window "$WIN" F5 2>/dev/null
wait_screen_change "$AREA" "$WORK/removed.png" || fail "F5 showed no flight-plan window"
wait_screen_settled "$FPL_WINDOW_AREA" "$OUT/flightplan_weather_e2e_fpl_window_emptied.png"
# The leg list (x 10 .. 394, y 176 .. 574 of the window) is plain again: the plan is empty. The
# figures above it keep the removed plan's texts, so only the list tells.
convert "$OUT/flightplan_weather_e2e_fpl_window_emptied.png" -crop 380x390+12+180 +repage "$WORK/legs.png"
spread="$(identify -format '%[fx:standard_deviation]' "$WORK/legs.png")"
awk -v s="$spread" 'BEGIN { exit !(s < 0.01) }' || fail "the flight plan still lists a leg after the removal (spread $spread)"

close_program
echo "flightplan weather e2e: decoded reports of kjfk and egll; a failed request for eddf says why and its retry fetches; the own waypoint's direct leg saved as TRIP loads after a restart and goes with the waypoint OK"
