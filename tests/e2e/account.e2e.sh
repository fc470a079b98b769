#!/usr/bin/env bash
# The data-package window in the real program (`veltrin 1280 800`). A first start without any
# installed package description opens it by itself before the frame loop (after the sensor
# profile chooser); without an account service it says so and shows no login, and its Close
# lets the frame loop run. With one installed chart package, F10 and the
# menu's download button show it in the installed list (an account set, the failed catalogue
# request's box answered); Remove asks, Yes lists its files in
# "data/remList.txt" and says "Data will be deleted on next start."; the next start deletes them
# (and, nothing being installed then, opens the window again). With the account service and a
# package mirror (the e2e web server), a new user creates an account from the login window: the
# account id lands in "data/data.ini" (mode 0600, no password), the region screen takes Europe,
# terrain Yes, tiles No, the progress box shows while a file is held, "All downloads are
# finished." and its OK install the six packages. PNGs of the windows are kept in the
# build's tests folder (account_e2e_*.png, or in VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
# The window's definition lies in (10, 10)-(1260, 780): the installed list at 0.51-1.00 x 0.17-0.70 (its first row one button height, 50 px, from the top),
# "Remove" at 0.51-0.74 x 0.72-0.84.
# The window's Close at 0.77-1.00 x 0.87-0.99 of the same area.
CLOSE="1116 726"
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
# Without an account service no login shows: the window says so, and its Close leads on.
wait_for_output 'No account service is set up (rpcEndpoint).'
wait_screen_settled "$AREA" "$WORK/first-start.png"
click_at $CLOSE
wait_for "$HANG_GUARD" loop_runs || fail "the window's Close did not lead to the frame loop"
close_program

# --- One installed chart package (its index file left out, so the chart database ignores it).
printf 'Type=DATA\nName=Demo\nVendor=Acme\nVersion=1\nFileNames=Elements.dat\nCheckSums=-\nMirrorPrefix=/d/\nMirror=127.0.0.1:1\nDownloaded=1\n' \
  >"$WORK/data/Packages/Data-Demo.ini"
CHART_FILE="$WORK/.Veltrin/ChartData/Acme_Demo/Elements.dat"
mkdir -p "$(dirname "$CHART_FILE")"
printf 'elements\n' >"$CHART_FILE"
# An account, so that no login window covers the data-package window; without a service it
# asks for no catalogue and says so.
sed -i 's/^SubId = .*/SubId = pilot@example.org/' "$WORK/data/data.ini"
start
find_window '^Veltrin \[.*\] FPS:'
[ "$(shown_count)" = 0 ] || fail "the window opened although a package is installed"
open_main_menu
click_at $MENU_DOWNLOAD
wait_for_output 'Data-package window shown'
# Without a service the window asks for no catalogue and says so (no box to answer): once
# that is said and the window holds still, the first installed package is selected and removed.
wait_for_output 'No account service is set up (rpcEndpoint).'
wait_screen_settled "$AREA" "$WORK/packages.png"
click_at $FIRST_INSTALLED
click_at $REMOVE
asked() { grep -q 'Asked: Do you really want to delete Data-Demo ?' "$WORK/app.out"; }
wait_for "$HANG_GUARD" asked || fail "Remove did not ask"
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

# --- A new user with the account service and a package mirror (the e2e web server, trusted
# only inside the program's private mount namespace): the window opens by itself with the
# login waiting; the service offers account creation, the new account gets the catalogue, the
# region screen takes Europe, terrain Yes, tiles No, and the six packages are downloaded.
if ! unshare -m true 2>/dev/null; then
  echo "account e2e: the account service steps skipped (a private mount namespace is needed)"
  exit 0
fi
KEY=K3y-0f-twenty-chars!
ACCOUNT=new.pilot@example.org
PASSWORD=e2e-Secret-1
SERVICE="$WORK/service"
mkdir -p "$SERVICE"
printf 'elements\n' >"$SERVICE/Elements.dat"
printf 'terrain tile 12\n' >"$SERVICE/12"
{
  echo "/rpc jsonrpc"
  echo "/d/Elements.dat Elements.dat"
  # Held until the script has seen the progress box.
  echo "/g/Elements.dat Elements.dat europe-gate"
  echo "/t/12 12"
} >"$SERVICE/routes.txt"
printf '%s\n' "$KEY" >"$SERVICE/nonce-key"
start_https_server "$SERVICE/routes.txt"
MIRROR="127.0.0.1:${HTTPS_URL##*:}"
printf '{"Default.createAccountInApp": "1"}\n' >"$SERVICE/getGlobalFeatures.json"
{
  printf '['
  first=1
  for name in POI-All Data-Europe OSM-Europe Data-Rest OSM-Rest Terrain-Europe Tiles-Europe; do
    [ "$first" = 1 ] || printf ', '
    first=0
    printf '{"name": "%s", "version": 1, "spaceReq": 1000000}' "$name"
  done
  printf ']\n'
} >"$SERVICE/getSubscriptionData.json"
# The descriptions of what Europe with terrain and without tiles asks for.
description() { # <name> <type> <package name> <prefix> <file>
  printf '{"name": "%s", "content": "Type=%s\\nName=%s\\nVendor=Acme\\nVersion=1\\nFileNames=%s\\nCheckSums=-\\nMirrorPrefix=%s\\nMirror=%s\\n"}' \
    "$1" "$2" "$3" "$5" "$4" "$MIRROR"
}
{
  printf '['
  description POI-All DATA Poi /d/ Elements.dat; printf ', '
  description Data-Europe DATA Europe /g/ Elements.dat; printf ', '
  description OSM-Europe DATA OsmEurope /d/ Elements.dat; printf ', '
  description Data-Rest DATA Rest /d/ Elements.dat; printf ', '
  description OSM-Rest DATA OsmRest /d/ Elements.dat; printf ', '
  description Terrain-Europe TERRAIN Europe /t/ 12
  printf ']\n'
} >"$SERVICE/getInfoFiles.json"
printf 'rpcEndpoint = %s/rpc\nnonceKey = %s\n' "$HTTPS_URL" "$KEY" >>"$WORK/desktopConfig.ini"
sed -i 's/^SubId = .*/SubId = /' "$WORK/data/data.ini"
served() { grep -q "^rpc $1" "$WORK/https.out"; }

CHOOSER_PASSED_PID=""
run_trusting_https_server ./veltrin 1280 800
find_window '^Veltrin'
pass_sensor_chooser
wait_for_output 'Data-package window shown'
! xdotool search --name '^Veltrin \[.*\] FPS:' >/dev/null 2>&1 || fail "the frame loop ran before the window"
wait_for "$HANG_GUARD" served getGlobalFeatures || fail "the login window did not ask for the features"
# The creation button (login.gui: 0.02-0.98 x 0.60-0.76) replaces the waiting text once the
# features allow it; the creation window's fields and "Create account" (createAccount.gui).
CREATE_OFFER="640 534"
ACCOUNT_FIELD="640 206"
PASSWORD_FIELD="400 376"
REPEAT_FIELD="400 545"
CREATE="997 718"
wait_screen_settled "$AREA" "$OUT/account_e2e_login.png"
click_at $CREATE_OFFER
wait_screen_settled "$AREA" "$OUT/account_e2e_create.png"
# type_into <x> <y> <text>: the on-screen keyboard comes up over the lower half; Return ends the
# input and takes it away.
type_into() {
  click_at "$1" "$2"
  xdotool type --delay 60 "$3"
  wait_screen_settled "$AREA" "$WORK/typed.png"
  screen_after "$WORK/typed-done.png" xdotool key --window "$WIN" Return
}
type_into $ACCOUNT_FIELD "$ACCOUNT"
type_into $PASSWORD_FIELD "$PASSWORD"
type_into $REPEAT_FIELD "$PASSWORD"
grab_screen "$AREA" "$OUT/account_e2e_create_filled.png"
click_at $CREATE
wait_for "$HANG_GUARD" served createAccount || fail "no account was created"
wait_for "$HANG_GUARD" served getSubscriptionData || fail "the new account got no catalogue"
grep -q "^SubId *= *$ACCOUNT\$" "$WORK/data/data.ini" || fail "data.ini lacks the new account: $(cat "$WORK/data/data.ini")"
! grep -qi 'password' "$WORK/data/data.ini" || fail "data.ini holds a password"
! grep -qF -- "$PASSWORD" "$WORK/data/data.ini" "$WORK/app.out" || fail "the password was written or logged"
[ "$(stat -c %a "$WORK/data/data.ini")" = 600 ] || fail "data.ini has mode $(stat -c %a "$WORK/data/data.ini")"

# The region screen: Europe's button is the list's first row (the list from y 122, its row
# after a spacer of 2 % of the list's height).
EUROPE="300 200"
wait_screen_settled "$AREA" "$OUT/account_e2e_regions.png"
screen_after "$OUT/account_e2e_terrain_question.png" click_at $EUROPE
# The question's "Yes" at the right has the focus; "No" is the left button (the tiles
# question's box: 305-635 x 426-474).
screen_after "$OUT/account_e2e_tiles_question.png" xdotool key --window "$WIN" Return
TILES_NO="470 450"
click_at $TILES_NO
wait_for "$HANG_GUARD" served getInfoFiles || fail "the region's packages were not asked for"
# The names in any order.
asked_for="$(grep '^rpc getInfoFiles' "$WORK/https.out" | cut -d' ' -f3- | tr ' ' '\n' | sort | tr '\n' ' ')"
[ "$asked_for" = "Data-Europe Data-Rest OSM-Europe OSM-Rest POI-All Terrain-Europe " ] ||
  fail "Europe with terrain and without tiles asked for: $(grep '^rpc getInfoFiles' "$WORK/https.out")"
held() { grep -q "^holding /g/Elements.dat\$" "$WORK/https.out"; }
wait_for "$HANG_GUARD" held || fail "the Europe package's file was never asked for"
# The progress box shows while the held file waits.
find_window '^Veltrin \[.*\] FPS:'
wait_for "$HANG_GUARD" download_progress_shown "$OUT/account_e2e_progress.png" || fail "no light blue progress box at (640, 745)"
touch "$SERVICE/europe-gate"
wait_for_output 'Shown: All downloads are finished.'
grab_screen "$AREA" "$OUT/account_e2e_finished.png"
press_default_button
renamed() { [ ! -e "$WORK/data/datRenames" ]; }
wait_for "$HANG_GUARD" renamed || fail "OK did not apply the renames"
for name in Poi Europe OsmEurope Rest OsmRest; do
  [ "$(cat "$WORK/.Veltrin/ChartData/Acme_$name/Elements.dat" 2>/dev/null)" = elements ] ||
    fail "Acme_$name/Elements.dat was not installed"
done
[ "$(cat "$WORK/.Veltrin/Terrain/12" 2>/dev/null)" = "terrain tile 12" ] || fail "the terrain tile was not installed"
for name in POI-All Data-Europe OSM-Europe Data-Rest OSM-Rest Terrain-Europe; do
  grep -q '^Downloaded *= *1' "$WORK/data/Packages/$name.ini" || fail "$name.ini is not marked Downloaded"
done
[ ! -e "$WORK/data/Packages/Tiles-Europe.ini" ] || fail "the tiles were fetched although refused"
close_program

echo "account e2e: the window before the frame loop, the installed list from the menu, removal at the next start, account creation, Europe with terrain downloaded OK"
