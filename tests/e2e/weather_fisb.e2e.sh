#!/usr/bin/env bash
# FIS-B weather in the real program: the GDL90 receiver is sensor 1 on a free UDP port, the
# datagram sender's own ship stands still at 37.46 N 121.93 W, 2000 ft, heading north, and the chart
# package holds KSJC at its place 11 km south of it. Page 3's map is kept, then the sender sends
# the product-413 uplinks of the shared capture (uat-gdl90/dump978-sample-data.txt.gz, real
# receptions near San Jose) as GDL90 uplink messages: the program caches KSJC's METAR (its log
# line) and draws the station symbol beside the airport (the pixels there differ from the frame
# before the uplinks). A burst of damaged uplinks afterwards (messages cut short, frames running
# past their uplink) leaves the program running and the symbol in place. The program's own
# screenshots are kept as weather_fisb_e2e_*.png beside the tests. $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

CAPTURE="${VELTRIN_SHARED_TESTDATA:-$HERE/../../../shared/testdata}/uat-gdl90/dump978-sample-data.txt.gz"
if [ ! -s "$CAPTURE" ]; then
  echo "SKIP: no dump978 capture at $CAPTURE (the shared test data)"
  exit 77
fi
AREA=1280x800+0+0
LAT0=37.46
LON0=-121.93
# San Jose's airport, one of the stations the capture reports.
KSJC_LON=-121.9291
KSJC_LAT=37.3626

mkdir -p "$WORK/description"
printf 'Vendor=FISB\nAreaName=FISB\nChartVersion=1\nLocation=FISB\n' >"$WORK/description/package.ini"
printf 'Type=AIRPORT\nIdent=KSJC\nName=San Jose\nLong=%s\nLat=%s\nEle=62\n' "$KSJC_LON" "$KSJC_LAT" \
  >"$WORK/description/01-airport-ksjc.ini"
start_with_chart "$WORK/description" "0 0 2000 0 0 0 0 $LAT0 $LON0" nonose
shot_failed() { cp "$WORK/shot.png" "$OUT/weather_fisb_e2e_failed.png" 2>/dev/null || true; fail "$@"; }

to_page 3
read -r AX AY <<<"$(map_project "$LON0" "$LAT0" "$KSJC_LON" "$KSJC_LAT")"
# The symbol's label place lies beside the airport: a box around it.
BOX="160x160+$((AX - 80))+$((AY - 80))"
wait_screen_settled "$AREA" "$WORK/settled.png"
program_shot "$WORK/before.png" || fail "no screenshot before the uplinks"
convert "$WORK/before.png" -crop "$BOX" +repage "$WORK/before-box.png"
cp "$WORK/before.png" "$OUT/weather_fisb_e2e_before.png"

send_state "uplinks $CAPTURE"
wait_for_output 'FIS-B: METAR of KSJC cached'

# The station symbols come with the weather renderer's textures; a build without them only
# caches (checked above).
SYMBOLS=0
[ -s "$BIN_DIR/media/sun.png" ] && SYMBOLS=1
symbol_shown() {
  program_shot "$WORK/shot.png" || return 1
  convert "$WORK/shot.png" -crop "$BOX" +repage "$WORK/box.png"
  [ "$(pixels_differing "$WORK/before-box.png" "$WORK/box.png")" -ge 40 ]
}
if [ "$SYMBOLS" = 1 ]; then
  wait_for "$HANG_GUARD" symbol_shown || shot_failed "no station symbol beside KSJC at $AX $AY"
  cp "$WORK/shot.png" "$OUT/weather_fisb_e2e_symbol.png"
fi

# The damaged burst: the sender tells when it went out; the program draws on and keeps KSJC.
send_state "truncated $CAPTURE"
burst_sent() { grep -q 'truncated: [0-9]* messages sent' "$WORK/sender.out"; }
wait_for "$HANG_GUARD" burst_sent || fail "the sender did not send the damaged uplinks: $(cat "$WORK/sender.out")"
wait_screen_settled "$AREA" "$WORK/settled.png"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the damaged uplinks"
if [ "$SYMBOLS" = 1 ]; then
  wait_for "$HANG_GUARD" symbol_shown || shot_failed "the station symbol beside KSJC went after the damaged uplinks"
  cp "$WORK/shot.png" "$OUT/weather_fisb_e2e_after_burst.png"
fi
[ "$(grep -c 'FIS-B: METAR of KSJC cached' "$WORK/app.out")" -eq 1 ] ||
  fail "KSJC's METAR was cached anew"

close_program
stop_sender
if [ "$SYMBOLS" = 1 ]; then
  echo "weather_fisb e2e: KSJC's METAR from the capture's uplinks cached and its symbol drawn, kept through damaged uplinks OK"
else
  echo "weather_fisb e2e: KSJC's METAR from the capture's uplinks cached, kept through damaged uplinks OK (no symbol textures in this build)"
fi
