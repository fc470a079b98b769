#!/usr/bin/env bash
# The data-package window in the real program (`veltrin 1280 800`). A first start without any
# installed package description opens it by itself before the frame loop (after the sensor
# profile chooser), with the login window over it waiting (no account yet); the login's Cancel
# closes both and the frame loop runs. With one installed chart package, F10 and the
# menu's download button show it in the installed list (an account set, the failed catalogue
# request's box answered); Remove asks, Yes lists its files in
# "data/remList.txt" and says "Data will be deleted on next start."; the next start deletes them
# (and, nothing being installed then, opens the window again). PNGs of the window are kept in the
# working directory (account_e2e_*.png, or in VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

OUT="${VELTRIN_E2E_OUTPUT:-$PWD}"
AREA=1280x800+0+0
# The window's definition lies in (10, 10)-(1260, 780): the installed list at 0.51-1.00 x 0.17-0.70 (its first row one button height, 50 px, from the top),
# "Remove" at 0.51-0.74 x 0.72-0.84.
# The login window's Cancel (login.gui: 0.02-0.40 x 0.86-0.98 of the same area).
LOGIN_CANCEL="272 718"
FIRST_INSTALLED="760 166"
REMOVE="791 611"

copy_program
start_xvfb
write_storage_locations
rm -f "$WORK/data/Packages/"*.ini

start() {
  CHOOSER_PASSED_PID=""
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin'
}
shown_count() { grep -c 'Data-package window shown' "$WORK/app.out" || true; }

# --- First start without data: the window before the frame loop.
start
pass_sensor_chooser
wait_for_output 'Data-package window shown'
! xdotool search --name '^Veltrin \[.*\] FPS:' >/dev/null 2>&1 || fail "the frame loop ran before the window"
grab_screen "$AREA" "$OUT/account_e2e_first_start.png"
loop_runs() { xdotool search --name '^Veltrin \[.*\] FPS:' >/dev/null 2>&1; }
end=$((SECONDS + HANG_GUARD))
until loop_runs; do
  [ "$SECONDS" -le "$end" ] || fail "the login's Cancel did not lead to the frame loop"
  click_at $LOGIN_CANCEL
  wait_for 3 loop_runs || true
done
close_program

# --- One installed chart package (its index file left out, so the chart database ignores it).
printf 'Type=DATA\nName=Demo\nVendor=Acme\nVersion=1\nFileNames=Elements.dat\nCheckSums=-\nMirrorPrefix=/d/\nMirror=127.0.0.1:1\nDownloaded=1\n' \
  >"$WORK/data/Packages/Data-Demo.ini"
CHART_FILE="$WORK/.Veltrin/ChartData/Acme_Demo/Elements.dat"
mkdir -p "$(dirname "$CHART_FILE")"
printf 'elements\n' >"$CHART_FILE"
# An account, so that no login window covers the data-package window; without a service its
# catalogue request fails with a box.
sed -i 's/^SubId = .*/SubId = pilot@example.org/' "$WORK/data/data.ini"
start
find_window '^Veltrin \[.*\] FPS:'
[ "$(shown_count)" = 0 ] || fail "the window opened although a package is installed"
xdotool key --window "$WIN" F10
click_until_output $MENU_DOWNLOAD 'Data-package window shown'
# The box may come at any time: Return answers it (the window itself takes no Return), then the
# first installed package is selected and removed.
asked() { grep -q 'Asked: Do you really want to delete Data-Demo ?' "$WORK/app.out"; }
end=$((SECONDS + HANG_GUARD))
until asked; do
  [ "$SECONDS" -le "$end" ] || fail "Remove did not ask"
  press_default_button
  click_at $FIRST_INSTALLED
  click_at $REMOVE
  wait_for 3 asked || true
done
grab_screen "$AREA" "$OUT/account_e2e_installed.png"
press_default_button
wait_for_output 'Shown: Data will be deleted on next start.'
grep -qF "$WORK/data/Packages/Data-Demo.ini" "$WORK/data/remList.txt" || fail "remList.txt lacks the description"
grep -qF "$CHART_FILE" "$WORK/data/remList.txt" || fail "remList.txt lacks the chart file"
[ -f "$CHART_FILE" ] || fail "the chart file went before the next start"
press_default_button
close_program

# --- The next start deletes the files; nothing is installed, so the window opens again.
start
pass_sensor_chooser
wait_for_output 'Data-package window shown'
[ ! -e "$CHART_FILE" ] || fail "the chart file is still there"
[ ! -e "$WORK/data/Packages/Data-Demo.ini" ] || fail "the description is still there"
close_program

echo "account e2e: the window before the frame loop, the installed list from the menu, removal at the next start OK"
