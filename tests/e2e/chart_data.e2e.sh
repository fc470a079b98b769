#!/usr/bin/env bash
# Chart data in the real program: the "region" package, built by chartpkg into the work folder's
# "ChartData/", loads at start; in flight planning mode the position simulation's location dialog
# opens by itself, typing a fixture airport's ident lists it, Start takes it and closes the
# dialog (PNGs of the dialog beside the tests), and the start wrote the package's static data
# file "AreaLeafesAcc.dat". $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

CHARTPKG="$BIN_DIR/../tools/bin/chartpkg"
[ -x "$CHARTPKG" ] || fail "no chartpkg at $CHARTPKG"
copy_program
start_xvfb
write_storage_locations
CHART_DATA="$WORK/.Veltrin/ChartData"
mkdir -p "$CHART_DATA"
"$CHARTPKG" build "$HERE/../fixtures/charts/region" "$CHART_DATA" >"$WORK/chartpkg.out" 2>&1 ||
  fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
PACKAGE="$CHART_DATA/$(sed -n 's/^Location *= *//p' "$HERE/../fixtures/charts/region/package.ini")"
[ ! -e "$PACKAGE/AreaLeafesAcc.dat" ] || fail "chartpkg wrote the static data file itself"

(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
# A fresh set-up: the chooser's "Flight Planning Mode" makes the position simulation sensor 1,
# whose location dialog opens by itself before the first frame of the loop.
find_window '^Veltrin'
pass_sensor_chooser
grep -q '^Sensor 1: Position Simulation' "$WORK/app.out" || fail "the position simulation is not sensor 1"
xdotool search --name '^Veltrin \[.*\] FPS:' >/dev/null 2>&1 && fail "the frame loop runs before the location dialog"
pass_location_dialog XXAA "XXAA - Rheinau - Airport" "$BIN_DIR/../tests/chart_data_e2e"

[ -s "$PACKAGE/AreaLeafesAcc.dat" ] || fail "no AreaLeafesAcc.dat in the package folder"
close_program
echo "chart data e2e: package loaded, location dialog opened by itself, airport found and taken, static data written OK"
