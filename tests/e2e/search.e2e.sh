#!/usr/bin/env bash
# The destination search in the real program: `veltrin 1280 800` with the "search" chart package
# of chartpkg (the airports XXSA at 49.7 N 8.6 E, XXSB 2 NM north, XXSC 4 NM east, XXSD 7 NM
# south, XXSE 20 NM north, and the heliport XXSH 1 NM west, stored in another order) in flight
# planning mode, the position simulation placed at XXSA by its location dialog, which finds it
# by name. F1 opens the new-leg dialog; "Nearest" lists the airports nearest first without the
# heliport (XXSA, XXSB, XXSC, XXSD, XXSE); the third row, XXSC, is chosen and "Direct" puts a
# direct-to XXSC into the plan: page 3's map shows the leg to XXSC,
# and "data/recent" holds XXSC's chart index first and XXSA's second. The dialog and the maps
# are kept as search_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
# The airports as their element files place them (latitude, longitude), and their chart
# indices: the package's record numbers, in file name order.
XXSA="49.7000 8.6000"
XXSC="49.7000 8.7031"
XXSA_INDEX=2
XXSC_INDEX=3

# A fresh set-up: "Flight Planning Mode" makes the position simulation sensor 1, whose location
# dialog opens by itself; its search finds XXSA by the typed ident.
start_planning search XXSA "XXSA - Sandfeld - Airport"

# --- The details view of an airport tapped on the map comes here (a tap on XXSA of page 3
# opens it with its COM and NAV frequencies and its sketch; Ok closes it).

to_page 3
wait_screen_settled "$AREA" "$WORK/map-no-leg.png"
cp "$WORK/map-no-leg.png" "$OUT/search_e2e_map_no_leg.png"

# The new-leg window at 1280 x 800 from "media/GUI/procedures.gui" fills the screen: the result
# list spans 0.02-0.45 x 0.13-0.62 with rows one button (50 px) high, "Nearest" 0.245-0.45 x
# 0.71-0.81, the direct button 0.47-0.64 x 0.13-0.29, the distance and bearing text 0.02-0.45 x
# 0.63-0.69.
RESULTS=550x392+26+104
INFO=550x48+26+504
NEAREST_X=442 NEAREST_Y=608
ROW_X=300
row_y() { echo $((104 + 1 + $1 * 50 + 25)); }
DIRECT_X=710 DIRECT_Y=168
xdotool key --window "$WIN" F1 2>/dev/null
wait_for_output 'New-leg dialog shown'
wait_screen_change "$AREA" "$WORK/map-no-leg.png" || fail "F1 showed no new-leg window"
wait_screen_settled "$AREA" "$WORK/dialog-open.png"
# The on-screen keyboard came up over the lower half for the focused search box: Return takes
# it away.
xdotool key Return
wait_screen_change "$AREA" "$WORK/dialog-open.png" || fail "Return did not end the input"
wait_screen_settled "$AREA" "$WORK/dialog.png"
grab_screen "$RESULTS" "$WORK/results-before.png"
xdotool mousemove --window "$WIN" "$NEAREST_X" "$NEAREST_Y" click 1
wait_screen_change "$RESULTS" "$WORK/results-before.png" || fail "Nearest listed nothing"
wait_screen_settled "$AREA" "$WORK/nearest.png"
cp "$WORK/nearest.png" "$OUT/search_e2e_nearest.png"
# Five rows, the sixth place empty: the lower half of the list changed where rows 3 and 4 are.
convert "$WORK/results-before.png" -crop "550x100+0+150" +repage "$WORK/rows-before.png"
convert "$WORK/nearest.png" -crop "550x100+26+254" +repage "$WORK/rows-after.png"
d="$(pixels_differing "$WORK/rows-before.png" "$WORK/rows-after.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 100 ] || fail "Nearest listed no fourth and fifth rows ($d pixels changed)"

# The third row is XXSC when the rows are nearest first (in record order it would be XXSA, with
# the heliport among them XXSB).
grab_screen "$INFO" "$WORK/info-before.png"
xdotool mousemove --window "$WIN" "$ROW_X" "$(row_y 2)" click 1
wait_screen_change "$INFO" "$WORK/info-before.png" || fail "choosing the third row changed no distance"
wait_screen_settled "$AREA" "$WORK/chosen.png"
cp "$WORK/chosen.png" "$OUT/search_e2e_chosen.png"
xdotool mousemove --window "$WIN" "$DIRECT_X" "$DIRECT_Y" click 1
wait_for_output 'Destination chosen: XXSC - Castell - Airport'

# Page 3 again, now with the leg to XXSC: at this zoom the airports' labels cover the short
# line from the aircraft, but the dashed line drawn along the leg runs on east of XXSC's label.
wait_screen_change "$AREA" "$WORK/chosen.png" || fail "Direct did not close the window"
wait_screen_settled "$AREA" "$WORK/map-leg.png"
cp "$WORK/map-leg.png" "$OUT/search_e2e_map.png"
# shellcheck disable=SC2086
read -r AX AY <<<"$(map_project ${XXSA#* } ${XXSA% *} ${XXSC#* } ${XXSC% *})"
LINE="60x20+$((AX + 100))+$((AY - 10))"
convert "$WORK/map-no-leg.png" -crop "$LINE" +repage "$WORK/line-before.png"
convert "$WORK/map-leg.png" -crop "$LINE" +repage "$WORK/line-after.png"
d="$(pixels_differing "$WORK/line-before.png" "$WORK/line-after.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -ge 40 ] || fail "no leg drawn east of XXSC ($d pixels changed in $LINE)"

# The recent destinations: 15 little-endian 32-bit indices, XXSC first, then XXSA (the
# location dialog's choice), the rest empty (-9999999).
[ "$(stat -c %s "$WORK/data/recent")" = 60 ] || fail "data/recent is not 60 bytes"
read -r -a recent <<<"$(od -A n -t d4 -v "$WORK/data/recent" | tr -s ' \n' ' ')"
[ "${recent[0]}" = "$XXSC_INDEX" ] && [ "${recent[1]}" = "$XXSA_INDEX" ] && [ "${recent[2]}" = -9999999 ] ||
  fail "data/recent holds ${recent[*]}, not $XXSC_INDEX $XXSA_INDEX and empty entries"

close_program
echo "search e2e: the location dialog finds XXSA by name; F1, Nearest lists the airports nearest first, the third (XXSC) and Direct: the course line to XXSC is on the map and data/recent starts with XXSC, XXSA OK"
