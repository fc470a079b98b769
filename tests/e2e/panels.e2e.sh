#!/usr/bin/env bash
# The instrument screen of the default layout: page 0 shows its panels as framed, labelled
# boxes between the menu bars; F8 steps through the nine pages and back to page 0, F7 steps
# back; a PNG of every page is kept in the build's tests folder (panels-page<N>.png, or in
# VELTRIN_E2E_OUTPUT). A change of the window size keeps the page. Damaged settings are replaced
# and the banner says so until tapped. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

copy_program
start_xvfb
write_storage_locations
printf 'PanelCount = 1\n' >"$WORK/data/config.ini"
touch "$WORK/data/3.1_data_created"  # not a first start: the damaged file is found
started=$SECONDS
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'

AREA=""
set_area() {
  local pos size
  pos="$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')"
  size="$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')"
  AREA="${size}+${pos% *}+${pos#* }"
}
set_area

# Differing pixels of two PNGs.
diff_pixels() { compare -metric AE "$1" "$2" null: 2>&1 >/dev/null || true; }

# Settings that name no format are replaced by the defaults, which the banner says, centred
# above the 2D map's compass button (it keeps clear of the button's rows, 673-750 on page 0);
# a tap on it dismisses it. The banner is translucent: the program's own
# screenshots (Insert) show it where a grab of the X screen does not.
xdotool key --window "$WIN" Insert 2>/dev/null
wait_for "$HANG_GUARD" screenshot_complete "$WORK/Screenshots/1.png" || fail "no screenshot written"
cp "$WORK/Screenshots/1.png" "$OUT/panels-banner.png"
banner="$(pixel "$WORK/Screenshots/1.png" 300 635)"
gone() {
  rm -f "$WORK/Screenshots/2.png"
  xdotool key --window "$WIN" Insert 2>/dev/null
  wait_for "$HANG_GUARD" screenshot_complete "$WORK/Screenshots/2.png" || return 1
  [ "$(pixel "$WORK/Screenshots/2.png" 300 635)" != "$banner" ]
}
if [ $((SECONDS - started)) -ge 25 ]; then
  # The banner lasts 30 s from the start-up: a start that slow (a loaded machine) saw it go.
  echo "banner not checked: the first screenshot came $((SECONDS - started)) s after the start"
else
  read -r r g b <<<"$banner"
  [ "$r" -ge 120 ] && [ "$g" -ge 120 ] && [ "$b" -ge 120 ] || fail "no grey banner at the first frames ($banner)"
  xdotool mousemove --window "$WIN" 640 635 click 1 2>/dev/null
  wait_for "$HANG_GUARD" gone || fail "a tap on the banner did not dismiss it"
fi
# Whatever the banner did, it is gone for the pages below; a tap goes only to a banner that
# still shows (elsewhere it would open the maps' buttons).
if ! gone; then
  xdotool mousemove --window "$WIN" 640 635 click 1 2>/dev/null
  wait_for "$HANG_GUARD" gone || fail "a tap on the banner did not dismiss it"
fi

# Page 0: the left half is the 3D view, its sky blue above the horizon away from the warning
# lamp, left of the flight-data overlay and its pitch ladder; the right half is the 2D map, in its dark style's background colour (81,137,73) away
# from the own ship in its middle and its compass, lock and zoom widget at the edges.
# No sensor gives an attitude: the pilot view is dimmed (the sky a dark blue) and crossed out
# in red from corner to corner (640 x 750).
sky() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  [ "$b" -ge $((r + 25)) ]
}
wait_page_drawn "$WORK/page0.png"
cp "$WORK/page0.png" "$OUT/panels-page0.png"
sky "$WORK/page0.png" 45 150 || fail "page 0 shows no 3D view at the left ($(pixel "$WORK/page0.png" 45 150))"
[ "$(count_pixels "$WORK/page0.png" 24x24+88+105 'r > 0.6 && g < 0.3 && b < 0.3')" -ge 10 ] ||
  fail "page 0's pilot view without an attitude is not crossed out in red"
[ "$(pixel "$WORK/page0.png" 850 520)" = "81 137 73" ] || fail "page 0 shows no 2D map at the right"
# Nothing is drawn into the bottom bar but its buttons.
[ "$(pixel "$WORK/page0.png" 100 790)" != "200 200 200" ] || fail "a panel reaches into the bottom bar"

prev="$WORK/page0.png"
for page in 1 2 3 4 5 6 7 8; do
  xdotool key --window "$WIN" F8 2>/dev/null
  wait_screen_change "$AREA" "$prev" || fail "F8 did not change from page $((page - 1))"
  wait_page_drawn "$WORK/page$page.png"
  cp "$WORK/page$page.png" "$OUT/panels-page$page.png"
  prev="$WORK/page$page.png"
done
# Pages 2 and 7 are single boxes over the free area: the one label in the middle differs.
[ "$(diff_pixels "$WORK/page2.png" "$WORK/page7.png")" != 0 ] || fail "pages 2 and 7 look alike"

# After the last page comes page 0 again.
xdotool key --window "$WIN" F8 2>/dev/null
wait_screen_change "$AREA" "$prev" || fail "F8 did not leave the last page"
wait_page_drawn "$WORK/wrapped.png"
[ "$(diff_pixels "$WORK/page0.png" "$WORK/wrapped.png")" = 0 ] || fail "F8 on the last page does not show page 0"
# F7 goes back to the last page.
xdotool key --window "$WIN" F7 2>/dev/null
wait_screen_change "$AREA" "$WORK/wrapped.png" || fail "F7 did not change the page"
wait_page_drawn "$WORK/back.png"
[ "$(diff_pixels "$WORK/page8.png" "$WORK/back.png")" = 0 ] || fail "F7 on page 0 does not show page 8"

# On page 2 a new window size keeps the page: afterwards two F7 reach page 0, which looks
# different.
xdotool key --window "$WIN" F8 2>/dev/null
xdotool key --window "$WIN" F8 2>/dev/null
xdotool key --window "$WIN" F8 2>/dev/null
wait_page_drawn "$WORK/before.png"
LOG="$WORK/.Veltrin/Logs/log.txt"
logged() { grep -q "processing screen change" "$LOG" 2>/dev/null; }
xdotool windowsize "$WIN" 1000 700 2>/dev/null
wait_for "$HANG_GUARD" logged || fail "the size change was not processed"
set_area
[ "${AREA%%+*}" = "1000x700" ] || fail "window area $AREA after the size change"
wait_page_drawn "$WORK/resized.png"
cp "$WORK/resized.png" "$OUT/panels-resized.png"
xdotool key --window "$WIN" F7 2>/dev/null
wait_screen_change "$AREA" "$WORK/resized.png" || fail "F7 did not change the page after the size change"
wait_page_drawn "$WORK/resized1.png"
xdotool key --window "$WIN" F7 2>/dev/null
wait_screen_change "$AREA" "$WORK/resized1.png" || fail "the second F7 did not change the page"
wait_page_drawn "$WORK/resized0.png"
[ "$(diff_pixels "$WORK/resized.png" "$WORK/resized0.png")" != 0 ] || fail "the size change went back to page 0"
sky "$WORK/resized0.png" 35 130 || fail "page 0 after the size change shows no 3D view at the left"

close_program
echo "panels: pages shown and kept"
