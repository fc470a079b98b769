#!/usr/bin/env bash
# Map tile updates and the package cache announcement in the real program. The loopback HTTPS
# server is the tile server (`tileHost`, `tileKey` in "desktopConfig.ini"); a tile list names
# three tiles, the dirty flag "tileInfoDirty.ini" is set and a tile no list names lies in
# "Images/tiles/". The start asks whether the tiles are to be updated; Yes shows the progress
# dialog while the first tile is held at a gate; once it is let through the three tiles are in
# "Images/tiles/", the stray one is gone and the flag reads 0. A datagram
# "Veltrin-Quorrel-WebCache;" from 127.0.0.1 to port 31096 then shows the banner
# "Mirror Override: 127.0.0.1". The next package, ticked in the data-package window (F10, the
# menu's download button) and downloaded, takes its file with a SHA-256 digest from that cache
# (plain HTTP on port 80; the HTTPS mirror lacks it) and its file without a digest from the
# HTTPS mirror, although the cache offers other bytes for it. OK on the finished box loads the
# new data; the window closed during that load ends the program within 5 s. The test runs in
# a network namespace of its own: the listener's port is the program's fixed one, which the
# programs of other tests hold as well, and the cache's port is 80. PNGs of the question, the
# progress dialog, the banner, the catalogue and the finished box are kept in the working
# directory (tiles_move_e2e_*.png, or in VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

if [ -z "${TILES_MOVE_OWN_NETWORK:-}" ]; then
  if ! unshare -n true 2>/dev/null || ! command -v ip >/dev/null; then
    echo "SKIP: a network namespace of its own (unshare -n, as root, and ip) is needed for the cache's fixed port"
    exit 77
  fi
  exec unshare -n env TILES_MOVE_OWN_NETWORK=1 bash -c \
    'ip link set lo up || { echo "FAIL: no loopback in the own network namespace"; exit 1; }; exec bash "$0" "$@"' \
    "$0" "$@"
fi

. "$(dirname "$0")/e2e_common.sh"

need_private_mounts
AREA=1280x800+0+0
KEY=e2ekey

# --- The tile server: three tiles, the first held at the gate "tile-gate".
FILES="$WORK/tileserver"
mkdir -p "$FILES"
# A tile is stored only as a PNG of the tile size, 256 x 256.
convert -size 256x256 xc:'#7fa36b' "png:$FILES/tile.png" || fail "no tile PNG could be made"
{
  echo "/Data/tiles/$KEY/tiles/10/0/1.png tile.png tile-gate"
  echo "/Data/tiles/$KEY/tiles/10/0/2.png tile.png"
  echo "/Data/tiles/$KEY/tiles/10/1/1.png tile.png"
  # The account service (the data-package window's catalogue and descriptions) and the
  # package's mirror: it has the file without a digest only.
  echo "/rpc jsonrpc"
  echo "/c/Names.dat names.dat"
} >"$FILES/routes.txt"
start_https_server "$FILES/routes.txt"

# --- The package cache on the local network: plain HTTP on port 80 with the file the
# description has a digest for, and other bytes for the one without.
CACHE="$WORK/cache"
mkdir -p "$CACHE"
printf 'elements from the cache\n' >"$CACHE/elements.dat"
printf 'not the mirror names\n' >"$CACHE/names.dat"
printf 'names from the mirror\n' >"$FILES/names.dat"
printf '/c/Elements.dat elements.dat\n/c/Names.dat names.dat\n' >"$CACHE/routes.txt"
"${VELTRIN_E2E_HELPERS:-$BIN_DIR/../tests/e2e}/https_server" --plain 80 "$CACHE/routes.txt" >"$WORK/cache.out" 2>&1 &
CACHE_PID=$!
trap 'kill "$CACHE_PID" 2>/dev/null || true; stop_https_server; cleanup' EXIT
wait_for "$HANG_GUARD" grep -q '^serving' "$WORK/cache.out" || fail "the cache did not start: $(cat "$WORK/cache.out")"
DIGEST="$(sha256sum "$CACHE/elements.dat" | cut -d' ' -f1)"
printf '[{"name": "Cache", "version": 1, "spaceReq": 1000}]\n' >"$FILES/getSubscriptionData.json"
printf '[{"name": "Cache", "content": "Type=DATA\\nName=Cache\\nVendor=Acme\\nVersion=1\\nFileNames=Elements.dat$Names.dat\\nCheckSums=%s$-\\nMirrorPrefix=/c/\\nMirror=127.0.0.1:%s\\n"}]\n' \
  "$DIGEST" "${HTTPS_URL##*:}" >"$FILES/getInfoFiles.json"

copy_program
start_xvfb
write_storage_locations
printf 'tileHost = 127.0.0.1:%s\ntileKey = %s\nrpcEndpoint = %s/rpc\n' "${HTTPS_URL##*:}" "$KEY" "$HTTPS_URL" \
  >>"$WORK/desktopConfig.ini"
# An account, so that no login window covers the data-package window.
sed -i 's/^SubId = .*/SubId = pilot@example.org/' "$WORK/data/data.ini"
IMAGES="$WORK/.Veltrin/Images"
mkdir -p "$IMAGES/tiles/9/0"
printf '10/0/1.png\n10/0/2.png\n10/1/1.png\n' >"$IMAGES/alps.tl"
printf 'dirty=1\n' >"$IMAGES/tileInfoDirty.ini"
cp "$FILES/tile.png" "$IMAGES/tiles/9/0/0.png"

held() { grep -q "^holding $1\$" "$WORK/https.out"; }

CHOOSER_PASSED_PID=""
run_trusting_https_server ./veltrin 1280 800
find_window '^Veltrin'
wait_for_output 'Asked: OpenStreetMap tiles should be updated.'
wait_screen_settled "$AREA" "$OUT/tiles_move_e2e_question.png"
press_default_button
wait_for "$HANG_GUARD" held "/Data/tiles/$KEY/tiles/10/0/1.png" || fail "the first tile was never asked for"
wait_screen_change "$AREA" "$OUT/tiles_move_e2e_question.png" || fail "Yes showed no progress dialog"
grab_screen "$AREA" "$OUT/tiles_move_e2e_progress.png"
[ ! -e "$IMAGES/tiles/9/0/0.png" ] || fail "the tile no list names was not deleted"
grep -q 'dirty *= *1' "$IMAGES/tileInfoDirty.ini" || fail "the flag was cleared before the run ended"
touch "$FILES/tile-gate"
flag_cleared() { grep -q 'dirty *= *0' "$IMAGES/tileInfoDirty.ini"; }
wait_for "$HANG_GUARD" flag_cleared || fail "the flag never read 0"
for tile in 10/0/1 10/0/2 10/1/1; do
  cmp -s "$FILES/tile.png" "$IMAGES/tiles/$tile.png" || fail "tile $tile is not in Images/tiles/"
done
[ -z "$(find "$IMAGES" -name '*.000' -o -name '*.tmp*')" ] || fail "part files left: $(find "$IMAGES" -name '*.000' -o -name '*.tmp*')"

# --- The frame loop: a cache announces itself on loopback.
pass_sensor_chooser
find_window '^Veltrin \[.*\] FPS:'
printf 'Veltrin-Quorrel-WebCache;' >/dev/udp/127.0.0.1/31096
wait_for_output 'Mirror Override: 127.0.0.1'
program_shot "$OUT/tiles_move_e2e_banner.png" || fail "no screenshot with the banner"

# --- The next package: F10, the data-package window, its only catalogue row ticked, Download.
# The window's definition lies in (10, 10)-(1260, 780): the catalogue list at 0.00-0.49 x
# 0.17-0.84 (its first row one button height, 50 px, from the top), "Download" at 0.25-0.49 x
# 0.87-0.99.
FIRST_AVAILABLE="300 166"
DOWNLOAD="480 726"
open_main_menu
click_at $MENU_DOWNLOAD
wait_for_output 'Data-package window shown'
wait_for "$HANG_GUARD" grep -q '^rpc getSubscriptionData' "$WORK/https.out" || fail "the window asked for no catalogue"
wait_screen_settled "$AREA" "$WORK/catalogue.png"
screen_after "$OUT/tiles_move_e2e_catalogue.png" click_at $FIRST_AVAILABLE
click_at $DOWNLOAD
wait_for "$HANG_GUARD" grep -q '^rpc getInfoFiles' "$WORK/https.out" || fail "Download asked for no description"
wait_for_output 'Shown: All downloads are finished.'
grab_screen "$AREA" "$OUT/tiles_move_e2e_finished.png"
press_default_button

# --- OK loads the new data (a second "loadSCIs"); the window is closed while it loads: the load
# stops and the program ends within 5 s, with the renames applied.
second_load() { [ "$(grep -c '^loadSCIs$' "$WORK/app.out")" -ge 2 ]; }
wait_for "$HANG_GUARD" second_load || fail "OK did not load the new data"
"$WORK/wm_delete_window" "$WIN"
end_clock_start
wait_for_program_end || fail "the program did not end after the window's close during the load"
echo "the program ended $ENDED_MS ms (of its own) after the window's close during the load"
# Under AddressSanitizer the leak check at exit scans all memory for seconds: only said there.
if [ -z "$SANITIZER_RUNTIME" ]; then
  [ "$ENDED_MS" -le 5000 ] || fail "the program took $ENDED_MS ms to end after the window's close during the load (limit 5 s)"
fi
set +e; wait "$APP_PID"; status=$?; set -e
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status"
[ ! -e "$WORK/data/datRenames" ] || fail "OK did not apply the renames"
PACKAGE="$WORK/.Veltrin/ChartData/Acme_Cache"
cmp -s "$CACHE/elements.dat" "$PACKAGE/Elements.dat" || fail "the file with a digest was not taken from the cache"
cmp -s "$FILES/names.dat" "$PACKAGE/Names.dat" || fail "the file without a digest did not come from the mirror"
grep -q '^Downloaded *= *1' "$WORK/data/Packages/Cache.ini" || fail "Cache.ini is not marked Downloaded"
echo "PASS"
