#!/usr/bin/env bash
# The first start in an empty program directory asks once where the data goes: the real
# program in its own Xvfb shows the storage-location dialog, a user picks another place for
# the terrain with the mouse and the keyboard and confirms with OK; the choice is stored in
# data/data.ini, the storage folders are made there, and the program goes on to its frame
# loop. A second start does not ask again. $1 is the program directory.
#
# The places offered are the machine's writable mounts (the roomiest first), the home and the
# program directory. So that the choice never writes outside the test's folder, the program
# runs in a private mount namespace in which two large empty file systems inside that folder
# are the roomiest places: "big" comes first, "big2" second.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"
need_private_mounts

copy_program
# The home directory is one of the places offered; the test's own.
mkdir "$WORK/home"
export HOME="$WORK/home"

start_xvfb 800x480
# The preferences are chosen: the start goes from the location dialog to the frame loop.
write_confirmed_preferences
write_installed_package

mkdir "$WORK/big" "$WORK/big2"
(cd "$WORK" && exec unshare -m sh -c "$MOUNT_PLACE"'
  mount_place big 100T && mount_place big2 90T && exec ./veltrin 800 480') >"$WORK/app.out" 2>&1 &
APP_PID=$!
# The dialog runs before the frame loop: the caption is still the plain name.
find_window '^Veltrin$'
# Without a window manager nobody gives the window the focus; the dialog draws only then.
timeout 5 xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"

# The dialog is on the screen: not black.
drawn() {
  grab_screen 800x480+0+0 "$WORK/dialog.png" || return 1
  awk -v m="$(identify -format '%[fx:mean]' "$WORK/dialog.png" 2>/dev/null || echo 0)" 'BEGIN { exit !(m > 0.05) }'
}
wait_for "$HANG_GUARD" drawn || fail "the location dialog is not drawn"
[ ! -e "$WORK/data/data.ini" ] || fail "data/data.ini written before the choice"

# Where the dialog's elements are in the 800x480 window: the definition's window of ratio 1.6
# is 768x480 at x 16; the elements lie in (10, 10)-(748, 460) of it, each kept at its own
# aspect around its centre. The terrain list (0.36,0.36)-(0.72,0.46) is centred at
# (16 + 10 + 738 * 0.54, 10 + 450 * 0.41); the OK button (0.38,0.82)-(0.62,0.96) at
# (16 + 10 + 738 * 0.5, 10 + 450 * 0.89).
# The terrain goes to the second place offered ("big2"): open the list, one entry down, take it.
# Each step waits until the dialog has drawn its effect: the list opened below the box, the
# next entry marked, the list closed.
LIST_AREA=266x120+292+220
step() {
  grab_screen "$LIST_AREA" "$WORK/before.png" || fail "no picture of the screen"
  xdotool "$@"
  wait_screen_change "$LIST_AREA" "$WORK/before.png" || fail "xdotool $*: the dialog did not change"
}
step mousemove --window "$WIN" 424 194 click 1
step key Down
step key Return
# The picture of the answered dialog, for people to look at.
grab_screen 800x480+0+0 "$BIN_DIR/../tests/location_e2e_dialog.png" || true
xdotool mousemove --window "$WIN" 395 410 click 1

# The choice ends the dialog: the frame loop sets its caption.
find_window '^Veltrin \[.*\] FPS:'
[ -f "$WORK/data/data.ini" ] || fail "no data/data.ini"
grep -q "Data saved at: $WORK/data/data.ini" "$WORK/app.out" || fail "no 'Data saved at' line"
value() { sed -n "s/^$1 = //p" "$WORK/data/data.ini" | sed 's/\\ / /g'; }
[ "$(value Vendor)" = "Veltrin" ] || fail "Vendor: $(value Vendor)"
terrain="$(value Terrain)"
[ "$terrain" = "$WORK/big2/" ] || fail "Terrain: $terrain"
for key in Backgrounds Data Logs; do
  [ "$(value "$key")" = "$WORK/big/" ] || fail "$key does not keep the first place: $(value "$key")"
done
[ "$(stat -c %a "$WORK/data/data.ini")" = "600" ] || fail "data/data.ini is readable by others"
# The storage folders are made on the chosen file systems, which only the program sees.
for dir in big2/.Veltrin/Terrain big/.Veltrin/ChartData big/.Veltrin/Images big/.Veltrin/Logs; do
  [ -d "/proc/$APP_PID/root$WORK/$dir" ] || fail "no folder $dir"
done
close_program

# A second start goes straight to the frame loop.
sum="$(sha256sum <"$WORK/data/data.ini")"
(cd "$WORK" && exec ./veltrin 800 480) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
close_program
[ "$(sha256sum <"$WORK/data/data.ini")" = "$sum" ] || fail "the second start changed data/data.ini"
grep -q "Data saved at" "$WORK/app.out" && fail "the second start asked again"
echo "location e2e: dialog drawn, choice stored, folders made, not asked twice OK"
