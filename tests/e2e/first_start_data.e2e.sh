#!/usr/bin/env bash
# A start without services (as in first_start.e2e.sh) with data made by the repo's own tools and
# no package description, in the real program (`veltrin 1280 800`):
# - with terrain that terrtool wrote, and again with a chart package that chartpkg built, the
#   start opens no data-package window and shows no "No data installed" banner;
# - with the chart and no terrain the maps show no water colour, south of 56 degrees S too,
#   where the terrain tree knows sea without any file: page 3's full-screen map keeps its plain
#   background, and the first page's 3D view and map hold no water either;
# - with a direct leg to an airport in the flight plan, the weather dialog's "Along route" says
#   that no weather server is set up.
# PNGs of the screens are kept in the build's tests folder (first_start_e2e_*.png, or in
# VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
# The weather dialog's "Along route" (weather.gui: 0.71-1.00 x 0.00-0.09 of the area (10, 10)-
# (1260, 780)) and its Close (0.80-1.00 x 0.11-0.19); the main menu's weather button, beside
# the altimeter setting.
ALONG_ROUTE="1079 45"
WEATHER_CLOSE="1135 125"
MENU_WEATHER="1181 281"

program_without_data

# --- Data made by the repo's tools and no package: the start opens no window and shows no
# banner. First terrain alone (a terrtool cone), then a chart package alone (chartpkg).
no_window_at_start() {
  [ "$(grep -c 'Data-package window shown' "$WORK/app.out" || true)" = 0 ] ||
    fail "the data-package window opened although $1 is installed"
}
no_window_no_banner() {
  no_window_at_start "$1"
  find_window '^Veltrin \[.*\] FPS:'
  program_shot "$WORK/shot.png" || fail "no screenshot with $1"
  cp "$WORK/shot.png" "$OUT/first_start_e2e_with_$1.png"
  local pixels
  pixels="$(banner_pixels "$WORK/shot.png")"
  echo "banner pixels with $1: $pixels"
  [ "$pixels" -lt 3000 ] || fail "the \"No data installed\" banner shows although $1 is installed ($pixels pixels)"
}
write_cone_terrain 8 49 9 50 8.6 49.7
start_passing_chooser
no_window_no_banner terrain
close_program
rm -rf "$TERRAIN"

# Two airports 7 NM apart, south of 56 degrees S.
mkdir -p "$WORK/description" "$WORK/.Veltrin/ChartData"
printf 'Vendor=XXFirst\nAreaName=XX First\nChartVersion=1\nLocation=xxfirst\n' >"$WORK/description/package.ini"
printf 'Type=AIRPORT\nIdent=XXAA\nName=Altwied\nLong=10.0000\nLat=-56.5000\nEle=40\n' >"$WORK/description/01-xxaa.ini"
printf 'Type=AIRPORT\nIdent=XXBB\nName=Brunnau\nLong=10.2000\nLat=-56.4300\nEle=20\n' >"$WORK/description/02-xxbb.ini"
"$CHARTPKG" build "$WORK/description" "$WORK/.Veltrin/ChartData" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
[ -z "$(find "$WORK/data/Packages" -name '*.ini')" ] || fail "a package description was written"
CHOOSER_PASSED_PID=""
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
# The chooser is passed when the location dialog or the data-package window shows.
pass_sensor_chooser
no_window_at_start chart
# Only the bottom bar is waited for after the dialog: relief drawn for missing data would keep
# the maps from holding still, and the water check below is to say so.
LOCATION_AFTER_AREA=1280x50+0+750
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
# The 3D view's ground is neutral: no terrain of any colour (relief drawn for missing data at
# sea level would be red below an aircraft at sea level) under the overlay's lower half.
coloured="$(convert "$WORK/page0.png" -crop 640x200+0+540 +repage \
  -fx 'max(r, max(g, b)) - min(r, min(g, b)) > 0.35' -format '%[fx:int(mean * w * h + 0.5)]' info:)"
[ "$coloured" -lt 5000 ] || fail "the 3D view draws terrain where no terrain data lies ($coloured coloured pixels)"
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
echo "first_start_data e2e: no window and no banner with data from terrtool or chartpkg, no water without terrain, \"Along route\" without a weather server OK"
