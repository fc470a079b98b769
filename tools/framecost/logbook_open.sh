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
. "$(dirname "$0")/probe_common.sh"
OUT="${VELTRIN_E2E_OUTPUT:-$PWD}"
mkdir -p "$OUT"

copy_program
start_xvfb
write_storage_locations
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
sleep 2
RSS_BEFORE="$(rss)"

grab_screen "$AREA" "$WORK/before.png"
xdotool key --window "$WIN" F10
wait_screen_change "$AREA" "$WORK/before.png" || fail "F10 showed no menu"
sleep 1
grab_screen "$AREA" "$WORK/menu.png"
T0="$(now_ms)"
xdotool mousemove --window "$WIN" "$MENU_SETUP_X" "$MENU_HELP_Y" click 1
wait_screen_change "$AREA" "$WORK/menu.png" 60 || fail "the logbook window did not show within 60 s"
T1="$(now_ms)"
sleep 2
grab_screen "$AREA" "$OUT/logbook-$FLIGHTS-open.png"
RSS_OPEN="$(rss)"

# A drag up through the list (the newest rows are in view), then a flick.
for k in 1 2 3; do
  xdotool mousemove --window "$WIN" 400 250 mousedown 1 mousemove --window "$WIN" 400 400 \
    mousemove --window "$WIN" 400 600 mouseup 1
done
sleep 2
grab_screen "$AREA" "$OUT/logbook-$FLIGHTS-scrolled.png"
RSS_SCROLLED="$(rss)"

# The frames from 2 s before the click to 2 s after the screen showed the window: the gaps
# between frame ends before the click (the frame loop as it was), and the longest gap after it,
# in which the opening ran; the frame that ends it is the first to show the window.
awk -v t0="$T0" -v t1="$T1" '$4 >= t0 - 2000 && $4 <= t1 + 2000 { end[++n] = $4; main[n] = $1 }
  END {
    for (i = 2; i <= n; i++) {
      gap = end[i] - end[i - 1]
      if (end[i] < t0) { b++; sum += gap; if (gap > most) most = gap }
      else if (gap > longest) { longest = gap; shown = end[i] - t0; at = i }
    }
    printf "before the click: %d frames, gap between frame ends mean %.1f ms, max %.1f ms\n", b + 1,
      b ? sum / b : 0, most
    printf "after the click: longest gap %.1f ms, ending %.1f ms after the click (main thread %.1f ms in that frame); %d frames in the 2 s after the screen showed the window\n",
      longest, shown, main[at], n - at
    printf "screen prober saw the change %.0f ms after the click (it polls, and xdotool starts, on a loaded machine)\n", t1 - t0
  }' "$WORK/cost"
# Each frame: its end in ms from the click, main-thread CPU ms, wall ms.
awk -v t0="$T0" '{ printf "%8.1f %7.2f %7.2f\n", $4 - t0, $1, $3 }' "$WORK/cost" >"$OUT/logbook-$FLIGHTS-frames.txt"
echo "resident memory: before ${RSS_BEFORE} MB, window open ${RSS_OPEN} MB, after dragging ${RSS_SCROLLED} MB"
echo "flights: $FLIGHTS; load $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) CPUs"
close_program
stop_sender
