#!/usr/bin/env bash
# What opening the logbook window costs the real program with a long logbook: under its own
# Xvfb at 1280x800, fed a climbing turn through the forwarded-data (UDP) sensor so that the
# instruments move, with a data/logbook.csv of N flights shaped like logged ones (up to six a
# day, places on two lines, totals, now and then a remark). It opens the window the pilot's way
# (F10, then the menu's Logbook button) and prints the time until the screen showed it, the
# frames around the opening (the longest gap between two frames and the frame times), and the
# program's resident memory before the opening and while the window is open, scrolled and
# after a drag through the list. Screens go to the working directory (or VELTRIN_E2E_OUTPUT):
# logbook-<N>-open.png and logbook-<N>-scrolled.png.
#   tools/framecost/logbook_open.sh <program directory, e.g. build/bin> [flights, 200000]
# Needs the test build (the datagram sender, the screen prober) and tools/bin/frame_cost.so.
set -euo pipefail

. "$(dirname "$0")/../../tests/e2e/e2e_common.sh" "$1"
FLIGHTS="${2:-200000}"
[[ "$FLIGHTS" =~ ^[0-9]+$ ]] || fail "flights must be a number"
PROBE="$BIN_DIR/../tools/bin/frame_cost.so"
[ -f "$PROBE" ] || fail "no frame-cost probe at $PROBE (build the target frame_cost)"
OUT="${VELTRIN_E2E_OUTPUT:-$PWD}"
mkdir -p "$OUT"

copy_program
start_xvfb
write_storage_locations
start_program() {
  (cd "$WORK" && exec env LD_PRELOAD="$PROBE" VELTRIN_FRAME_COST="$WORK/cost" ./veltrin 1280 800) \
    >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
}
start_program
close_program

# The logbook: the header of the program's own file, then the flights, CR LF after each.
awk -v n="$FLIGHTS" 'BEGIN {
  split("Cessna 172S|Piper PA-28-181|DG-1000S", model, "|")
  split("D-EABC|D-EFGH|D-KDGX", reg, "|")
  split("EDFE\nEgelsbach|EDFM\nMannheim City|EDFZ\nMainz-Finthen|EDRY\nSpeyer", place, "|")
  printf "\"Date\",\"Aircraft Model\",\"Registration\",\"Departure Place\",\"Departure Time\n(UTC)\",\"Arrival Place\",\"Arrival Time\n(UTC)\",\"Total Time\",\"Total Time\n(decimal)\",\"#Landings\",\"Remarks\"\r\n"
  for (i = 0; i < n; i++) {
    day = int(i / 6); leg = i % 6
    dep = 7 * 60 + leg * 120 + i % 37; arr = dep + 35 + i % 61
    ds = i % 60; as = i % 53
    total = (arr * 60 + as) - (dep * 60 + ds)
    printf "\"%04d-%02d-%02d\",\"%s\",\"%s\",\"%s\",\"%02d:%02d:%02d\",\"%s\",\"%02d:%02d:%02d\",\"%02d:%02d:%02d\",\"%.1f\",\"%d\",\"%s\"\r\n",
      2000 + int(day / 336), int(day / 28) % 12 + 1, day % 28 + 1, model[day % 3 + 1], reg[day % 3 + 1],
      place[(i + day) % 4 + 1], int(dep / 60), dep % 60, ds, place[(i + day + 1) % 4 + 1],
      int(arr / 60), arr % 60, as, int(total / 3600), int(total / 60) % 60, total % 60, total / 3600,
      1 + i % 3, i % 7 == 0 ? "touch and go\nat EDFM" : ""
  }
}' >"$WORK/data/logbook.csv"

PORT="$(free_udp_port)"
set_sensor1 2 "$(printf 'FactoryName = UDP (forwarded data)\nipv6 = 0\nbindPort = %s\nbufferSize = 1048576\ntimeOut = 500' "$PORT")"
start_sender sdat "$PORT"
send_state 5 30 3500 90 100 500 3 47.5 11.25
rm -f "$WORK/cost"
start_program
AREA=1280x800+0+0
wait_screen_settled "$AREA" "$WORK/before.png" || true
rss() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$APP_PID/status"; }
now_ms() { python3 -c 'import time; print("%.3f" % (time.monotonic() * 1000))'; }
frames() { [ -f "$WORK/cost" ] && wc -l <"$WORK/cost" || echo 0; }
sleep 2
RSS_BEFORE="$(rss)"

grab_screen "$AREA" "$WORK/before.png"
xdotool key --window "$WIN" F10
wait_screen_change "$AREA" "$WORK/before.png" || fail "F10 showed no menu"
sleep 1
grab_screen "$AREA" "$WORK/menu.png"
FROM_FRAME=$(($(frames) + 1))
T0="$(now_ms)"
xdotool mousemove --window "$WIN" "$MENU_SETUP_X" "$MENU_HELP_Y" click 1
wait_screen_change "$AREA" "$WORK/menu.png" 60 || fail "the logbook window did not show within 60 s"
T1="$(now_ms)"
sleep 2
grab_screen "$AREA" "$OUT/logbook-$FLIGHTS-open.png"
RSS_OPEN="$(rss)"
TO_FRAME="$(frames)"

# A drag up through the list (the newest rows are in view), then a flick.
for k in 1 2 3; do
  xdotool mousemove --window "$WIN" 400 250 mousedown 1 mousemove --window "$WIN" 400 400 \
    mousemove --window "$WIN" 400 600 mouseup 1
done
sleep 2
grab_screen "$AREA" "$OUT/logbook-$FLIGHTS-scrolled.png"
RSS_SCROLLED="$(rss)"

sed -n "${FROM_FRAME},${TO_FRAME}p" "$WORK/cost" | awk -v t0="$T0" -v t1="$T1" '
  { end[NR] = $4; main[NR] = $1; wall[NR] = $3 }
  END {
    gap = 0; first = 0
    for (i = 2; i <= NR; i++) if (end[i] - end[i - 1] > gap) gap = end[i] - end[i - 1]
    for (i = 1; i <= NR; i++) if (!first && end[i] > t0) first = i
    n = 0; big = 0
    for (i = 1; i <= NR; i++) { if (wall[i] > big) big = wall[i]; n++ }
    printf "click to screen change %.0f ms (the prober polls every 50 ms); first frame end after the click %.0f ms\n",
      t1 - t0, end[first] - t0
    printf "frames from the click to 2 s after: %d, longest gap between two frame ends %.1f ms, longest frame (wall) %.1f ms\n",
      NR, gap, big
  }'
# Each frame: its end in ms from the click, main-thread CPU ms, wall ms.
sed -n "${FROM_FRAME},${TO_FRAME}p" "$WORK/cost" |
  awk -v t0="$T0" '{ printf "%8.1f %7.2f %7.2f\n", $4 - t0, $1, $3 }' >"$OUT/logbook-$FLIGHTS-frames.txt"
echo "resident memory: before ${RSS_BEFORE} MB, window open ${RSS_OPEN} MB, after dragging ${RSS_SCROLLED} MB"
echo "flights: $FLIGHTS; load $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) CPUs"
close_program
stop_sender
