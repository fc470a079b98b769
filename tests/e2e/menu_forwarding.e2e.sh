#!/usr/bin/env bash
# The forwarder window of the main menu in the real program (`veltrin 1280 800`, sensor 1 the
# GDL90 receiver fed by the datagram sender, so records arrive every frame): Setup,
# "Forwarding", the method "UDP", Add; its settings (no broadcast, target 127.0.0.1) with Ok;
# at the forwarder's first record the network set-up asks how to connect, and "Connect to an
# existing hotspot" answers "Not supported on your operating system..." on the desktop; the taps
# on the set-up and on that box leave the forwarder window open. The forwarder "UDPForwarder"
# is then listed in the window and stored in data/config.ini. A PNG
# of each step is kept as menu_forwarding-*.png (in VELTRIN_E2E_OUTPUT or the working
# directory). $1 is the program directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0

# Gives the input "$@" (keys or a click) and keeps the screen, once it changed and holds
# still, as $1 in OUT.
after() { screen_after "$OUT/$1" "${@:2}"; }
tap() { click_at "$@"; }
key() { xdotool key --window "$WIN" "$@" 2>/dev/null; }

first_start_for_settings
PORT="$(free_udp_port)"
set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
start_sender gdl90 "$PORT"
send_state 0 0 1000 0 90 0 0
(cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin \[.*\] FPS:'
grep -q '^Sensor 1: GDL90' "$WORK/app.out" || fail "sensor 1 is not the GDL90 receiver"
wait_screen_settled "$AREA" "$WORK/layout.png"

# The forwarder window at the right (x 876 .. 1280): the methods list (rows 50 px high from
# y 65: "LogFile", "UDP"), Add below it, the forwarders' list from y 285.
after menu_forwarding-f10.png key F10
after menu_forwarding-setup.png tap "$MENU_SETUP_X" "$MENU_SETUP_Y"
after menu_forwarding-window.png tap 640 "$(chooser_row 6 9)"
after menu_forwarding-udp.png tap 1078 140
after menu_forwarding-settings.png tap 1078 200
# The settings editor: "Use broadcast address" unticked, the target address typed over the
# default (the on-screen keyboard comes up; Return takes it away), Ok at the lower right.
after menu_forwarding-no-broadcast.png tap 56 140
after menu_forwarding-address.png tap 925 209
key ctrl+a
xdotool type --delay 60 127.0.0.1
wait_screen_settled "$AREA" "$OUT/menu_forwarding-typed.png"
after menu_forwarding-typed-done.png key Return
after menu_forwarding-setup-question.png tap 1004 765
# The set-up's choice, centred: "Create a hotspot" (not on the desktop), "Connect to an
# existing hotspot", "Cancel", rows 50 px high from y 463. Taps inside windows opened over the
# forwarder window are theirs: the forwarder window stays, its headline where it was.
after menu_forwarding-not-supported.png tap 640 528
after menu_forwarding-not-supported-ok.png tap 640 437
wait_for_output 'finalTargetAddress: 127.0.0.1'
HEADLINE=384x50+886+10
convert "$OUT/menu_forwarding-window.png" -crop "$HEADLINE" +repage "$WORK/headline-open.png"
convert "$OUT/menu_forwarding-not-supported-ok.png" -crop "$HEADLINE" +repage "$WORK/headline-now.png"
d="$(pixels_differing "$WORK/headline-open.png" "$WORK/headline-now.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le 20 ] || fail "the forwarder window closed under the set-up ($d pixels differ)"

# The forwarder is listed when the window opens again, and stored.
after menu_forwarding-f10-again.png key F10
after menu_forwarding-setup-again.png tap "$MENU_SETUP_X" "$MENU_SETUP_Y"
after menu_forwarding-listed.png tap 640 "$(chooser_row 6 9)"
LIST=384x100+886+285
convert "$OUT/menu_forwarding-window.png" -crop "$LIST" +repage "$WORK/list-empty.png"
convert "$OUT/menu_forwarding-listed.png" -crop "$LIST" +repage "$WORK/list-now.png"
d="$(pixels_differing "$WORK/list-empty.png" "$WORK/list-now.png")"
[[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -gt 200 ] || fail "the forwarders' list shows nothing new ($d pixels)"
CONFIG="$WORK/data/config.ini"
section="$(awk '/^\[F0\]$/ { f = 1; next } /^\[/ { f = 0 } f' "$CONFIG")"
grep -qx 'ForwarderCount = 1' "$CONFIG" &&
  grep -qx 'ForwarderFactoryName = UDP' <<<"$section" &&
  grep -qx 'TargetAddress = 127.0.0.1' <<<"$section" &&
  grep -qx 'Broadcast = 0' <<<"$section" || fail "the forwarder is not stored: $(cat "$CONFIG")"

close_program
echo "PASS"
