#!/usr/bin/env bash
# The details view of a chart element in the real program: the "airports" chart package of
# chartpkg (XXCR at 47.80 N 10.00 E with ATIS and TWR and an approach to runway 09), the GDL90
# receiver fed 5.2 km west of it. A long press on the airport on page 3's map opens the
# long-press window; the "Info" button of the airport's row opens the details view over the
# whole screen: the COM and NAV sections in the list on the left, the runway sketch on the
# right. Ok closes it and the long-press window shows again; so do Escape and the back key. The program's own screenshots are
# kept as details_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
OWN="9.93 47.8"
XXCR="10.0 47.8"
start_with_chart "$HERE/../fixtures/charts/airports" "0 0 3450 90 90 0 0 ${OWN#* } ${OWN% *}" nonose
shot_failed() { cp "$WORK/shot.png" "$OUT/details_e2e_failed.png" 2>/dev/null || true; fail "$@"; }

# The rows of a crop ($2) of the PNG $1 that hold light pixels (text).
text_rows() {
  convert "$1" -crop "$2" +repage -colorspace gray -depth 8 txt:- | awk -F'[(),:]' '
    NR > 1 { if ($4 + 0 > 200) rows[$2 + 0] = 1 }
    END { n = 0; for (r in rows) n++; print n }'
}

to_page 3
read -r AX AY <<<"$(map_project ${OWN% *} ${OWN#* } ${XXCR% *} ${XXCR#* })"
symbol_shown() { program_shot "$WORK/shot.png" && pixel_near "$WORK/shot.png" $((AX + 6)) $((AY + 6)) "47 111 200"; }
wait_for "$HANG_GUARD" symbol_shown || shot_failed "no airport symbol at $AX,$AY"

# A long press on the airport: the window (x 250 .. 1030 at 1280 x 800) lists the position, then
# the airport, whose row (y 375 .. 507) ends in "Insert Fix", the procedure and "Info" buttons,
# each 0.158 of the row's width.
MENU_AREA=300x80+300+420
grab_screen "$MENU_AREA" "$WORK/menu-before.png"
xdotool mousemove --window "$WIN" "$AX" "$AY" mousedown 1
wait_screen_change "$MENU_AREA" "$WORK/menu-before.png" || { xdotool mouseup 1; fail "a long press on XXCR opened no window"; }
xdotool mouseup 1
wait_screen_settled "$AREA" "$WORK/menu.png"

# Info: the view of the element (its description in the console), laid out over 1280 x 800 with
# buttons 128 x 50: the list (0, 60)-(640, 455) with items 50 high, the sketch (640, 60)-(1280,
# 455), Ok (448, 745)-(832, 795).
xdotool mousemove --window "$WIN" 968 441 click 1
wait_for_output '^Ident = XXCR$'
wait_screen_settled "$AREA" "$WORK/details.png"
program_shot "$WORK/shot.png" || fail "no screenshot of the details view"
cp "$WORK/shot.png" "$OUT/details_e2e_view.png"
# Five rows of text: "COM FREQUENCIES ---", ATIS, TWR, "NAV FREQUENCIES ---", the approach.
for row in 0 1 2 3 4; do
  [ "$(text_rows "$WORK/shot.png" "630x50+0+$((60 + 50 * row))")" -ge 6 ] ||
    shot_failed "the frequency list shows no text in row $row"
done
[ "$(text_rows "$WORK/shot.png" 630x140+0+310)" -eq 0 ] || shot_failed "the frequency list has more than five rows"
# The runway sketch: many pixels of the right half differ from the view's dark background.
sketch="$(convert "$WORK/shot.png" -crop 600x380+660+70 +repage \
  -fx '(abs(r - 0.251) + abs(g - 0.275) + abs(b - 0.357)) > 0.15' -format '%[fx:int(mean * w * h + 0.5)]' info:)"
[ "$sketch" -gt 2000 ] || shot_failed "no runway sketch beside the list ($sketch pixels)"

# Ok closes the view; the long-press window comes back over the map.
xdotool mousemove --window "$WIN" 640 770 click 1
wait_screen_change "$AREA" "$WORK/details.png" || fail "Ok did not close the details view"
wait_screen_settled "$AREA" "$WORK/after.png"
program_shot "$WORK/shot.png" || fail "no screenshot after the details view"
cp "$WORK/shot.png" "$OUT/details_e2e_closed.png"
pixel_near "$WORK/shot.png" 965 470 "90 90 90" || shot_failed "the long-press window did not come back"
[ "$(text_rows "$WORK/shot.png" 630x50+0+110)" -eq 0 ] || shot_failed "the frequency list stayed"

# Escape and the back key leave the view as Ok does: the same long-press window comes back, with
# neither the Setup chooser nor the exit question over it. (The pointer rests where Ok was.)
WINDOW_PART=700x200+290+330
convert "$WORK/shot.png" -crop "$WINDOW_PART" +repage "$WORK/closed-by-ok.png"
for key in Escape XF86Back; do
  xdotool mousemove --window "$WIN" 968 441 click 1
  wait_screen_change "$AREA" "$WORK/after.png" || fail "Info did not open the details view again"
  wait_screen_settled "$AREA" "$WORK/details-$key.png"
  xdotool mousemove --window "$WIN" 640 770 key --window "$WIN" "$key"
  wait_screen_change "$AREA" "$WORK/details-$key.png" || fail "$key did not close the details view"
  wait_screen_settled "$AREA" "$WORK/after.png"
  program_shot "$WORK/shot.png" || fail "no screenshot after $key"
  convert "$WORK/shot.png" -crop "$WINDOW_PART" +repage "$WORK/closed-by-key.png"
  differing="$(compare -metric AE -fuzz 5% "$WORK/closed-by-ok.png" "$WORK/closed-by-key.png" null: 2>&1 || true)"
  [ "${differing%% *}" -lt 100 ] 2>/dev/null ||
    { cp "$WORK/shot.png" "$OUT/details_e2e_closed_by_$key.png"; shot_failed "after $key the long-press window is not as after Ok ($differing pixels differ)"; }
done
close_program
stop_sender
echo "details e2e: Info on XXCR opened the details view with its COM/NAV rows and runway sketch, Ok, Escape and the back key closed it OK"
