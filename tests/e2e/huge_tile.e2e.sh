#!/usr/bin/env bash
# An image that claims far more memory than it may have goes through the real program without
# taking it. The loopback HTTPS tile server serves, for one tile of the list, a valid PNG whose
# header says 30000 x 30000 (under 1 MB on disk, made at test time). The updater refuses it with
# a line naming it and stores the good tile beside it; the program goes on to its frame loop and
# its peak resident memory (VmHWM) stays below 600 MB. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

need_private_mounts
KEY=e2ekey
LIMIT_KB=$((600 * 1024))

FILES="$WORK/tileserver"
mkdir -p "$FILES"
cc -O2 -o "$WORK/huge_png" "$HERE/huge_png.c" -lz
"$WORK/huge_png" 30000 30000 >"$FILES/huge.png"
[ "$(stat -c %s "$FILES/huge.png")" -lt 2000000 ] || fail "the huge PNG is not small on disk"
convert -size 256x256 xc:'#7fa36b' "png:$FILES/tile.png" || fail "no tile PNG could be made"
{
  echo "/Data/tiles/$KEY/tiles/10/0/1.png huge.png"
  echo "/Data/tiles/$KEY/tiles/10/0/2.png tile.png"
} >"$FILES/routes.txt"
start_https_server "$FILES/routes.txt"

copy_program
start_xvfb
write_storage_locations
printf 'tileHost = 127.0.0.1:%s\ntileKey = %s\n' "${HTTPS_URL##*:}" "$KEY" >>"$WORK/desktopConfig.ini"
IMAGES="$WORK/.Veltrin/Images"
mkdir -p "$IMAGES/tiles"
printf '10/0/1.png\n10/0/2.png\n' >"$IMAGES/alps.tl"
printf 'dirty=1\n' >"$IMAGES/tileInfoDirty.ini"

# The peak resident memory of the program so far, in kB.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$APP_PID/status"; }

run_trusting_https_server ./veltrin 1280 800
find_window '^Veltrin'
wait_for_output 'Asked: OpenStreetMap tiles should be updated.'
wait_screen_settled 1280x800+0+0 "$WORK/question.png"
press_default_button
flag_cleared() { grep -q 'dirty *= *0' "$IMAGES/tileInfoDirty.ini"; }
wait_for "$HANG_GUARD" flag_cleared || fail "the tile update never ended"
wait_for_output "Tile .*10/0/1.png.* refused"
[ ! -e "$IMAGES/tiles/10/0/1.png" ] || fail "the huge tile from the server was stored"
cmp -s "$FILES/tile.png" "$IMAGES/tiles/10/0/2.png" || fail "the good tile was not stored"
[ -z "$(find "$IMAGES" -name '*.000' -o -name '*.tmp*')" ] || fail "part files left: $(find "$IMAGES" -name '*.000' -o -name '*.tmp*')"

pass_sensor_chooser
find_window '^Veltrin \[.*\] FPS:'
wait_screen_settled 1280x800+0+0 "$WORK/map.png"
peak="$(peak_kb)"
echo "peak resident memory: $((peak / 1024)) MB"
# Under AddressSanitizer the shadow memory and the kept frees count too: only said there.
if [ -z "$SANITIZER_RUNTIME" ]; then
  [ "$peak" -lt "$LIMIT_KB" ] || fail "the program's peak resident memory is $((peak / 1024)) MB"
fi
close_program
echo "huge tile e2e: refused from the server and not stored, peak $((peak / 1024)) MB"
