#!/usr/bin/env bash
# Traffic on the 2D map in the real program: the GDL90 receiver is sensor 1 and the default
# traffic source; the datagram sender's ownship flies at 37.55 N 121.85 W, 1000 ft, heading
# north, and it reports as traffic the aircraft that the ADS-B decodes of the shared test data
# (uat-gdl90/dump978-sample-output.txt, real captures near San Jose) name, each at its last
# decoded position, pressure altitude, track and call sign. On page 3 (the full-screen map
# under the data-field strip) each target's symbol lies where an independent projection puts
# it, the altitude text below it has the colour of its altitude difference, a target without
# track shows the unturned symbol, and "Drawing..." is gone once the chart content is
# complete. The program's own screenshots are kept as map_traffic_e2e_*.png beside the tests.
# $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

DATA="${VELTRIN_SHARED_TESTDATA:-$HERE/../../../shared/testdata}/uat-gdl90/dump978-sample-output.txt"
if [ ! -s "$DATA" ]; then
  echo "SKIP: no ADS-B decodes at $DATA (the shared test data)"
  exit 77
fi
AREA=1280x800+0+0
LAT0=37.55
LON0=-121.85
OWN_FT=1000

# One target per address (ADS-B and TIS-B) from the decodes: "<address> <lat> <lon> <baro ft> <track> [<call
# sign>]"; a frame without barometric altitude gives -99999 (none), one without track -1
# (none). The last decode with a position wins.
awk '
  BEGIN { alt = -99999; trk = -1 }
  /^=+$/ { if (addr != "" && lat != "") line[addr] = addr " " lat " " lon " " alt " " trk (cs != "" ? " " cs : "")
           addr = lat = lon = cs = ""; alt = -99999; trk = -1; next }
  /Address:/ { addr = $2 }
  /^ Latitude:/ { lat = $2 + 0 }
  /^ Longitude:/ { lon = $2 + 0 }
  /^ Altitude:/ && /barometric/ { alt = $2 }
  /^ Track:/ && $2 ~ /^[0-9]+$/ { trk = $2 }
  /^ Callsign:/ && $2 != "unavailable" { cs = $2 }
  END { for (a in line) print line[a] }' "$DATA" | sort >"$WORK/traffic.txt"
[ "$(wc -l <"$WORK/traffic.txt")" -ge 5 ] || fail "too few ADS-B targets in $DATA: $(cat "$WORK/traffic.txt")"
# A target whose direction is not known, north-west of the aircraft, 2000 ft above it.
awk -v lat="$LAT0" -v lon="$LON0" -v ft="$OWN_FT" 'BEGIN { printf "F00001 %.4f %.4f %d -1 NOTRACK\n", lat + 0.12, lon - 0.25, ft + 2000 }' >>"$WORK/traffic.txt"

copy_program
start_xvfb
write_storage_locations
# The first start writes the settings.
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
close_program

PORT="$(free_udp_port)"
set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
# The receiver is the default source of traffic (record type 15).
CONFIG="$WORK/data/config.ini"
if grep -q '^D15 = ' "$CONFIG"; then
  sed -i 's/^D15 = .*/D15 = 1/' "$CONFIG"
else
  sed -i '1i D15 = 1' "$CONFIG"
fi

start_sender gdl90 "$PORT" "$WORK/traffic.txt"
send_state 0 0 "$OWN_FT" 0 0 0 0 "$LAT0" "$LON0"
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
to_page 3

# Page 3's projection, north up, centred on the aircraft.
project() { map_project "$LON0" "$LAT0" "$1" "$2"; }
# The colour class of the altitude text for a target at $1 ft pressure altitude while the
# aircraft flies at OWN_FT (standard pressure): red within 76.5 m, green beyond 229 m; the
# blends between are not told apart here, the own altitude being the receiver's.
colour_class() {
  awk -v t="$1" -v o="$OWN_FT" 'BEGIN { d = (t - o) * 0.3048; if (d < 0) d = -d
    if (d < 60) print "red"; else if (d > 250) print "green"; else print "" }'
}
# How many pixels of the box $2 ("WxH+X+Y") of image $1 lie within 40 of "r g b" $3.
count_near() {
  convert "$1" -crop "$2" +repage -depth 8 txt:- 2>/dev/null |
    awk -v c="$3" 'BEGIN { split(c, q) } /^[0-9]/ { gsub(/[(),]/, " ", $2); split($2, p)
      n = 0; for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d > 40 || d < -40) n = 1 }
      if (!n) k++ } END { print k + 0 }'
}
# Targets that stand alone (no other within 50 px) and inside the panel, as "address x y ft".
: >"$WORK/alone.txt"
while read -r addr lat lon ft trk cs; do
  echo "$addr $(project "$lon" "$lat") $ft $trk"
done <"$WORK/traffic.txt" >"$WORK/projected.txt"
awk '{ a[NR] = $1; x[NR] = $2; y[NR] = $3; f[NR] = $4; t[NR] = $5 }
  END { for (i = 1; i <= NR; i++) { ok = x[i] > 60 && x[i] < 1100 && y[i] > 60 && y[i] < 680
          # the own ship and its nose (up to 180 px north)
          dx = x[i] - 640; dy = y[i] - 375; if (dx < 0) dx = -dx
          if ((dx < 65 && dy > -65 && dy < 65) || (dx < 25 && dy > -200 && dy <= 0)) ok = 0
          for (j = 1; j <= NR; j++) if (j != i && (x[i]-x[j])^2 + (y[i]-y[j])^2 < 2500) ok = 0
          if (ok) print a[i], x[i], y[i], f[i], t[i] } }' "$WORK/projected.txt" >"$WORK/alone.txt"
[ "$(wc -l <"$WORK/alone.txt")" -ge 3 ] || fail "too few separate targets to look at: $(cat "$WORK/projected.txt")"
grep -q '^F00001 ' "$WORK/alone.txt" || fail "the target without track is not apart: $(cat "$WORK/projected.txt")"

SYMBOL="135 163 255"
MISSING=""
traffic_shows() {
  MISSING=""
  program_shot "$WORK/shot.png" || return 1
  local addr x y ft trk class colour
  while read -r addr x y ft trk; do
    # The symbol's middle in its tint.
    [ "$(count_near "$WORK/shot.png" "9x9+$((x - 4))+$((y - 4))" "$SYMBOL")" -ge 20 ] ||
      { MISSING="$MISSING $addr: no symbol at $x $y;"; continue; }
    class="$(colour_class "$ft")"
    case "$class" in
      red) colour="255 0 0" ;; green) colour="0 255 0" ;; *) continue ;;
    esac
    [ "$ft" -gt -99999 ] || continue
    # The altitude text starts half a symbol (20 px) below the middle.
    [ "$(count_near "$WORK/shot.png" "60x18+$((x - 30))+$((y + 20))" "$colour")" -ge 8 ] ||
      MISSING="$MISSING $addr: no $class altitude text below $x $y;"
  done <"$WORK/alone.txt"
  [ -z "$MISSING" ]
}
shot_failed() { cp "$WORK/shot.png" "$OUT/map_traffic_e2e_failed.png" 2>/dev/null || true; fail "$@"; }
wait_for "$HANG_GUARD" traffic_shows || shot_failed "traffic is not where the projection puts it:$MISSING"
cp "$WORK/shot.png" "$OUT/map_traffic_e2e.png"

# The target without track is drawn unturned with its own symbol: a ring, open to the map's
# colours between ring and dot, where the arrow is filled.
read -r _ nx ny _ <<<"$(grep '^F00001 ' "$WORK/alone.txt")"
[ "$(count_near "$WORK/shot.png" "3x3+$((nx - 1))+$((ny - 1))" "$SYMBOL")" -ge 5 ] || shot_failed "no dot in the middle of the target without track"
ring="$(count_near "$WORK/shot.png" "41x41+$((nx - 20))+$((ny - 20))" "$SYMBOL")"
[ "$ring" -ge 150 ] || shot_failed "the target without track shows no ring ($ring pixels)"

# "Drawing..." (black text in the middle of the panel's upper quarter) is gone once the chart
# content is complete. The nose, black marks up to 180 px north of the aircraft, runs through
# the middle: the text is looked for left and right of it.
drawing_gone() {
  program_shot "$WORK/drawing.png" || return 1
  [ "$(count_near "$WORK/drawing.png" "90x70+530+152" "0 0 0")" -lt 5 ] &&
    [ "$(count_near "$WORK/drawing.png" "90x70+660+152" "0 0 0")" -lt 5 ]
}
wait_for "$HANG_GUARD" drawing_gone || { cp "$WORK/drawing.png" "$WORK/shot.png"; shot_failed "\"Drawing...\" stays"; }

close_program
stop_sender
echo "map_traffic e2e: $(wc -l <"$WORK/alone.txt") targets where projected with their altitude colours, no-track symbol, no \"Drawing...\" OK"
