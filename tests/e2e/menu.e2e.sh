#!/usr/bin/env bash
# The main menu in the real program (`veltrin 1280 800`, Flight Planning Mode): F10 opens and
# closes the menu window; F8 and F7 turn the pages and their previews; Setup opens "Aircraft
# Setup", "Built In Settings" (Cancel leaves data/builtInConfig.ini as it was), "Preferences"
# and "Panel Setup" (left with the back key, without a change to data/config.ini), after which
# F10 still works; "General Setup" (Cancel leaves data/config.ini byte for byte). "bqnh" and a
# tap on the altimeter dial open the altimeter setting window. Help shows the manual, the
# feedback box and hands the FAQ page to the desktop's opener (a stub that records it); F6
# without a radio shows the no-radio box. The back key asks whether to exit ("No" keeps the
# program running); Setup, "Exit", "Yes" ends it with status 0 within 2 s of its own
# (VELTRIN_E2E_EXIT_LIMIT; what it waited for a processor does not count). A PNG of each step
# is kept as menu-*.png (in VELTRIN_E2E_OUTPUT or the build's tests folder). $1 is the program
# directory.
set -euo pipefail

. "$(dirname "$0")/e2e_common.sh"

AREA=1280x800+0+0
# Seconds the program may take to end after Exit, Yes: it saves what it must and leaves its
# plain memory to the system.
EXIT_LIMIT="${VELTRIN_E2E_EXIT_LIMIT:-2}"

# Waits until the screen changed after the input "$@" (keys or a click), then keeps it as $1.
after() {
  local png="$1"
  shift
  grab_screen "$AREA" "$WORK/before.png"
  "$@"
  wait_screen_change "$AREA" "$WORK/before.png" || fail "nothing changed for $png"
  wait_screen_settled "$AREA" "$OUT/$png"
}
tap() { xdotool mousemove --window "$WIN" "$1" "$2" click 1 2>/dev/null; }
key() { xdotool key --window "$WIN" "$@" 2>/dev/null; }
# Opens the menu window and taps the entry $2 (from 0) of the chooser of $3 entries behind the
# menu window's button at $1 ("x y"); $4 keeps the screen after the entry.
menu_entry() {
  local x y
  read -r x y <<<"$1"
  after "menu-f10-$4" key F10
  after "menu-chooser-$4" tap "$x" "$y"
  after "menu-$4" tap 640 "$(chooser_row "$2" "$3")"
}
SETUP="$MENU_SETUP_X $MENU_SETUP_Y"
HELP="$MENU_HELP_X $MENU_HELP_Y"

copy_program
start_xvfb
write_storage_locations
write_confirmed_preferences
touch "$WORK/data/3.1_data_created"
printf 'homepageURL = https://menu.test\nsensorBoxURL = https://menu.test/varnexo\n' >>"$WORK/desktopConfig.ini"
# The desktop's URL opener: records what it was asked to open.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\necho "$*" >>"%s/opened.txt"\n' "$WORK" >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
(cd "$WORK" && PATH="$WORK/bin:$PATH" exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
APP_PID=$!
find_window '^Veltrin'
pass_sensor_chooser
wait_screen_settled "$AREA" "$WORK/layout.png"

# F10 opens the menu window at the right above the bottom bar, a second F10 closes it.
after menu-open.png key F10
[ "$(pixel "$OUT/menu-open.png" 1100 400)" != "$(pixel "$WORK/layout.png" 1100 400)" ] ||
  fail "F10 showed no menu window"
after menu-closed.png key F10
[ "$(pixel "$OUT/menu-closed.png" 1100 400)" = "$(pixel "$WORK/layout.png" 1100 400)" ] ||
  fail "a second F10 left the menu window open"

# F8 and F7 turn the pages; the previews in their buttons change with them.
after menu-page1.png key F8
after menu-page0.png key F7

# Setup: "Aircraft Setup" (the second of nine) shows the aircraft window; its Cancel-less OK
# closes it again.
menu_entry "$SETUP" 1 9 aircraft.png
close_window_at() { after "$1" tap "$2" "$3"; }
close_window_at menu-aircraft-closed.png 785 464

# "Built In Settings" (the fifth): the settings editor; Cancel writes nothing.
BUILTIN="$WORK/data/builtInConfig.ini"
before_sum="$( [ -e "$BUILTIN" ] && md5sum <"$BUILTIN" || echo none)"
menu_entry "$SETUP" 4 9 builtin.png
after menu-builtin-cancelled.png tap 274 765  # the editor's Cancel, lower left
after_sum="$( [ -e "$BUILTIN" ] && md5sum <"$BUILTIN" || echo none)"
[ "$before_sum" = "$after_sum" ] || fail "Cancel of Built In Settings changed $BUILTIN"

# "Preferences" (the first): the preferences dialog, shown from the menu; its OK (lower right)
# takes the stored choice again.
menu_entry "$SETUP" 0 9 preferences.png
wait_for_output 'Preferences dialog shown'
after menu-preferences-ok.png tap 1024 731

# "Panel Setup" (the third): the panel layout editor; the back key is its Cancel.
CONFIG="$WORK/data/config.ini"
cp "$CONFIG" "$WORK/config-before.ini"
menu_entry "$SETUP" 2 9 panel-setup.png
after menu-panel-setup-left.png key XF86Back
cmp -s "$CONFIG" "$WORK/config-before.ini" || fail "leaving the panel set-up changed $CONFIG"

# "General Setup" (the fourth): the settings editor; "Draw Frames/Second" ticked, then Cancel:
# data/config.ini stays byte for byte as it was.
menu_entry "$SETUP" 3 9 general-setup.png
after menu-general-setup-ticked.png tap 56 288
after menu-general-setup-cancelled.png tap 274 765
cmp -s "$CONFIG" "$WORK/config-before.ini" || fail "Cancel of General Setup changed $CONFIG"

# The altimeter setting window: (192, 120) .. (1088, 680) at 1280 x 800, its OK at the lower
# right. $1 keeps the screen before the window, $2 the window.
altimeter_window_shown() {
  local w h x y
  read -r w h x y <<<"$(changed_box "$OUT/$1" "$OUT/$2")"
  [[ "$w" =~ ^[0-9]+$ ]] && [ "$w" -ge 850 ] && [ "$h" -ge 500 ] && [ "$x" -le 200 ] && [ "$y" -le 130 ] ||
    fail "$2 shows no altimeter setting window ($w x $h at $x,$y)"
}
ALTIMETER_OK="929 617"
# "bqnh" opens it; "+1" turns "1013 mbars" into "1014 mbars"; OK closes it.
wait_screen_settled "$AREA" "$OUT/menu-before-qnh.png"
after menu-f10-qnh.png key F10
after menu-qnh.png tap "$MENU_QNH_X" "$MENU_QNH_Y"
altimeter_window_shown menu-before-qnh.png menu-qnh.png
after menu-qnh-more.png tap 846 307
after menu-qnh-ok.png tap $ALTIMETER_OK
# The altimeter dial of the dial page (page 5, at the upper right) opens it by a tap.
to_page 5
wait_screen_settled "$AREA" "$OUT/menu-dial-page.png"
after menu-altimeter-tap.png tap 1092 290
altimeter_window_shown menu-dial-page.png menu-altimeter-tap.png
after menu-altimeter-tap-ok.png tap $ALTIMETER_OK
# Back to page 0, whose screen holds still (the dial page's clock would count as a change).
for page in 4 3 2 1 0; do after "menu-back-to-page$page.png" key F7; done

# Help: "Manual (offline)" (the first of six) shows the manual, its Ok (bottom middle) closes it.
menu_entry "$HELP" 0 6 manual.png
after menu-manual-closed.png tap 640 765
# "Send feedback to developers" (the sixth): the feedback box, above the on-screen keyboard;
# its Cancel closes both.
menu_entry "$HELP" 5 6 feedback.png
after menu-feedback-cancelled.png tap 480 367
# "Frequently asked questions" (the third) hands the FAQ page to the desktop's opener.
menu_entry "$HELP" 2 6 faq.png
opened() { grep -qxF "$1" "$WORK/opened.txt" 2>/dev/null; }
wait_for "$HANG_GUARD" opened https://menu.test/login/faq.html ||
  fail "the FAQ opened $(cat "$WORK/opened.txt" 2>/dev/null || echo nothing)"

# F6 without a radio: the box "Error: No radios connected (Varnexo required)." with "Get the
# Varnexo online" on the left and "Ok" on the right. $1 names the PNG; prints the box's
# buttons' row and its left and right button's middles: "y x-left x-right".
no_radio_box() {
  local w h x y
  wait_screen_settled "$AREA" "$WORK/before-f6.png"
  after "$1" key F6
  read -r w h x y <<<"$(changed_box "$WORK/before-f6.png" "$OUT/$1")"
  [[ "$w" =~ ^[0-9]+$ ]] && [ "$w" -ge 400 ] && [ "$h" -ge 80 ] || fail "F6 showed no box ($w x $h)"
  echo "$((y + h * 2 / 3)) $((x + w / 4)) $((x + w * 3 / 4))"
}
read -r row left right <<<"$(no_radio_box menu-no-radio.png)"
after menu-no-radio-ok.png tap "$right" "$row"
# Its left button opens the Varnexo's page.
read -r row left right <<<"$(no_radio_box menu-no-radio-again.png)"
after menu-no-radio-online.png tap "$left" "$row"
wait_for "$HANG_GUARD" opened https://menu.test/varnexo ||
  fail "\"Get the Varnexo online\" opened $(cat "$WORK/opened.txt")"

# The back key with nothing open asks "Do you wish to exit Veltrin?" ("No" left, "Yes" right
# in a box centred on the screen); "No" keeps the program running.
wait_screen_settled "$AREA" "$WORK/before-back.png"
after menu-exit-question.png key XF86Back
# Only the middle of the screen is compared: the status light in the corner may blink meanwhile.
convert "$WORK/before-back.png" -crop 640x400+320+200 +repage "$WORK/before-back-middle.png"
convert "$OUT/menu-exit-question.png" -crop 640x400+320+200 +repage "$WORK/exit-question-middle.png"
read -r w h x y <<<"$(changed_box "$WORK/before-back-middle.png" "$WORK/exit-question-middle.png")"
[[ "$w" =~ ^[0-9]+$ ]] && [ "$w" -ge 200 ] || fail "the back key asked nothing ($w x $h)"
ANSWER_Y=$((200 + y + h * 2 / 3))
NO_X=$((320 + x + w / 4))
YES_X=$((320 + x + w * 3 / 4))
after menu-exit-no.png tap "$NO_X" "$ANSWER_Y"
kill -0 "$APP_PID" 2>/dev/null || fail "\"No\" ended the program"

# Setup, "Exit" (the last of nine) asks the same; "Yes": the program ends with status 0 within
# EXIT_LIMIT seconds.
menu_entry "$SETUP" 8 9 exit.png
tap "$YES_X" "$ANSWER_Y"
end_clock_start
wait_for_program_end || fail "the program did not end after Exit, Yes"
took_ms=$ENDED_MS
set +e; wait "$APP_PID"; status=$?; set -e
APP_PID=""
[ "$status" -eq 0 ] || fail "Exit, Yes: exit status $status"
echo "the program ended ${took_ms} ms after Exit, Yes"
# Under AddressSanitizer the leak check at exit scans all memory for seconds: only said there.
if [ -z "$SANITIZER_RUNTIME" ]; then
  [ "$took_ms" -le $((EXIT_LIMIT * 1000)) ] || fail "ending took ${took_ms} ms (limit ${EXIT_LIMIT} s)"
fi
echo "PASS"
