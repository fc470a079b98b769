#!/usr/bin/env bash
# A user element file the program cannot read, between two waypoints, in "Edit Charts" at
# 1280 x 800 with the "region" package installed (a fresh set-up in flight planning mode, so the
# location dialog opens by itself): the window names it by its file, "Edit" says it cannot be
# edited (a box) and changes nothing, and "Remove" asks about that file and removes it, the last
# element taking its number. The window on the unreadable element, the Edit box and the removal
# question are kept as unreadable_element_e2e_*.png beside the tests. $1 is the program
# directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

ELEMENTS="$WORK/customElements"
mkdir -p "$ELEMENTS"
printf 'Type = WAYPOINT\nIdent = XXONE\nLong = 8.52\nLat = 49.47\n' >"$ELEMENTS/e-1.ini"
printf 'Type = FOO\nIdent = XXTWO\n' >"$ELEMENTS/e-2.ini"
printf 'Type = WAYPOINT\nIdent = XXTHREE\nLong = 8.56\nLat = 49.48\n' >"$ELEMENTS/e-3.ini"
cp "$ELEMENTS/e-2.ini" "$WORK/e-2.unreadable"

start_planning region XXAA "XXAA - Rheinau - Airport"
wait_screen_settled 1280x800+0+0 "$WORK/layout.png"
# The window opens on the last element, e-3.
open_chart_elements "$WORK/elements-e3.png"
# The index bar's left arrow steps from e-3 to e-2: its line changes.
screen_after "$OUT/unreadable_element_e2e_window.png" click_at 911 250
read -r bw bh bx by <<<"$(changed_box "$WORK/elements-e3.png" "$OUT/unreadable_element_e2e_window.png")"
[[ "$bw" =~ ^[0-9]+$ ]] && [ "$by" -lt 220 ] || fail "stepping to e-2 changed no description line ($bw x $bh at $bx,$by)"

# Edit: a box says it cannot be edited; its button closes it and the file stays as it was.
screen_after "$OUT/unreadable_element_e2e_edit.png" click_at 1078 560
read -r bw bh bx by <<<"$(changed_box "$OUT/unreadable_element_e2e_window.png" "$OUT/unreadable_element_e2e_edit.png")"
[[ "$bw" =~ ^[0-9]+$ ]] && [ "$bw" -ge 200 ] || fail "Edit on the unreadable element said nothing ($bw x $bh)"
# The attitude panel beside it changes too: Return presses the box's OK.
screen_after "$WORK/edit-box-gone.png" press_default_button
cmp -s "$ELEMENTS/e-2.ini" "$WORK/e-2.unreadable" || fail "Edit changed e-2.ini"

# Remove, Yes: the unreadable file goes and XXTHREE takes its number.
remove_chart_element "$ELEMENTS/e-3.ini" "$WORK/edit-box-gone.png" "$OUT/unreadable_element_e2e_remove.png"
grep -q '^Ident = XXTHREE$' "$ELEMENTS/e-2.ini" || fail "e-2.ini is not XXTHREE now: $(cat "$ELEMENTS/e-2.ini")"
grep -q '^Ident = XXONE$' "$ELEMENTS/e-1.ini" || fail "e-1.ini changed"
close_program
echo "unreadable element e2e: named by its file, not editable, removed"
