#!/usr/bin/env bash
# The user-data sync window in the real program at 1280 x 800, with the account service of
# the e2e web server (https_server's "jsonrpc" route, its certificate trusted only inside the
# program's private mount namespace). A logbook of three flights is saved with F10, "bsync",
# "Logbook" and "Save to file" as "backup": "Logs/backup.logbook" is the sync payload. With the
# logbook emptied (the program closed, the file cut to its header, started again), "Open file"
# with "Delete all" brings "data/logbook.csv" back as it was. Uploaded with the password typed
# into the dialog, emptied again and downloaded with "Delete all": the same file again. A
# damaged "backup.logbook" opened with "Delete all" says "Error: The data could not be read."
# and leaves the logbook. The two aircraft profiles saved with "Aircrafts + Checklists" as
# "planes" come back with "Delete all" over a single other profile, and the menu works after the
# import rebuilt the panels. PNGs of the window, the choice dialog, the password dialog, the
# error and the imported profiles are kept in the build's tests folder (sync_e2e_*.png, or in
# VELTRIN_E2E_OUTPUT). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

need_private_mounts
AREA=1280x800+0+0
ACCOUNT=pilot@example.org
PASSWORD=e2e-Secret
KEY=K3y-0f-twenty-chars!

# --- The service: password and nonce key beside its routes.
SERVICE="$WORK/service"
mkdir -p "$SERVICE"
echo "/rpc jsonrpc" >"$SERVICE/routes.txt"
printf '%s\n' "$PASSWORD" >"$SERVICE/account-password"
printf '%s\n' "$KEY" >"$SERVICE/nonce-key"
start_https_server "$SERVICE/routes.txt"

copy_program
start_xvfb
write_storage_locations
sed -i "s/^SubId = .*/SubId = $ACCOUNT/" "$WORK/data/data.ini"
printf 'rpcEndpoint = %s/rpc\nnonceKey = %s\n' "$HTTPS_URL" "$KEY" >>"$WORK/desktopConfig.ini"

# The logbook as the program writes it: quoted titles, then one quoted line per flight, CR LF.
LOGBOOK="$WORK/data/logbook.csv"
{
  printf '"Date","Aircraft Model","Registration","Departure Place","Departure Time\n(UTC)","Arrival Place","Arrival Time\n(UTC)","Total Time","Total Time\n(decimal)","#Landings","Remarks"\r\n'
  printf '"2024-05-01","C172","D-EABC","EDDS","08:00:00","EDDM","09:10:00","01:10:00","1.17","1","first ""solo"""\r\n'
  printf '"2024-05-02","C172","D-EABC","EDDM","10:00:00","EDDS","11:00:00","01:00:00","1.00","2","Über die Alb"\r\n'
  printf '"2024-05-03","DA40","D-EXYZ","EDDS","07:30:00","EDDS","08:15:00","00:45:00","0.75","5","pattern"\r\n'
} >"$LOGBOOK"
cp "$LOGBOOK" "$WORK/logbook-original.csv"
HEADER_ONLY="$WORK/logbook-empty.csv"
head -c "$(grep -b -o $'\r' "$LOGBOOK" | head -1 | cut -d: -f1)" "$LOGBOOK" >"$HEADER_ONLY"
printf '\r\n' >>"$HEADER_ONLY"

start() {
  run_trusting_https_server ./veltrin 1280 800
  find_window '^Veltrin'
  pass_sensor_chooser
  find_window '^Veltrin \[.*\] FPS:'
}
# The program's messages (its boxes) go to its output as "Sync: <text>".
said() { grep -c "^Sync: $1" "$WORK/app.out" || true; }
wait_said() {
  local before="$2"
  more() { [ "$(said "$1")" -gt "$before" ]; }
  wait_for "$HANG_GUARD" more "$1" || fail "the program never said: $1"
}
# A click that changes the screen; the screen is kept settled as the PNG $3 (default: WORK).
click_then() { screen_after "${3:-$WORK/after-click.png}" click_at "$1" "$2"; }
# The message box in front has the focus on its button: Return presses it.
press_default_button() {
  timeout 5 xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
  screen_after "$WORK/after-ok.png" xdotool key --window "$WIN" Return
}

# The sync window at 1280 x 800: the eighths of the screen (160 .. 1120, 100 .. 700) hold the
# definition's 3:2, 900 x 600 from x 190. Its list spans 0.02-0.60 x 0.14-0.84 with rows 50 px
# high; the buttons at the right 0.63-0.98, "Save to file" 0.14-0.30, "Open file" 0.32-0.48,
# "Upload" 0.50-0.66, "Download" 0.68-0.84.
SYNC_LOGBOOK_X=400
SYNC_LOGBOOK_Y=$((100 + 84 + 2 * 50 + 25))
SYNC_AIRCRAFT_Y=$((100 + 84 + 25))
SYNC_BUTTON_X=$((190 + 900 * 805 / 1000))
sync_button_y() { echo $((100 + 600 * $1 / 100)); }
# F10 and "bsync" (the right column's third row of the menu window), then the entry "Logbook"
# (or the one at the height $2).
open_sync() {
  screen_after "$WORK/menu.png" xdotool key --window "$WIN" F10
  screen_after "$1" click_at "$MENU_HELP_X" 459
  # The entry may be selected still from before.
  click_at "$SYNC_LOGBOOK_X" "${2:-$SYNC_LOGBOOK_Y}"
  wait_screen_settled "$AREA" "$WORK/entry-selected.png"
}

# The file browser over 0.95 of the screen: its name field along the top (focused in a save
# dialog), Cancel and Save / Open at the lower right.
BROWSER_OK_X=1153
BROWSER_OK_Y=744
# save_as <name>: types the name over the proposed one and presses Save.
save_as() {
  click_at 688 60
  xdotool key --window "$WIN" End
  for _ in $(seq 20); do xdotool key --window "$WIN" BackSpace; done
  xdotool type --delay 60 "$1"
  # The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
  wait_screen_settled "$AREA" "$WORK/typed.png"
  screen_after "$OUT/sync_e2e_named.png" xdotool key Return
  click_at "$BROWSER_OK_X" "$BROWSER_OK_Y"
}

# --- Save to a file.
start
open_sync "$OUT/sync_e2e_window.png"
click_then "$SYNC_BUTTON_X" "$(sync_button_y 22)" "$OUT/sync_e2e_save.png"
save_as backup
wait_said 'Successfully saved to:' 0
BACKUP="$WORK/.Veltrin/Logs/backup.logbook"
[ -s "$BACKUP" ] || fail "no $BACKUP: $(grep -A2 "^Sync:" "$WORK/app.out")"
press_default_button
close_program
cmp -s "$LOGBOOK" "$WORK/logbook-original.csv" || fail "saving changed the logbook"

# --- Emptied, then opened with "Delete all".
cp "$HEADER_ONLY" "$LOGBOOK"
start
open_sync "$WORK/sync-window.png"
click_then "$SYNC_BUTTON_X" "$(sync_button_y 40)" "$OUT/sync_e2e_choice.png"
# The choice dialog: centred, its buttons 60 px apart, "Delete all" first.
DELETE_ALL_Y=370
click_then 640 "$DELETE_ALL_Y" "$OUT/sync_e2e_open.png"
# open_first: the browser's first file (its row below the column titles), then Open.
open_first() {
  click_then 600 188
  click_at "$BROWSER_OK_X" "$BROWSER_OK_Y"
}
applied=$(said 'Data has been applied.')
open_first
wait_said 'Data has been applied.' "$applied"
press_default_button
cmp -s "$LOGBOOK" "$WORK/logbook-original.csv" ||
  fail "the opened backup did not give the logbook back: $(cat -A "$LOGBOOK")"

# --- Upload: the password dialog asks, the service takes it.
open_sync "$WORK/sync-window.png"
click_then "$SYNC_BUTTON_X" "$(sync_button_y 58)" "$OUT/sync_e2e_password.png"
uploaded=$(said 'Upload successful.')
# The field has the focus; Return in it is OK.
xdotool type --delay 60 "$PASSWORD"
wait_screen_settled "$AREA" "$OUT/sync_e2e_password_typed.png"
xdotool key --window "$WIN" Return
wait_said 'Upload successful.' "$uploaded"
grep -q "^rpc uploadUserData" "$WORK/https.out" || fail "the service saw no upload"
grep -q -- "$PASSWORD" "$WORK/app.out" "$WORK/data/data.ini" "$WORK/.Veltrin/Logs/log.txt" 2>/dev/null &&
  fail "the password was written or logged"
# The box of one line in the middle: its OK below the text (the dialog took the focus with it).
wait_screen_settled "$AREA" "$OUT/sync_e2e_uploaded.png"
click_then 640 423
close_program

# --- Emptied again, then downloaded with "Delete all" (the password is asked again: it was
# kept for the run only).
cp "$HEADER_ONLY" "$LOGBOOK"
start
open_sync "$WORK/sync-window.png"
click_then "$SYNC_BUTTON_X" "$(sync_button_y 76)" "$WORK/download-choice.png"
click_then 640 "$DELETE_ALL_Y" "$WORK/download-password.png"
applied=$(said 'Data has been applied.')
xdotool type --delay 60 "$PASSWORD"
wait_screen_settled "$AREA" "$WORK/download-typed.png"
xdotool key --window "$WIN" Return
wait_said 'Data has been applied.' "$applied"
grep -q "^rpc downloadUserData" "$WORK/https.out" || fail "the service saw no download"
cmp -s "$LOGBOOK" "$WORK/logbook-original.csv" ||
  fail "the download did not give the logbook back: $(cat -A "$LOGBOOK")"
wait_screen_settled "$AREA" "$OUT/sync_e2e_downloaded.png"
# The function keys work after the wait: F10 below opens the menu again.
click_then 640 423

# --- A damaged backup opened with "Delete all": the error, and the logbook stays.
head -c 40 "$BACKUP" >"$WORK/cut.logbook"
mv "$WORK/cut.logbook" "$BACKUP"
open_sync "$WORK/sync-window.png"
click_then "$SYNC_BUTTON_X" "$(sync_button_y 40)" "$WORK/damaged-choice.png"
click_then 640 "$DELETE_ALL_Y" "$WORK/damaged-open.png"
refused=$(said 'Error: The data could not be read.')
open_first
wait_said 'Error: The data could not be read.' "$refused"
wait_screen_settled "$AREA" "$OUT/sync_e2e_damaged.png"
cmp -s "$LOGBOOK" "$WORK/logbook-original.csv" || fail "the damaged file changed the logbook"
click_then 640 423
close_program
cmp -s "$LOGBOOK" "$WORK/logbook-original.csv" || fail "the logbook changed by the end"

# --- Two aircraft profiles saved, a single other one in their place, the two opened back with
# "Delete all": the import writes them and rebuilds the panels under the open window.
AIRCRAFT="$WORK/data/aircrafts.ini"
printf 'aircraftCount = 2\ncurrentAircraft = 1\n[A0]\nName = Robin\nVno = 133\n[A1]\nName = Cessna\nVno = 129\n' >"$AIRCRAFT"
start
open_sync "$WORK/sync-window.png" "$SYNC_AIRCRAFT_Y"
click_then "$SYNC_BUTTON_X" "$(sync_button_y 22)" "$WORK/aircraft-save.png"
saved=$(said 'Successfully saved to:')
save_as planes
wait_said 'Successfully saved to:' "$saved"
PLANES="$WORK/.Veltrin/Logs/planes.aircrafts"
[ -s "$PLANES" ] || fail "no $PLANES: $(grep -A2 "^Sync:" "$WORK/app.out")"
press_default_button
close_program
printf 'aircraftCount = 1\ncurrentAircraft = 0\n[A0]\nName = Other\nVno = 100\n' >"$AIRCRAFT"
start
open_sync "$WORK/sync-window.png" "$SYNC_AIRCRAFT_Y"
click_then "$SYNC_BUTTON_X" "$(sync_button_y 40)" "$WORK/aircraft-choice.png"
click_then 640 "$DELETE_ALL_Y" "$WORK/aircraft-open.png"
applied=$(said 'Data has been applied.')
open_first
wait_said 'Data has been applied.' "$applied"
wait_screen_settled "$AREA" "$OUT/sync_e2e_aircraft.png"
grep -q '^aircraftCount = 2$' "$AIRCRAFT" || fail "the import did not write two profiles: $(cat "$AIRCRAFT")"
grep -q 'Name = Robin' "$AIRCRAFT" && grep -q 'Name = Cessna' "$AIRCRAFT" && ! grep -q 'Name = Other' "$AIRCRAFT" ||
  fail "Delete all did not put the saved profiles in place: $(cat "$AIRCRAFT")"
click_then 640 423
# The program goes on: the menu opens again over the rebuilt panels.
screen_after "$OUT/sync_e2e_after_import.png" xdotool key --window "$WIN" F10
close_program

echo "sync e2e: a logbook of 3 flights saved as backup.logbook, opened and downloaded back with Delete all, a damaged backup refused, two aircraft profiles saved and opened back OK"
