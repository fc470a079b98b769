#!/usr/bin/env bash
# Terrain data in the real program: a cone of 2000 m that terrtool writes into the work folder's
# "Terrain/" (flagged dirty), with its summit at the datagram sender's fixed position (47.5 N
# 11.25 E), is rebuilt at the first start under the progress display (its frame kept as
# terrain_e2e_rebuild.png beside the tests), after which "dirty.ini" holds 0 and "common.ti"
# lists the nodes. With the GDL90 receiver flying above the summit, the "Alt AGL" field of the
# landscape layout's dial page (page 5) changes from its "n/A" picture (the program's own
# screenshots, kept as terrain_e2e_agl_na.png and terrain_e2e_agl.png). $1 is the program
# directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
copy_program
rm -rf "$WORK/media/photos"
build_frame_recorder
start_xvfb
write_storage_locations

write_cone_terrain 11 47 12 48 11.25 47.5
grep -q '^dirty = 1$' "$TERRAIN/dirty.ini" || fail "terrtool left no dirty flag"

# The first start rebuilds the terrain data before the loop's first frame.
clear_frames
(cd "$WORK" && exec env "${RECORD[@]}" VELTRIN_E2E_FRAME_LIMIT=400 ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
close_program
grep -q '^Terrain dirty flag found' "$WORK/app.out" || fail "the start did not see the dirty flag"
grep -q 'systemMemory: [1-9][0-9]* cpuCoreCount: [1-9]' "$WORK/.Veltrin/Logs/log.txt" ||
  fail "the rebuild was not told the machine's memory and cores"
grep -q '^dirty = 0$' "$TERRAIN/dirty.ini" || fail "dirty.ini after the rebuild: $(cat "$TERRAIN/dirty.ini")"
# Below its "0" and head, one line per overview node the rebuild wrote, each a file of the folder.
mapfile -t nodes < <(sed -n '3,$p' "$TERRAIN/common.ti" | grep -x '[0-9][0-9]*' || true)
[ "${#nodes[@]}" -ge 2 ] || fail "common.ti lists no overview nodes: $(cat "$TERRAIN/common.ti")"
for node in "${nodes[@]}"; do
  [ -s "$TERRAIN/$node.terr" ] || fail "common.ti lists node $node, which has no file"
done
# The rebuild's progress display: black but for its white text in the upper half, its bar
# below the middle and the Cancel button at three quarters of the height.
progress=""
for frame in "$WORK"/frames/[0-9]*.ppm; do
  [ "$(pixel "$frame" 5 5)" = "0 0 0" ] && [ "$(pixel "$frame" 5 795)" = "0 0 0" ] &&
    [ "$(pixel "$frame" 640 620)" != "0 0 0" ] && { progress="$frame"; break; }
done
[ -n "$progress" ] || fail "no frame shows the rebuild's progress"
convert "$progress" "$OUT/terrain_e2e_rebuild.png"

# The program's own screenshot as the PNG $1, the "Alt AGL" field's value cut into $2.
agl_shot() {
  program_shot "$1" || return 1
  field_value_crop "$1" 0.91770 1 "$2"
}

# The GDL90 receiver as sensor 1; no frames come until the sender starts.
PORT="$(free_udp_port)"
set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: GDL90' "$WORK/app.out" || fail "sensor 1 is not the GDL90 receiver"
grab_screen "$AREA" "$WORK/page0.png"
prev="$WORK/page0.png"
for page in 1 2 3 4 5; do
  next_page "$prev" "$WORK/page$page.png"
  prev="$WORK/page$page.png"
done
agl_shot "$WORK/na.png" "$WORK/agl-na.png" || fail "no screenshot of page 5"
cp "$WORK/na.png" "$OUT/terrain_e2e_agl_na.png"

# 10000 ft: 3440 ft (1050 m) above the summit.
start_sender gdl90 "$PORT"
send_state 0 0 10000 0 0 0 0
agl_shows() {
  agl_shot "$WORK/agl.png" "$WORK/agl-value.png" || return 1
  local d
  d="$(pixels_differing "$WORK/agl-na.png" "$WORK/agl-value.png")"
  [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -gt 60 ]
}
wait_for "$HANG_GUARD" agl_shows || fail "the Alt AGL field still reads \"n/A\" above the summit"
cp "$WORK/agl.png" "$OUT/terrain_e2e_agl.png"
close_program
stop_sender
echo "terrain e2e: rebuild shown and finished, common.ti written, Alt AGL above the summit OK"
