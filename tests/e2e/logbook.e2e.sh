#!/usr/bin/env bash
# Automatic flight logging in the real program: the GDL90 receiver is sensor 1 on a free UDP
# port, the datagram sender's own ship stands at 47.5 N 11.25 E, where the chart package holds
# the airport EDXL "Logbook Field", and the logbook is in its default AUTO mode. The sender's
# ground speed goes 0 kt, 40 kt, 10 kt: the program announces "Logbook: Logging started" and
# "Logbook: Logging stopped" (its log lines), and "data/logbook.csv" then holds one flight from
# and to EDXL whose total time is its arrival minus its departure. A second flight started and
# then cut by SIGKILL leaves the file as it was: it still parses and holds the first flight
# alone. Between the two, F10 and the menu window's Logbook button open the logbook window over
# the screen (logbook-window.png, in the build's tests folder or VELTRIN_E2E_OUTPUT). $1 is the
# program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

LAT0=47.5
LON0=11.25
state() { send_state "0 0 1000 0 $1 0 0 $LAT0 $LON0"; }

mkdir -p "$WORK/description"
printf 'Vendor=LOGB\nAreaName=LOGB\nChartVersion=1\nLocation=LOGB\n' >"$WORK/description/package.ini"
printf 'Type=AIRPORT\nIdent=EDXL\nName=Logbook Field\nLong=%s\nLat=%s\nEle=1500\n' "$LON0" "$LAT0" \
  >"$WORK/description/01-airport-edxl.ini"
LOGBOOK_MODE=0
start_with_chart "$WORK/description" "0 0 1000 0 0 0 0 $LAT0 $LON0"
LOGBOOK="$WORK/data/logbook.csv"

state 40
wait_for_output 'Logbook: Logging started'
state 10
wait_for_output 'Logbook: Logging stopped'
[ -s "$LOGBOOK" ] || fail "no data/logbook.csv after the flight"

# The file's records end with CR LF; fields are quoted and hold line feeds of their own (the
# places), so a record is read up to CR LF and split at '","'.
records() { awk 'BEGIN { RS = "\r\n"; FS = "\",\"" } NF { print NR - 1 ": " NF " fields" }' "$1"; }
field() { awk -v r="$2" -v f="$3" 'BEGIN { RS = "\r\n"; FS = "\",\"" } NR == r + 1 { gsub(/^"|"$/, "", $f); print $f }' "$1"; }
secs() { IFS=: read -r h m s <<<"$1"; echo $((10#$h * 3600 + 10#$m * 60 + 10#$s)); }

[ "$(records "$LOGBOOK" | wc -l)" -eq 2 ] || fail "the logbook is not the header and one flight: $(cat -A "$LOGBOOK")"
[ "$(records "$LOGBOOK" | tail -1)" = "1: 11 fields" ] || fail "the flight has not 11 fields: $(cat -A "$LOGBOOK")"
[ "$(field "$LOGBOOK" 1 4)" = "$(printf 'EDXL\nLogbook Field')" ] || fail "departure place: $(field "$LOGBOOK" 1 4)"
[ "$(field "$LOGBOOK" 1 6)" = "$(printf 'EDXL\nLogbook Field')" ] || fail "arrival place: $(field "$LOGBOOK" 1 6)"
DEPARTURE="$(field "$LOGBOOK" 1 5)"
ARRIVAL="$(field "$LOGBOOK" 1 7)"
TOTAL="$(field "$LOGBOOK" 1 8)"
EXPECTED=$(( ($(secs "$ARRIVAL") - $(secs "$DEPARTURE") + 86400) % 86400 ))
[ "$(secs "$TOTAL")" -eq "$EXPECTED" ] || fail "total time $TOTAL is not $ARRIVAL - $DEPARTURE"
[ "$(field "$LOGBOOK" 1 10)" = 1 ] || fail "landings: $(field "$LOGBOOK" 1 10)"
cp "$LOGBOOK" "$WORK/after-first.csv"

# The way a pilot opens it: F10, then "blogbook", the lower left button of the menu window (in
# Setup's column, on the Help button's row).
AREA=1280x800+0+0
# The map moves on under the menu: each step waits for a change, not for a still screen.
after() {
  grab_screen "$AREA" "$WORK/before.png"
  "$@"
  wait_screen_change "$AREA" "$WORK/before.png" || fail "nothing changed after $*"
}
after xdotool key --window "$WIN" F10
after xdotool mousemove --window "$WIN" "$MENU_SETUP_X" "$MENU_HELP_Y" click 1
grab_screen "$AREA" "$OUT/logbook-window.png"
grep -q 'logbook window is not built\|logbook.gui' "$WORK/app.out" && fail "no logbook window: $(grep -i logbook "$WORK/app.out")"

# A second flight, cut: nothing of it is written before it ends.
state 40
second_start() { [ "$(grep -c 'Logbook: Logging started' "$WORK/app.out")" -ge 2 ]; }
wait_for "$HANG_GUARD" second_start || fail "the second flight did not start"
kill -KILL "$APP_PID"
set +e; wait "$APP_PID"; set -e
APP_PID=""
stop_sender
cmp -s "$LOGBOOK" "$WORK/after-first.csv" || fail "the cut flight changed the logbook: $(cat -A "$LOGBOOK")"
[ "$(records "$LOGBOOK" | tail -1)" = "1: 11 fields" ] || fail "the logbook no longer parses"
ls -a "$WORK/data" | grep -q '^\.\?logbook\.csv.' && fail "a temporary logbook file was left"

echo "logbook e2e: a flight from EDXL to EDXL logged from the ground speed ($DEPARTURE - $ARRIVAL, $TOTAL), kept through a SIGKILL OK"
