#!/usr/bin/env bash
# Web weather in the real program: a loopback HTTPS weather server (https_server, its
# certificate trusted only inside the program's private mount namespace) answers the METAR and
# TAF queries of KJFK and EGLL, and the program's "desktopConfig.ini" names it as "weatherURL".
# F10 opens the main menu, its weather button the weather dialog; "kjfk; egll" and Request
# show the decoded reports of both airports (weather_web_e2e_dialog.png and
# weather_web_e2e_decoded.png in the working directory, or in VELTRIN_E2E_OUTPUT).
# $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

need_private_mounts
OUT="${VELTRIN_E2E_OUTPUT:-$PWD}"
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
wait_screen_settled "$AREA" "$OUT/weather_web_e2e_dialog.png"
# Where the dialog's elements are at 1280 x 800 (media/GUI/weather.gui in the area (10, 10) to
# (1260, 780)): the identifier field at (260, 45), Request at (616, 45).
request() {
  xdotool mousemove --window "$WIN" 260 45 click 1
  xdotool key --window "$WIN" ctrl+a
  xdotool type --window "$WIN" "$1"
  xdotool mousemove --window "$WIN" 616 45 click 1
}
request "kjfk; egll"
wait_for_output 'Wind from 310'
grep -q 'EGLL - Heathrow - Airport' "$WORK/app.out" || fail "no EGLL heading in the dialog text"
wait_screen_settled "$AREA" "$OUT/weather_web_e2e_decoded.png"
[ "$(pixels_differing "$OUT/weather_web_e2e_dialog.png" "$OUT/weather_web_e2e_decoded.png")" -ge 2000 ] ||
  fail "the decoded reports are not drawn"

close_program
echo "PASS"
