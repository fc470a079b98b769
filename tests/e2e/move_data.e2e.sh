#!/usr/bin/env bash
# Moving terrain data to another storage location in the real program (`veltrin 1280 800`).
# The test runs in a private mount namespace of its own, where a place on "$WORK/card" is a
# second file system, the roomiest of all, so the move-data window's location list preselects
# it. A terrtool cone lies in the program's "Terrain/". F10, the menu's download button (the
# data-package window), "Storage options" and "Move data" open the move-data window; Move asks
# whether terrain is to go to the card, then whether to copy across file systems; Yes to both
# copies the files, lists each old one in "data/remList.txt" and sets the terrain base path in
# "data/data.ini" to the card. The next start deletes the old files and rebuilds the terrain
# flagged dirty on the card: the terrain is read from there. PNGs of every step are kept in the
# build's tests folder (move_data_e2e_*.png, or in VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

if [ -z "${MOVE_DATA_OWN_MOUNTS:-}" ]; then
  if ! unshare -m true 2>/dev/null; then
    echo "SKIP: a private mount namespace (unshare -m, as root) is needed for a second file system"
    exit 77
  fi
  exec unshare -m --propagation private env MOVE_DATA_OWN_MOUNTS=1 bash "$0" "$@"
fi

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
# The data-package window's and the move-data window's definitions lie in (10, 10)-(1260, 780):
# "Storage options" at 0.77-1.00 x 0.72-0.84 and "Move data" at 0.51-0.74 x 0.87-0.99 of the
# first, Move at 0.02-0.48 x 0.84-0.97 of the second.
STORAGE_OPTIONS="1116 611"
MOVE_DATA="791 726"
MOVE="322 707"

CARD="$WORK/card"
mkdir -p "$CARD"
# Far more room than any disk: the card heads the location list.
eval "$MOUNT_PLACE"
mount_place "$CARD" 1P || fail "no place on $CARD"
trap 'umount -l "$CARD" "$CARD.layer" 2>/dev/null || true; cleanup' EXIT

copy_program
start_xvfb
write_storage_locations
# An account, so that no login window covers the data-package window.
sed -i 's/^SubId = .*/SubId = pilot@example.org/' "$WORK/data/data.ini"
write_cone_terrain 11 47 12 48 11.25 47.5
OLD_TERRAIN="$TERRAIN"
NEW_TERRAIN="$CARD/.Veltrin/Terrain"

# Line-buffered output: the window's lines are seen as they are written.
start() {
  CHOOSER_PASSED_PID=""
  # stdbuf preloads its library after any already named: the sanitizer's runtime stays first.
  (cd "$WORK" && exec env ${SANITIZER_RUNTIME:+LD_PRELOAD="$SANITIZER_RUNTIME"} stdbuf -oL ./veltrin 1280 800) \
    >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
}

# --- The first start rebuilds the cone where it lies now.
start
wait_for "$HANG_GUARD" grep -q "^dirty *= *0" "$OLD_TERRAIN/dirty.ini" || fail "the terrain was not rebuilt in its first place"
OLD_FILES="$(cd "$OLD_TERRAIN" && find . -type f | sort)"
[ -n "$OLD_FILES" ] || fail "no terrain files"

# --- F10, the data-package window, its storage options, the move-data window.
open_main_menu
click_at $MENU_DOWNLOAD
wait_for_output 'Data-package window shown'
# Without an account service the window asks nothing and says so; its offline parts stay.
wait_for_output 'No account service is set up (rpcEndpoint).'
wait_screen_settled "$AREA" "$OUT/move_data_e2e_packages.png"
screen_after "$OUT/move_data_e2e_storage.png" click_at $STORAGE_OPTIONS
screen_after "$OUT/move_data_e2e_window.png" click_at $MOVE_DATA
screen_after "$OUT/move_data_e2e_move_question.png" click_at $MOVE
screen_after "$OUT/move_data_e2e_copy_question.png" press_default_button
[ ! -e "$NEW_TERRAIN" ] || fail "files were copied before the copy question was answered"
copied() { [ -s "$WORK/data/remList.txt" ] && grep -q "^Terrain *= *$CARD/\$" "$WORK/data/data.ini"; }
press_default_button
wait_for "$HANG_GUARD" copied || fail "Yes copied nothing: data.ini $(grep Terrain "$WORK/data/data.ini")"
wait_screen_settled "$AREA" "$OUT/move_data_e2e_copied.png"

# Every old file is copied and listed once for deletion; the old ones stay until the next start.
while read -r file; do
  cmp -s "$OLD_TERRAIN/$file" "$NEW_TERRAIN/$file" || fail "$file was not copied to the card"
  [ "$(grep -cxF "$OLD_TERRAIN/${file#./}" "$WORK/data/remList.txt")" = 1 ] ||
    fail "$file is not listed once in remList.txt: $(head -5 "$WORK/data/remList.txt")"
done <<<"$OLD_FILES"
[ "$(grep -c . "$WORK/data/remList.txt")" = "$(grep -c . <<<"$OLD_FILES")" ] ||
  fail "remList.txt lists other files: $(cat "$WORK/data/remList.txt")"
[ -n "$(find "$OLD_TERRAIN" -type f)" ] || fail "the old files went before the next start"
press_default_button
close_program

# --- The next start deletes the old files and reads the terrain on the card: flagged dirty
# there, it is rebuilt there.
printf 'dirty = 1\n' >"$NEW_TERRAIN/dirty.ini"
start
[ -z "$(find "$OLD_TERRAIN" -type f)" ] || fail "old files are left: $(find "$OLD_TERRAIN" -type f | head -5)"
[ ! -e "$WORK/data/remList.txt" ] || fail "remList.txt is left"
grep -q 'Terrain dirty flag found' "$WORK/app.out" || fail "the terrain on the card was not read"
grep -q '^dirty *= *0' "$NEW_TERRAIN/dirty.ini" || fail "the terrain on the card was not rebuilt"
wait_screen_settled "$AREA" "$OUT/move_data_e2e_restart.png"
close_program
echo "PASS"
