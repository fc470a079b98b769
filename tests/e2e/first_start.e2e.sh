#!/usr/bin/env bash
# A first start as a new pilot makes it, in the real program (`veltrin 1280 800`): the program
# directory holds the storage places and the kept preferences, but no package, no chart or
# terrain data and no service in "desktopConfig.ini" (no "rpcEndpoint", "weatherURL" or
# "tileHost").
# - The data-package window opens by itself before the frame loop, says that no account service
#   is set up and asks nothing; its Close leads to the instrument pages, under the grey "No data
#   installed" banner. From the menu (F10, download) the window says the same, and "Storage
#   options" shows "Move data", which opens the move-data window.
# - With terrain that terrtool wrote (no package), and again with a chart package that chartpkg
#   built (no package description, no terrain), the start opens no window and shows no banner.
# - With the chart and no terrain the maps show no water colour: page 3's full-screen map keeps
#   its plain background, and page 0's 3D view and map hold no water either.
# - With a direct leg to an airport in the flight plan, the weather dialog's "Along route" says
#   that no weather server is set up.
# PNGs of every screen are kept in the working directory (first_start_e2e_*.png, or in
# VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

OUT="${VELTRIN_E2E_OUTPUT:-$PWD}"
AREA=1280x800+0+0
CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
# The data-package window's definition lies in (10, 10)-(1260, 780): "Storage options" at
# 0.77-1.00 x 0.72-0.84, "Move data" (shown by it) at 0.51-0.74 x 0.87-0.99, Close at
# 0.77-1.00 x 0.87-0.99; the move-data window's Close at 0.52-0.98 x 0.84-0.97 of the same area.
STORAGE_OPTIONS="1116 611"
MOVE_DATA="791 726"
MOVE_DATA_AREA=287x92+647+680
CLOSE="1116 726"
MOVE_DATA_CLOSE="947 707"
# The weather dialog's "Along route" (weather.gui: 0.71-1.00 x 0.00-0.09 of the same area) and
# its Close (0.80-1.00 x 0.11-0.19); the main menu's weather button, beside the altimeter
# setting.
ALONG_ROUTE="1079 45"
WEATHER_CLOSE="1135 125"
MENU_WEATHER="1181 281"

copy_program
start_xvfb
write_storage_locations
rm -f "$WORK/data/Packages/"*.ini
rm -f "$WORK/desktopConfig.ini"

start() {
  CHOOSER_PASSED_PID=""
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin'
  pass_sensor_chooser
}
loop_runs() { xdotool search --name '^Veltrin \[.*\] FPS:' >/dev/null 2>&1; }
said_times() { [ "$(grep -c "$1" "$WORK/app.out" || true)" -ge "$2" ]; }
no_service_said() {
  wait_for "$HANG_GUARD" said_times 'No account service is set up (rpcEndpoint).' "$1" ||
    fail "the data-package window did not say that no account service is set up"
}

# The "No data installed" banner (light grey, translucent) lies centred above the compass of
# the first page's map; nothing else there is drawn in its grey. Counts its pixels in the
# program's screenshot $1.
banner_pixels() {
  convert "$1" -crop 680x190+300+560 +repage \
    -fx 'max(r, max(g, b)) - min(r, min(g, b)) < 0.04 && r > 0.68 && r < 0.8' \
    -format '%[fx:int(mean * w * h + 0.5)]' info:
}
banner_shows() { program_shot "$WORK/shot.png" && [ "$(banner_pixels "$WORK/shot.png")" -ge 8000 ]; }

# --- The first start: the window before the frame loop, without a login or any call.
start
wait_for_output 'Data-package window shown'
loop_runs && fail "the frame loop ran before the data-package window"
no_service_said 1
wait_screen_settled "$AREA" "$OUT/first_start_e2e_window.png"
grep -q 'getGlobalFeatures\|Asking the account service' "$WORK/app.out" && fail "the window asked an account service"
click_at $CLOSE
wait_for "$HANG_GUARD" loop_runs || fail "the window's Close did not lead to the frame loop"
find_window '^Veltrin \[.*\] FPS:'
wait_for "$HANG_GUARD" banner_shows || { cp "$WORK/shot.png" "$OUT/first_start_e2e_failed.png"; fail "no \"No data installed\" banner"; }
cp "$WORK/shot.png" "$OUT/first_start_e2e_banner.png"
echo "banner pixels: $(banner_pixels "$WORK/shot.png")"

# --- The instrument pages: F8 leads from the first to the next.
wait_screen_settled "$AREA" "$OUT/first_start_e2e_page1.png"
next_page "$OUT/first_start_e2e_page1.png" "$OUT/first_start_e2e_page2.png"

# --- The window from the menu says the same; "Storage options" shows "Move data", which opens
# the move-data window.
open_main_menu
click_at $MENU_DOWNLOAD
wait_for "$HANG_GUARD" said_times 'Data-package window shown' 2 || fail "the menu's download button showed no data-package window"
no_service_said 2
wait_screen_settled "$AREA" "$OUT/first_start_e2e_menu_window.png"
grab_screen "$MOVE_DATA_AREA" "$WORK/no-move-data.png"
click_at $STORAGE_OPTIONS
wait_screen_change "$MOVE_DATA_AREA" "$WORK/no-move-data.png" || fail "\"Storage options\" showed no \"Move data\""
wait_screen_settled "$AREA" "$OUT/first_start_e2e_storage_options.png"
screen_after "$OUT/first_start_e2e_move_data.png" click_at $MOVE_DATA
screen_after "$WORK/move-data-closed.png" click_at $MOVE_DATA_CLOSE
click_at $CLOSE
wait_screen_change "$AREA" "$WORK/move-data-closed.png" || fail "Close left the data-package window open"
grep -q 'getGlobalFeatures\|Asking the account service' "$WORK/app.out" && fail "the window asked an account service"
close_program
# Nothing named a service meanwhile.
! grep -qs '^ *\(rpcEndpoint\|weatherURL\|tileHost\) *= *[^ ]' "$WORK/desktopConfig.ini" ||
  fail "desktopConfig.ini names a service: $(cat "$WORK/desktopConfig.ini")"

# --- Data made by the repo's tools and no package: the start opens no window and shows no
# banner. First terrain alone (a terrtool cone), then a chart package alone (chartpkg).
no_window_no_banner() {
  find_window '^Veltrin \[.*\] FPS:'
  [ "$(grep -c 'Data-package window shown' "$WORK/app.out" || true)" = 0 ] ||
    fail "the data-package window opened although $1 is installed"
  program_shot "$WORK/shot.png" || fail "no screenshot with $1"
  cp "$WORK/shot.png" "$OUT/first_start_e2e_with_$1.png"
  local pixels
  pixels="$(banner_pixels "$WORK/shot.png")"
  echo "banner pixels with $1: $pixels"
  [ "$pixels" -lt 3000 ] || fail "the \"No data installed\" banner shows although $1 is installed ($pixels pixels)"
}
write_cone_terrain 8 49 9 50 8.6 49.7
start
no_window_no_banner terrain
close_program
rm -rf "$TERRAIN"

# Two airports 6 NM apart.
mkdir -p "$WORK/description" "$WORK/.Veltrin/ChartData"
printf 'Vendor=XXFirst\nAreaName=XX First\nChartVersion=1\nLocation=xxfirst\n' >"$WORK/description/package.ini"
printf 'Type=AIRPORT\nIdent=XXAA\nName=Altwied\nLong=8.6000\nLat=49.7000\nEle=400\n' >"$WORK/description/01-xxaa.ini"
printf 'Type=AIRPORT\nIdent=XXBB\nName=Brunnau\nLong=8.7094\nLat=49.7707\nEle=420\n' >"$WORK/description/02-xxbb.ini"
"$CHARTPKG" build "$WORK/description" "$WORK/.Veltrin/ChartData" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
[ -z "$(find "$WORK/data/Packages" -name '*.ini')" ] || fail "a package description was written"
CHOOSER_PASSED_PID=""
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
pass_location_dialog xxaa "XXAA - Altwied - Airport"
no_window_no_banner chart

# --- No water where no terrain data lies. The first page holds the 3D view (left, under the
# flight-data overlay) and a map (right), page 3 the full-screen map; each map logs the terrain
# image it was given, the 3D view its terrain mesh. The water colour (0, 50, 108) may show in
# a symbol or two, never over an area.
water_pixels() {
  convert "$1" -crop "$2" +repage \
    -fx 'abs(r - 0.0) < 0.12 && abs(g - 0.196) < 0.12 && abs(b - 0.424) < 0.12' \
    -format '%[fx:int(mean * w * h + 0.5)]' info:
}
no_water() { # <png> <area> <what>
  local pixels
  pixels="$(water_pixels "$1" "$2")"
  [ "$pixels" -lt 500 ] || fail "$3 shows water where no terrain data lies ($pixels pixels)"
}
wait_for "$HANG_GUARD" said_times 'terrain image delivered' 1 || fail "the first page's map got no terrain image"
wait_for_output 'new wide terrain mesh'
program_shot "$WORK/page0.png" || fail "no screenshot of the first page"
cp "$WORK/page0.png" "$OUT/first_start_e2e_no_terrain_page0.png"
no_water "$WORK/page0.png" 640x370+0+380 "the 3D view's ground"
no_water "$WORK/page0.png" 540x750+640+0 "the first page's map"
delivered="$(grep -c 'terrain image delivered' "$WORK/app.out")"
to_page 3
wait_for "$HANG_GUARD" said_times 'terrain image delivered' $((delivered + 1)) || fail "page 3's map got no terrain image"
program_shot "$WORK/page3.png" || fail "no screenshot of page 3"
cp "$WORK/page3.png" "$OUT/first_start_e2e_no_terrain_page3.png"
no_water "$WORK/page3.png" 1280x750+0+0 "page 3's map"
grep -q 'terrain image delivered: data' "$WORK/app.out" && fail "a terrain image without any terrain data counts as data"

# --- "Along route" with a direct leg to XXBB in the plan: no weather server is set up.
open_new_leg xxbb
click_at "$NEW_LEG_NEXT_X" "$NEW_LEG_NEXT_Y"
wait_for_output 'Destination chosen: XXBB - Brunnau - Airport'
wait_screen_change "$AREA" "$WORK/dialog.png" || fail "Next did not close the new-leg window"
open_main_menu
screen_after "$OUT/first_start_e2e_weather.png" click_at $MENU_WEATHER
click_at $ALONG_ROUTE
wait_for_output 'weather: No weather server is set up: name one as "weatherURL" in desktopConfig.ini.'
grep -q 'weather: Connection error' "$WORK/app.out" && fail "the weather dialog spoke of a connection error"
wait_screen_settled "$AREA" "$OUT/first_start_e2e_along_route.png"
screen_after "$WORK/weather-answered.png" press_default_button
screen_after "$WORK/weather-closed.png" click_at $WEATHER_CLOSE
close_program
echo "first_start e2e: the data-package window without a service and its storage options, the banner only without data, no water without terrain, \"Along route\" without a weather server OK"
