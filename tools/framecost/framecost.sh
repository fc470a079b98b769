#!/usr/bin/env bash
# The frame cost of the real program: under its own Xvfb at 1280x800 on the default layout, fed
# a climbing turn by the datagram sender through the forwarded-data (UDP) sensor, it reports the
# main thread's and the whole process's CPU milliseconds per frame (and the wall-clock span), from the video driver's
# beginScene (the frame's first glClear) to its endScene (the return of glXSwapBuffers), for
# every page of the layout (F8 turns to the next; page 5 holds the dials), or only page 0 and
# one chosen page, with the machine it ran on.
#   tools/framecost/framecost.sh <program directory, e.g. build/bin> [frames per page, 150]
#       [--page N] [--chart CHARTDATA] [--terrain TERRAIN] [--at LATITUDE LONGITUDE]
#       [--jump LATITUDE LONGITUDE]
#       [--config KEY VALUE]... [--plan FPL.INI] [--weather CAPTURE]
# --page N measures page 0 (the reference of the same run) and page N only. --chart copies a
# folder of built chart packages (chartpkg build) into the program's "ChartData/", --terrain a
# terrain folder (terrtool generate) into its "Terrain/"; a dirty one is rebuilt at the first,
# unmeasured start, after which the chart data comes. --at flies there (default 47.5 N 11.25 E).
# --jump moves the aircraft there after the last page's measurement and measures that page's
# next frames from the move on as "jump N" (the 2D map then builds its tiles anew).
# --config sets KEY to VALUE in every section of the layout ("data/config.ini") that holds the
# key, after the first start wrote it (e.g. --config renderSpeedBar 0 turns the 3D view's speed
# tape off); it may be given more than once. --plan installs a saved-plans file as "data/fpl.ini"
# and, before the measurement, loads its plan "FlightPlan" through F5 and Open (the saved-plans
# dialog's proposed name; see tests/e2e/flight_plans.e2e.sh).
# --weather feeds the program through the GDL90 receiver instead (the same climbing turn as its
# ownship reports) and, once it runs, sends the uplinks of a dump978 capture (metar_uplinks.py
# writes one with a METAR for each airport of airport_chart.sh), then waits for the weather
# cache's announcement (at most 10 s) before measuring; /dev/null gives the GDL90 reference
# without weather.
# Needs the test build (the datagram sender) and tools/bin/frame_cost.so beside the program.
set -euo pipefail

. "$(dirname "$0")/../../tests/e2e/e2e_common.sh" "$1"
shift

FRAMES=150
ONLY_PAGE=""
CHART_SOURCE=""
TERRAIN_SOURCE=""
AT="47.5 11.25"
JUMP=""
WEATHER=""
CONFIG=()
PLAN=""
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then FRAMES="$1"; shift; fi
while [ $# -gt 0 ]; do
  case "$1" in
    --page) [[ "${2:-}" =~ ^[0-9]+$ ]] || fail "--page needs a page number"; ONLY_PAGE="$2"; shift 2 ;;
    --chart) [ -d "${2:-}" ] || fail "--chart needs a folder"; CHART_SOURCE="$(cd "$2" && pwd)"; shift 2 ;;
    --terrain) [ -d "${2:-}" ] || fail "--terrain needs a folder"; TERRAIN_SOURCE="$(cd "$2" && pwd)"; shift 2 ;;
    --at) [[ "${2:-}" =~ ^-?[0-9.]+$ && "${3:-}" =~ ^-?[0-9.]+$ ]] || fail "--at needs a latitude and a longitude"
          AT="$2 $3"; shift 3 ;;
    --jump) [[ "${2:-}" =~ ^-?[0-9.]+$ && "${3:-}" =~ ^-?[0-9.]+$ ]] || fail "--jump needs a latitude and a longitude"
          JUMP="$2 $3"; shift 3 ;;
    --config) [[ "${2:-}" =~ ^[A-Za-z0-9_]+$ && "${3-|}" =~ ^[-A-Za-z0-9_.,:\ ]*$ ]] || fail "--config needs a key and a value"
              CONFIG+=("$2" "$3"); shift 3 ;;
    --plan) [ -f "${2:-}" ] || fail "--plan needs a file"; PLAN="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift 2 ;;
    --weather) [ -r "${2:-}" ] || fail "--weather needs a dump978 capture"
               WEATHER="$(realpath "$2")"; shift 2 ;;
    *) fail "unknown argument: $1" ;;
  esac
done
[ "$FRAMES" -ge 1 ] || fail "frames per page must be at least 1"
. "$(dirname "$0")/probe_common.sh"
copy_program
start_xvfb
write_storage_locations
if [ -n "$TERRAIN_SOURCE" ]; then
  mkdir -p "$WORK/.Veltrin/Terrain"
  cp -r "$TERRAIN_SOURCE"/. "$WORK/.Veltrin/Terrain/"
fi

start_program
close_program
# After the first start: with chart data a first start's planning mode opens the location dialog.
if [ -n "$CHART_SOURCE" ]; then
  mkdir -p "$WORK/.Veltrin/ChartData"
  cp -r "$CHART_SOURCE"/. "$WORK/.Veltrin/ChartData/"
fi
for ((i = 0; i < ${#CONFIG[@]}; i += 2)); do
  key="${CONFIG[i]}"
  grep -q "^$key *=" "$WORK/data/config.ini" || fail "no section of data/config.ini holds $key"
  sed -i "s|^$key *=.*|$key = ${CONFIG[i + 1]}|" "$WORK/data/config.ini"
done
PORT="$(free_udp_port)"
if [ -n "$WEATHER" ]; then
  set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
  start_sender gdl90 "$PORT"
else
  set_sensor1 2 "$(printf 'FactoryName = UDP (forwarded data)\nipv6 = 0\nbindPort = %s\nbufferSize = 1048576\ntimeOut = 500' "$PORT")"
  start_sender sdat "$PORT"
fi
send_state 5 30 3500 90 100 500 3 $AT
[ -z "$PLAN" ] || cp "$PLAN" "$WORK/data/fpl.ini"
rm -f "$WORK/cost"
start_program
if [ -n "$PLAN" ]; then
  xdotool key --window "$WIN" F5 2>/dev/null
  wait_for_output 'Saved flight plans dialog shown'
  # The dialog's buttons exist once it logged itself.
  xdotool mousemove --window "$WIN" 640 762 click 1
  wait_for_output 'Flight plan loaded: /FlightPlan'
fi
if [ -n "$WEATHER" ]; then
  send_state uplinks "$WEATHER"
  # The cache announces new weather to the map at most every 10 s.
  sleep 11
fi

lines() { [ -f "$WORK/cost" ] && wc -l <"$WORK/cost" || echo 0; }
# Waits two seconds for the page to settle (none with a second argument "now"), then
# summarises the next FRAMES frames as label $1.
measure() {
  [ "${2:-}" = now ] || sleep 2
  local first=$(($(lines) + 1))
  enough() { [ "$(lines)" -ge $((first + FRAMES - 1)) ]; }
  wait_for $((FRAMES / 2 + 30)) enough || fail "fewer than $FRAMES frames came"
  sed -n "${first},$((first + FRAMES - 1))p" "$WORK/cost" >"$WORK/page.cost"
  local column
  for column in 1 2 3; do
    sort -g -k"$column","$column" "$WORK/page.cost" | awk -v c="$column" -v label="$1" '
      { v[NR] = $c; sum += $c }
      END {
        printf "%-7s %-8s mean %6.2f ms  median %6.2f  p95 %6.2f  max %6.2f  (%d frames)\n",
          label, c == 1 ? "main" : c == 2 ? "process" : "wall", sum / NR, v[int((NR + 1) / 2)],
          v[int(NR * 0.95 + 0.5)], v[NR], NR }'
  done
}

# The pages of the layout: one more than the highest "Page" of its panels.
PAGES="$(awk -F' *= *' '$1 == "Page" && $2 + 1 > n { n = $2 + 1 } END { print n + 0 }' \
  "$WORK/data/config.ini")"
[ "$PAGES" -ge 1 ] 2>/dev/null || fail "no pages in data/config.ini"
[ -z "$ONLY_PAGE" ] || [ "$ONLY_PAGE" -lt "$PAGES" ] || fail "the layout has no page $ONLY_PAGE"
measure "page 0"
AREA=1280x800+0+0
LAST=$((PAGES - 1))
[ -z "$ONLY_PAGE" ] || LAST="$ONLY_PAGE"
for ((page = 1; page <= LAST; page++)); do
  grab_screen "$AREA" "$WORK/before.png"
  xdotool key --window "$WIN" F8 2>/dev/null
  wait_screen_change "$AREA" "$WORK/before.png" 15 || fail "F8 did not change from page $((page - 1))"
  [ -n "$ONLY_PAGE" ] && [ "$page" -ne "$ONLY_PAGE" ] && continue
  measure "page $page"
done
if [ -n "$JUMP" ]; then
  # shellcheck disable=SC2086
  send_state 5 30 3500 90 100 500 3 $JUMP
  measure "jump $LAST" now
fi
close_program
stop_sender

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "LP_NUM_THREADS=${LP_NUM_THREADS:-unset}; $(grep -m1 -E 'Mesa|llvmpipe' "$WORK/app.out" || true)"
