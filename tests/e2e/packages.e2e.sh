#!/usr/bin/env bash
# Package downloads in the real program. "data/Packages" describes a terrain, a data and a
# background package whose mirror is the loopback HTTPS server (https_server, its certificate
# trusted only inside the program's private mount namespace; `Mirror` "127.0.0.1:<port>"), and a
# hostile one that names a path outside its folder. The start asks "There are 3 Updates
# available for download."; Yes shows the progress box while the data package's answer is held
# at a gate; once it is let through, "All downloads are finished." and its OK put the files in
# their storage folders, remove "data/datRenames" and mark every description `Downloaded`. The
# hostile description is skipped with its log line; a second start asks nothing. Closing the
# window while a transfer stalls ends the program at once with status 0, the package still
# queued. PNGs of the prompt, the progress box and the finished box are kept in the working
# directory (packages_e2e_*.png, or in VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

need_private_mounts
AREA=1280x800+0+0
# Seconds the program may take to end after its window closed while a transfer stalls: exit
# never waits for a batch.
EXIT_LIMIT="${VELTRIN_E2E_EXIT_LIMIT:-2}"

# --- The mirror's files: the data package's second file waits at the gate "data-gate".
FILES="$WORK/mirror"
mkdir -p "$FILES"
printf 'terrain tile 12\n' >"$FILES/12"
printf 'elements\n' >"$FILES/Elements.dat"
printf 'names\n' >"$FILES/Names.dat"
printf 'raster 7\n' >"$FILES/vfr_7"
printf 'slow\n' >"$FILES/Slow.dat"
{
  echo "/t/12 12"
  echo "/d/Elements.dat Elements.dat"
  echo "/d/Names.dat Names.dat data-gate"
  echo "/b/vfr_7 vfr_7"
  # Its gate never opens.
  echo "/s/Slow.dat Slow.dat slow-gate"
} >"$FILES/routes.txt"
start_https_server "$FILES/routes.txt"
MIRROR="Mirror=127.0.0.1:${HTTPS_URL##*:}"

copy_program
start_xvfb
write_storage_locations
PACKAGES="$WORK/data/Packages"
mkdir -p "$PACKAGES"
printf 'Type=TERRAIN\nName=Alps\nFileNames=12\nCheckSums=-\nMirrorPrefix=/t/\n%s\n' "$MIRROR" \
  >"$PACKAGES/Terrain_Alps.ini"
printf 'Type=DATA\nName=Alps\nVendor=Acme\nFileNames=Elements.dat$Names.dat\nCheckSums=-$-\nMirrorPrefix=/d/\n%s\n' \
  "$MIRROR" >"$PACKAGES/Data_Alps.ini"
printf 'Type=BACKGROUND\nName=VfrAlps\nVendor=Acme\nFileNames=vfr_7\nCheckSums=-\nMirrorPrefix=/b/\n%s\n' \
  "$MIRROR" >"$PACKAGES/Vfr_Alps.ini"
printf 'Type=DATA\nName=../../outside\nVendor=Acme\nFileNames=x\nMirrorPrefix=/d/\n%s\n' "$MIRROR" \
  >"$PACKAGES/Hostile.ini"

# Starts the program trusting the server; returns once the sensor profile chooser took its
# choice (the download prompt comes before the frame loop).
start() {
  CHOOSER_PASSED_PID=""
  run_trusting_https_server ./veltrin 1280 800
  find_window '^Veltrin'
  pass_sensor_chooser chosen
}
held() { grep -q "^holding $1\$" "$WORK/https.out"; }

# --- First start: the prompt, Yes, the progress box, the finished box, OK.
start
wait_for_output 'Asked: There are 3 Updates available for download.'
grab_screen "$AREA" "$OUT/packages_e2e_prompt.png"
grep -q 'Hostile.ini skipped' "$WORK/app.out" || fail "the hostile description was not skipped with a log line"
press_default_button
wait_for "$HANG_GUARD" held /d/Names.dat || fail "the data package's file was never asked for"
# The progress box shows while the held file waits.
find_window '^Veltrin \[.*\] FPS:'
wait_for "$HANG_GUARD" download_progress_shown "$OUT/packages_e2e_progress.png" || fail "no light blue progress box at (640, 745)"
[ ! -e "$WORK/.Veltrin/ChartData/Acme_Alps/Names.dat" ] || fail "a held file was installed"
touch "$FILES/data-gate"
wait_for_output 'Shown: All downloads are finished.'
grab_screen "$AREA" "$OUT/packages_e2e_finished.png"
[ -e "$WORK/data/datRenames" ] || fail "the chart files were not left for the renames"
press_default_button
renamed() { [ ! -e "$WORK/data/datRenames" ]; }
wait_for "$HANG_GUARD" renamed || fail "OK did not apply the renames"
while read -r file content; do
  [ "$(cat "$WORK/.Veltrin/$file" 2>/dev/null)" = "$content" ] || fail "$file does not hold $content"
done <<'EOF'
Terrain/12 terrain tile 12
ChartData/Acme_Alps/Elements.dat elements
ChartData/Acme_Alps/Names.dat names
Images/Acme_Backgrounds/vfr_7 raster 7
EOF
for name in Terrain_Alps Data_Alps Vfr_Alps; do
  grep -q '^Downloaded *= *1' "$PACKAGES/$name.ini" || fail "$name.ini is not marked Downloaded"
done
[ -z "$(find "$WORK" -name '*.000')" ] || fail "part files left: $(find "$WORK" -name '*.000')"
[ ! -e "$WORK/outside" ] && [ ! -e "$WORK/data/outside" ] || fail "the hostile description wrote outside"
find_window '^Veltrin \[.*\] FPS:'
close_program

# --- Second start: nothing pending, no prompt before the frame loop.
start
find_window '^Veltrin \[.*\] FPS:'
! grep -q 'Updates available' "$WORK/app.out" || fail "the second start asked again"
close_program

# --- A transfer that stalls: closing the window ends the program at once, the package stays queued.
printf 'Type=DATA\nName=Slow\nVendor=Acme\nFileNames=Slow.dat\nCheckSums=-\nMirrorPrefix=/s/\n%s\n' "$MIRROR" \
  >"$PACKAGES/Data_Slow.ini"
start
wait_for_output 'Asked: There are 1 Updates available for download.'
press_default_button
wait_for "$HANG_GUARD" held /s/Slow.dat || fail "the slow file was never asked for"
find_window '^Veltrin \[.*\] FPS:'
"$WORK/wm_delete_window" "$WIN"
end_clock_start
wait_for_program_end || fail "the program did not end while a transfer stalled"
took_ms=$ENDED_MS
set +e; wait "$APP_PID"; status=$?; set -e
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after closing during a transfer"
echo "the program ended ${took_ms} ms after its window closed during a stalled transfer"
# Under AddressSanitizer the leak check at exit scans all memory for seconds: only said there.
if [ -z "$SANITIZER_RUNTIME" ]; then
  [ "$took_ms" -le $((EXIT_LIMIT * 1000)) ] || fail "ending took ${took_ms} ms (limit ${EXIT_LIMIT} s)"
fi
! grep -q '^Downloaded *= *1' "$PACKAGES/Data_Slow.ini" || fail "the stalled package was marked Downloaded"
[ ! -e "$WORK/.Veltrin/ChartData/Acme_Slow/Slow.dat" ] || fail "the stalled file was installed"
echo "PASS"
