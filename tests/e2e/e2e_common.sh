# Shared steps of the e2e scripts; sourced after `set -euo pipefail` with the program
# directory as $1. Sets BIN_DIR, HERE, WORK (a fresh folder, removed at exit) and OUT (where the
# PNGs for people go: VELTRIN_E2E_OUTPUT, or the build's tests folder beside the program
# directory; never the checkout), and
# defines fail, wait_for, start_xvfb, find_window, grab_screen, wait_screen_change,
# wait_screen_settled, pass_location_dialog, start_pointer_mover and close_program, and the
# datagram sender's steps. What the test started (Xvfb, the sender and the program, by pid) is
# ended at exit.

BIN_DIR="$(cd "$1" && pwd)"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="$(mktemp -d)"
OUT="${VELTRIN_E2E_OUTPUT:-$BIN_DIR/../tests}"
mkdir -p "$OUT"
XVFB_PID=""
APP_PID=""
SENDER_PID=""
# Seconds a step waits for what the program does at once (a window, a log line, a redraw):
# only a hang runs into it, even on a loaded two-core machine. Steps wait on a condition,
# never for a fixed time.
HANG_GUARD="${VELTRIN_E2E_HANG_GUARD:-120}"

FAILED=""
cleanup() {
  local status=$?
  # A step that ends the script through `set -e` says which one it was: without this a failed
  # helper command (a grab, a key sent to a window that went) ends the test without a word.
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -z "$FAILED" ]; then
    echo "FAIL: the script ended with status $status at: $BASH_COMMAND"
  fi
  [ -n "$SENDER_PID" ] && kill "$SENDER_PID" 2>/dev/null || true
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  # The server is waited for, so its display number and socket are gone when the test ends.
  if [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; then
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  FAILED=1
  echo "FAIL: $*"
  [ -f "$WORK/app.out" ] && sed 's/^/  app: /' "$WORK/app.out" | tail -20
  exit 1
}

# Tests that offer their own places run the program in a private mount namespace: where one
# cannot be made (not root, or forbidden), the test is skipped.
need_private_mounts() {
  if ! unshare -m true 2>/dev/null; then
    echo "SKIP: a private mount namespace (unshare -m, as root) is needed to offer the test's own places"
    exit 77
  fi
}

# Runs "$@" every 50 ms until it succeeds, for at most $1 seconds; false when it never did.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    xvfb_running || fail "the X server ended: $(tail -3 "$WORK/xvfb.out" 2>/dev/null)"
    [ "$SECONDS" -le "$end" ] || return 1
    sleep 0.05
  done
}

# Copies the program directory into WORK, where the test lets it write, and builds the
# helper that closes a window the way a window manager does. The program draws without
# multisampling ("antialias = no" in desktopConfig.ini): in the software renderer of the tests
# it cost a third of every frame, and no test looks at how smooth an edge is.
copy_program() {
  cp "$BIN_DIR/veltrin" "$WORK/"
  [ -d "$BIN_DIR/media" ] && cp -r "$BIN_DIR/media" "$WORK/"
  echo "antialias = no" >"$WORK/desktopConfig.ini"
  cc -O1 -o "$WORK/wm_delete_window" "$HERE/wm_delete_window.c" -lX11
}

# Each test's Xvfb (screen $1, 1280x800 where not given: no larger than the test's windows, as
# every screen grab copies all of it) picks a free display number itself and writes it to a
# descriptor once it accepts connections (-displayfd): no number is chosen before its server
# owns it, so tests side by side cannot share or lose a display. The server listens only on the
# abstract socket of its network namespace, which the number is free in, and leaves the socket
# files of /tmp/.X11-unix, shared by every namespace, alone; with $2 "file-socket" it listens
# on its file too, for a program of the test in a network namespace of its own.
start_xvfb() {
  local number="" listen=(-nolisten unix)
  [ "${2:-}" = file-socket ] && listen=()
  : >"$WORK/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -noreset -nolisten tcp "${listen[@]}" \
    3>"$WORK/xvfb.display" >"$WORK/xvfb.out" 2>&1 &
  XVFB_PID=$!
  # Only a whole line counts: the number may be written in pieces.
  display_told() { IFS= read -r number <"$WORK/xvfb.display" && [[ "$number" =~ ^[0-9]+$ ]]; }
  wait_for "$HANG_GUARD" display_told || fail "Xvfb did not tell its display: $(tail -3 "$WORK/xvfb.out")"
  export DISPLAY=":$number"
}

# Whether the test's X server (if one was started) still runs: every wait checks it, so a test
# whose server died says so at once instead of waiting out the hang guard.
xvfb_running() { [ -z "$XVFB_PID" ] || kill -0 "$XVFB_PID" 2>/dev/null; }

# How long the program took to end, as the program saw it: end_clock_start, just after the
# step that ends it (a click, a close) was sent, notes the time and what APP_PID's main thread
# had waited for a processor so far (/proc/<pid>/schedstat): the sending helper's own start on
# a loaded machine is not the program's. wait_for_program_end then waits for the end
# (at most the hang guard; false when it never came) and sets ENDED_MS to the milliseconds
# since, less the further waiting for a processor, read every 50 ms. Another work's load on the
# machine stretches only that waiting, while a program that waits for its threads, a transfer
# or a time-out is still counted in full.
run_queue_wait_ns() {
  local running waiting slices
  { read -r running waiting slices <"/proc/$APP_PID/schedstat"; } 2>/dev/null && echo "$waiting" || echo ""
}
end_clock_start() {
  END_CLOCK_NS=$(date +%s%N)
  END_WAIT_NS="$(run_queue_wait_ns)"
  END_WAIT_NS="${END_WAIT_NS:-0}"
}
wait_for_program_end() {
  END_WAITED_NS="$END_WAIT_NS"
  program_ended() {
    local now
    now="$(run_queue_wait_ns)"
    [ -n "$now" ] && END_WAITED_NS="$now"
    ! kill -0 "$APP_PID" 2>/dev/null
  }
  wait_for "$HANG_GUARD" program_ended || return 1
  ENDED_MS=$((($(date +%s%N) - END_CLOCK_NS - (END_WAITED_NS - END_WAIT_NS)) / 1000000))
}

# Waits for a window of the program (APP_PID) whose caption matches $1 and sets WIN. The
# frame loop's caption ("FPS") shows only once the sensor profile chooser was passed: waiting
# for it passes the chooser first.
find_window() {
  case "$1" in *FPS*) pass_sensor_chooser ;; esac
  WIN=""
  window_shows() {
    WIN="$(xdotool search --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$WIN" ] && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before a window with the caption $1 showed"
    false
  }
  wait_for "$HANG_GUARD" window_shows "$1" || fail "no window with the caption $1"
}

# The screen prober (tests/e2e/screen_probe.cpp), an e2e helper of the build: it reads and
# compares the screen in milliseconds where xwd and ImageMagick took a second of CPU a step.
SCREEN_PROBE="${VELTRIN_E2E_HELPERS:-$BIN_DIR/../tests/e2e}/screen_probe"
[ -x "$SCREEN_PROBE" ] || { echo "FAIL: no screen prober at $SCREEN_PROBE (build the e2e helpers)" >&2; exit 1; }

# The screen's area $1 (a geometry such as 800x480+0+0) as the PNG $2.
grab_screen() {
  "$SCREEN_PROBE" grab "$1" "$2" 2>/dev/null
}

# Waits until the screen's area $1 differs from the PNG $2 (taken of that area): the program
# has drawn what an input changed, so it has taken that input. $3, the seconds it waits at
# most, is the hang guard where it is not given.
wait_screen_change() {
  area_differs() { "$SCREEN_PROBE" differs "$1" "$2" 2>/dev/null; }
  wait_for "${3:-$HANG_GUARD}" area_differs "$1" "$2"
}

# Waits until the screen's area $1 holds still, nearly the same in two grabs 0.3 s apart, and
# keeps it as the PNG $2: what an input started (a page change, a window opening) is fully
# drawn. A clock field that turns to its next second changes a few hundred pixels only.
wait_screen_settled() {
  area_holds_still() { "$SCREEN_PROBE" settled "$1" "$2" 3000 2>/dev/null; }
  wait_for "$HANG_GUARD" area_holds_still "$1" "$2" || fail "the screen does not hold still"
}

# Waits until the page in AREA is fully drawn and keeps it as the PNG $1. A page change first
# shows a black "Please wait..." frame, which holds still on a slow machine; every page has the
# bottom bar, which that frame has not.
wait_page_drawn() {
  page_drawn() {
    local height="${AREA%%+*}"
    height="${height#*x}"
    wait_screen_settled "$AREA" "$1" && [ "$(pixel "$1" 100 $((height - 10)))" != "0 0 0" ]
  }
  wait_for "$HANG_GUARD" page_drawn "$1" || fail "the page is not drawn for $1"
}

# Presses F8 in WIN and keeps the next page, once drawn, as the PNG $2; $1 is the page before.
next_page() {
  xdotool key --window "$WIN" F8 2>/dev/null
  wait_screen_change "$AREA" "$1" || fail "F8 did not change the page"
  wait_page_drawn "$2"
}

# Presses F8 $1 times in WIN, each time waiting only for a change: the maps' relief light
# circles once in 40 s, so no page holds still.
to_page() {
  local page
  for ((page = 1; page <= $1; page++)); do
    grab_screen "$AREA" "$WORK/before.png"
    xdotool key --window "$WIN" F8 2>/dev/null
    wait_screen_change "$AREA" "$WORK/before.png" || fail "F8 did not change to page $page"
  done
}

# Whether pixel ($2, $3) of the PNG $1 is within 40 per channel of the colour "r g b" $4.
pixel_near() {
  local got
  got="$(pixel "$1" "$2" "$3")"
  awk -v a="$got" -v b="$4" 'BEGIN { split(a, p); split(b, q)
    for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d > 40 || d < -40) exit 1 } }'
}

# Page 3's map at 1280 x 800 (1280 x 750 above the menu bar, centre (640, 375)), north up, at
# the zoom factor $5 (default 1) times the first one, at which the screen's 800 px span 0.75
# degrees of latitude. Prints the pixel "x y" of longitude $3, latitude $4 for the view centre
# at longitude $1, latitude $2.
map_project() {
  awk -v lon0="$1" -v lat0="$2" -v lon="$3" -v lat="$4" -v f="${5:-1}" 'BEGIN {
    py = f * 800 / 0.75; px = py * cos(lat0 * 3.14159265358979 / 180)
    printf "%d %d\n", 640 + (lon - lon0) * px + 0.5, 375 - (lat - lat0) * py + 0.5 }'
}

# The program writes its screenshots (Insert) in place: a file that exists may still be short
# of its end. True once the PNG $1 holds its last chunk.
screenshot_complete() { [ -s "$1" ] && tail -c 12 "$1" | grep -q IEND; }

# The program's own screenshot as the PNG $1, taken once the file is complete; translucent
# banners show only there.
program_shot() {
  rm -rf "$WORK/Screenshots"
  xdotool key --window "$WIN" Insert 2>/dev/null
  wait_for "$HANG_GUARD" screenshot_complete "$WORK/Screenshots/1.png" || return 1
  cp "$WORK/Screenshots/1.png" "$1"
}

# The maps end their free mode and hide their buttons a while after the last pointer event on
# them (the 2D map after 5 s, the 3D view after 3 s), and a test's screenshots and checks may
# take longer than that on a loaded machine. start_pointer_mover keeps the pointer going between
# ($1, $2) and the pixel beside it in WIN meanwhile (a pointer that only moves changes nothing
# else); stop_pointer_mover returns after its last movement, so the next input lands where the
# test puts it, and within the time-out. The mover also ends with WORK or the display.
POINTER_MOVER_PID=""
start_pointer_mover() {
  stop_pointer_mover
  touch "$WORK/pointer-mover.on"
  (while [ -e "$WORK/pointer-mover.on" ]; do
    xdotool mousemove --window "$WIN" "$1" "$2" mousemove --window "$WIN" "$(($1 + 1))" "$2" 2>/dev/null || exit 0
    sleep 0.2  # the pace of the movements, far below the time-outs
  done) &
  POINTER_MOVER_PID=$!
}
stop_pointer_mover() {
  [ -n "$POINTER_MOVER_PID" ] || return 0
  rm -f "$WORK/pointer-mover.on"
  wait "$POINTER_MOVER_PID" 2>/dev/null || true
  POINTER_MOVER_PID=""
}

# Closes the window WIN; the program must end with status 0.
close_program() {
  "$WORK/wm_delete_window" "$WIN"
  local status=""
  ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
  wait_for "$HANG_GUARD" ended || fail "the program did not end after the window was closed"
  set +e; wait "$APP_PID"; status=$?; set -e
  APP_PID=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# Builds the frame recorder (frame_recorder.c) and sets RECORD, the environment that loads it
# into a program started as `env "${RECORD[@]}" ./veltrin ...`: the new window gets the focus,
# and the frames it presents are written into $WORK/frames (the first ones numbered, the last
# one as last.ppm).
build_frame_recorder() {
  cc -O1 -shared -fPIC -o "$WORK/frame_recorder.so" "$HERE/frame_recorder.c" -lGL -lX11 -ldl
  RECORD=(LD_PRELOAD="$(preload_list "$WORK/frame_recorder.so")" VELTRIN_E2E_FRAMES="$WORK/frames")
}

# A fresh, empty frame folder for the next start.
clear_frames() {
  rm -rf "$WORK/frames"
  mkdir "$WORK/frames"
}

# The colour of pixel ($2, $3) of image $1 as "r g b" (0 to 255).
pixel() {
  "$SCREEN_PROBE" pixel "$1" "$2" "$3"
}

# Waits until the program's output ($WORK/app.out) holds a line matching $1.
# The program started as `( ... exec ./veltrin ...) >"$WORK/app.out" &` truncates app.out in its
# own subshell, after the script has gone on: until that shell has become the program, app.out
# may still hold the previous start's lines.
output_is_current() {
  [ "$(readlink "/proc/$APP_PID/exe" 2>/dev/null)" != "$(readlink "/proc/$$/exe")" ]
}
wait_for_current_output() {
  wait_for "$HANG_GUARD" output_is_current || fail "the program was not started"
}

wait_for_output() {
  wait_for_current_output
  output_holds() {
    grep -q "$1" "$WORK/app.out" 2>/dev/null && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before it wrote $1"
    false
  }
  wait_for "$HANG_GUARD" output_holds "$1" || fail "the program did not write $1"
}

# Passes the sensor profile chooser that a start of the program (APP_PID) may show: "Use Last
# Settings" when it is offered, else the "Flight Planning Mode" tile (the fourth profile),
# placed by the chooser's layout: s = sqrt(W x H), margin m = s/100 and tile t = s/4 rounded,
# c = (W - 2m) / t columns, button height B = s x 0.049410625 rounded; the tiles' list begins at
# 2m + B, is 98 % of W - 2m wide and holds rows as high as a cell is wide, each after a spacer of
# a tenth of that. Every e2e calls it once the program's window is found (find_window does for
# the frame loop's caption); it returns when the frame loop runs, or when the location dialog
# (chart data and the position simulation: see pass_location_dialog) or the data-package window
# (no package installed) opened before it, with WIN
# the program's window. With the argument "chosen" it returns once the chooser took its click
# (or showed not at all), without waiting for the frame loop: a dialog of the layout load (the
# preferences) may come first.
CHOOSER_PASSED_PID=""
pass_sensor_chooser() {
  [ "$CHOOSER_PASSED_PID" = "$APP_PID" ] && return 0
  CHOOSER_PASSED_PID="$APP_PID"
  local only_chosen="${1:-}"
  local line=""
  loop_or_location_dialog() {
    xdotool search --name '^Veltrin \[.*\] FPS:' >/dev/null 2>&1 && return 0
    grep -q 'Location dialog shown\|Data-package window shown' "$WORK/app.out" 2>/dev/null
  }
  # The program's output reaches the file in blocks: a line read before its end has come
  # would take "Sensor profile chooser shown, Use Last Settings offered" for the shorter line.
  complete_output() {
    if [ -s "$WORK/app.out" ] && [ -n "$(tail -c 1 "$WORK/app.out")" ]; then
      sed '$d' "$WORK/app.out"
    else
      cat "$WORK/app.out" 2>/dev/null || true
    fi
  }
  chooser_or_loop() {
    line="$(complete_output | grep -m1 'Sensor profile chooser shown' || true)"
    [ -n "$line" ] && return 0
    loop_or_location_dialog && return 0
    grep -q 'Preferences dialog shown' "$WORK/app.out" 2>/dev/null && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its sensors were set up"
    false
  }
  wait_for_current_output
  wait_for "$HANG_GUARD" chooser_or_loop || fail "neither the sensor profile chooser nor the frame loop showed"
  if [ -n "$line" ]; then
    local win="" x y WIDTH HEIGHT
    # The log line can come before the window has its caption on a loaded machine.
    chooser_window() {
      win="$(xdotool search --name '^Veltrin' 2>/dev/null | head -1 || true)"
      [ -n "$win" ]
    }
    wait_for "$HANG_GUARD" chooser_window || fail "the sensor profile chooser has no window"
    eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=')"
    if [[ "$line" == *"Use Last Settings"* ]]; then
      read -r x y <<<"$(awk -v W="$WIDTH" -v H="$HEIGHT" 'BEGIN {
        s = sqrt(W * H); m = int(s * 0.01 + 0.5); B = int(s * 0.049410625 + 0.5)
        print int(W / 4), int(H - m - B / 2) }')"
    else
      read -r x y <<<"$(awk -v W="$WIDTH" -v H="$HEIGHT" -v p=3 'BEGIN {
        s = sqrt(W * H); m = int(s * 0.01 + 0.5); t = int(s * 0.25 + 0.5)
        B = int(s * 0.049410625 + 0.5); c = int((W - 2 * m) / t); if (c < 1) c = 1
        cell = int((W - 2 * m) / c); r = int(p / c); col = p % c
        print int(m + (col + 0.5) * 0.98 * (W - 2 * m) / c), int(2 * m + B + 0.1 * cell + r * 1.1 * cell + 0.25 * cell) }')"
    fi
    # The line is written once the chooser's first frame is drawn; the click still waits until
    # the button's area is no longer black. A click is repeated only while the whole window
    # still shows the chooser unchanged, so a slow choice never gets a second click on the
    # screen that follows.
    chosen() { grep -q '^Sensor 0: ' "$WORK/app.out" 2>/dev/null; }
    local button="40x16+$((x - 20))+$((y - 8))" whole="${WIDTH}x${HEIGHT}+0+0"
    convert -size 40x16 xc:black -depth 8 "$WORK/black-button.png"
    wait_for "$HANG_GUARD" "$SCREEN_PROBE" differs "$button" "$WORK/black-button.png" ||
      fail "the sensor profile chooser was never drawn"
    local end=$((SECONDS + HANG_GUARD))
    while [ "$SECONDS" -le "$end" ]; do
      wait_screen_settled "$whole" "$WORK/chooser.png"
      xdotool mousemove --window "$win" "$x" "$y" click 1 2>/dev/null || true
      # Taken when the sensors are built or the window shows anything else.
      click_taken() { chosen || "$SCREEN_PROBE" differs "$whole" "$WORK/chooser.png" 2>/dev/null; }
      wait_for 5 click_taken && break
      kill -0 "$APP_PID" 2>/dev/null || fail "the program ended in the sensor profile chooser"
    done
    wait_for "$HANG_GUARD" chosen || true
    if ! chosen; then
      cp "$WORK/chooser.png" "$BIN_DIR/../tests/e2e_chooser_not_taken.png" 2>/dev/null || true
      fail "the sensor profile chooser did not take the click at $x,$y (${WIDTH}x$HEIGHT, for \"$line\"; its lines: $(grep -c 'Sensor profile chooser shown' "$WORK/app.out"); the screen kept as tests/e2e_chooser_not_taken.png)"
    fi
  fi
  [ "$only_chosen" = chosen ] && return 0
  loop_started() {
    loop_or_location_dialog && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after its sensors were set up"
    false
  }
  wait_for "$HANG_GUARD" loop_started || fail "neither the frame loop nor the location dialog showed"
  find_window '^Veltrin'
}

# Passes the position simulation's location dialog, which opens by itself in flight planning
# mode once chart data is installed, before the frame loop's first frame: types the ident $1
# into its focused search box, waits until the result list shows it, clicks Start, waits for the
# log line of the destination $2 (the long label of the first row) and for the frame loop, with
# WIN its window. With $3 the dialog with its results is kept as $3_dialog.png and the screen
# afterwards as $3_after.png (see LOCATION_AFTER_AREA below). The dialog's window has the ratio 1.6, centred; its elements lie in
# (10, 10)-(w - 20, h - 20) of it: Start spans 0.60-0.98 x 0.89-0.98, the result list 0.02-0.98 x
# 0.23-0.62.
pass_location_dialog() {
  pass_sensor_chooser
  wait_for_output 'Location dialog shown'
  timeout 5 xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
  local WIDTH HEIGHT start list
  eval "$(xdotool getwindowgeometry --shell "$WIN" | grep -E '^(WIDTH|HEIGHT)=')"
  read -r start list <<<"$(awk -v W="$WIDTH" -v H="$HEIGHT" 'BEGIN {
    w = W; h = H; if (w / 1.6 >= h + 0.5) w = h * 1.6; else h = w / 1.6
    x = int((W - w) / 2 + 0.5); y = int((H - h) / 2 + 0.5); gw = int(w + 0.5) - 30; gh = int(h + 0.5) - 30
    lx1 = int(x + 10 + gw * 0.02); ly1 = int(y + 10 + gh * 0.23)
    lx2 = int(x + 10 + gw * 0.98); ly2 = int(y + 10 + gh * 0.62)
    printf "%d,%d %dx%d+%d+%d\n", x + 10 + gw * 0.79, y + 10 + gh * 0.935, lx2 - lx1, ly2 - ly1, lx1, ly1 }')"
  grab_screen "$list" "$WORK/results-before.png" || fail "no picture of the screen"
  xdotool type --delay 60 "$1"
  wait_screen_change "$list" "$WORK/results-before.png" || fail "typing $1 listed nothing"
  # The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
  wait_screen_settled "${WIDTH}x${HEIGHT}+0+0" "$WORK/typed.png"
  xdotool key Return
  wait_screen_change "${WIDTH}x${HEIGHT}+0+0" "$WORK/typed.png" || fail "Return did not end the input"
  wait_screen_settled "${WIDTH}x${HEIGHT}+0+0" "$WORK/location-dialog.png"
  [ -z "${3:-}" ] || cp "$WORK/location-dialog.png" "$3_dialog.png"
  xdotool mousemove --window "$WIN" "${start%,*}" "${start#*,}" click 1
  wait_for_output "Destination chosen: $2"
  find_window '^Veltrin \[.*\] FPS:'
  # LOCATION_AFTER_AREA, where set, is the part of the first page that is waited for (terrain
  # keeps a 3D view from holding still).
  wait_screen_settled "${LOCATION_AFTER_AREA:-${WIDTH}x${HEIGHT}+0+0}" "$WORK/location-after.png"
  [ -z "${3:-}" ] || cp "$WORK/location-after.png" "$3_after.png"
}

# Writes "data/data.ini" naming the working folder as every storage location, as after the
# one-time location dialog, and a confirmed "data/preferences.ini" (write_confirmed_preferences).
write_storage_locations() {
  mkdir -p "$WORK/data"
  printf 'Backgrounds = %s/\nData = %s/\nLogs = %s/\nSubId = \nTerrain = %s/\nVendor = Veltrin\n' \
    "$WORK" "$WORK" "$WORK" "$WORK" >"$WORK/data/data.ini"
  # The logbook logs by hand unless a test asks for its automatic mode (LOGBOOK_MODE=0): its
  # banners would otherwise come and go under the clicks of tests whose sender flies.
  printf 'logMode = %s\n' "${LOGBOOK_MODE:-1}" >"$WORK/data/logbookConfig.ini"
  write_confirmed_preferences
  write_installed_package
}

# Describes one installed package: without any, every start opens the data-package window
# before the frame loop.
write_installed_package() {
  mkdir -p "$WORK/data/Packages"
  printf 'Type = DATA\nName = Demo\nVendor = Veltrin\nVersion = 1\nDownloaded = 1\n' \
    >"$WORK/data/Packages/Data-Demo.ini"
}

# Writes "data/preferences.ini" with a confirmed choice kept for every start (the panels' own
# settings, the dark style), as after the preferences dialog: the start goes on to the frame
# loop without it.
write_confirmed_preferences() {
  mkdir -p "$WORK/data"
  printf 'remember = 1\nsettings = 0\nstyle = 0\n' >"$WORK/data/preferences.ini"
}

# A terrain folder ($TERRAIN, the storage location's) holding one terrtool cone of 2000 m and
# 10 km radius: write_cone_terrain <west> <south> <east> <north> <summit lon> <summit lat>.
# The program rebuilds the overview levels at its next start.
write_cone_terrain() {
  local terrtool="$BIN_DIR/../tools/bin/terrtool"
  [ -x "$terrtool" ] || fail "no terrtool at $terrtool"
  TERRAIN="$WORK/.Veltrin/Terrain"
  mkdir -p "$TERRAIN"
  "$terrtool" generate "$TERRAIN" "$1" "$2" "$3" "$4" --cone "$5" "$6" 2000 10 \
    >"$WORK/terrtool.out" 2>&1 || fail "terrtool generate: $(cat "$WORK/terrtool.out")"
}

# A dial panel at the viewport fractions $1 $2 $3 $4 of the default layout at 1280 x 800,
# as the layout places it: the free area between the menu bars is
# 0 .. 750 (a 50-pixel bar at 1280 x 800), each dial is the square centred in its rectangle
# and its face 256/305 of that square. Prints the centre and the face's radius.
dial() {
  awk -v sx="$1" -v sy="$2" -v tx="$3" -v ty="$4" 'BEGIN {
    x1 = int(1280 * sx); x2 = int(1280 * tx); y1 = int(750 * sy); y2 = int(750 * ty)
    w = x2 - x1; h = y2 - y1; m = w < h ? w : h
    x1 += int(w / 2) - int(m / 2); y1 += int(h / 2) - int(m / 2)
    print x1 + int(m / 2), y1 + int(m / 2), int(0.5 * m * 0.839344262295082) }'
}

# The pure red pixels of the "n/A" flag that the dial at the viewport fractions $2 .. $5 (as
# for dial) draws over its face in the PNG $1: across the middle of the face, between its top
# and the hub.
dial_flag_red() {
  local png="$1" x y r
  shift
  read -r x y r <<<"$(dial "$@")"
  convert "$png" -crop "$((r * 8 / 10))x$((r * 28 / 100))+$((x - r * 4 / 10))+$((y - r * 45 / 100))" +repage \
    -fx 'r > 0.7 && g < 0.3 && b < 0.3' -format '%[fx:int(mean * w * h + 0.5)]' info:
}

# The value half of the data field of the default layout's left column (0 .. 0.121 of the
# width) between the viewport fractions $2 and $3 of the height, cut from the PNG $1 into the
# PNG $4; every such crop has one size.
field_value_crop() {
  local y
  y="$(awk -v sy="$2" -v ty="$3" 'BEGIN { a = int(750 * sy); b = int(750 * ty); print int(a + (b - a) / 2) + 2 }')"
  convert "$1" -crop "146x26+4+$y" +repage "$4"
}

# How many pixels of the PNGs $1 and $2 differ by more than a quarter of the range.
pixels_differing() {
  compare -metric AE -fuzz 25% "$1" "$2" null: 2>&1 >/dev/null || true
}

# The datagram sender (tests/e2e/datagram_sender.cpp), an e2e helper of the build; the frame-cost
# tool, run outside ctest, finds it in the build folder beside the program directory.
SENDER="${VELTRIN_E2E_HELPERS:-$BIN_DIR/../tests/e2e}/datagram_sender"

# A UDP port that was free a moment ago.
free_udp_port() {
  [ -x "$SENDER" ] || fail "no datagram sender at $SENDER"
  "$SENDER" freeport
}

# Starts the datagram sender of kind $1 to loopback port $2; send_state writes its next state
# line, stop_sender ends its input and waits for it.
start_sender() {
  [ -x "$SENDER" ] || fail "no datagram sender at $SENDER"
  rm -f "$WORK/sender.in"
  mkfifo "$WORK/sender.in"
  "$SENDER" "$@" <"$WORK/sender.in" >"$WORK/sender.out" 2>&1 &
  SENDER_PID=$!
  exec 5>"$WORK/sender.in"
}
send_state() {
  kill -0 "$SENDER_PID" 2>/dev/null || fail "the datagram sender ended: $(cat "$WORK/sender.out")"
  echo "$*" >&5
}
stop_sender() {
  exec 5>&-
  set +e; wait "$SENDER_PID"; local status=$?; set -e
  SENDER_PID=""
  [ "$status" -eq 0 ] || fail "the datagram sender ended with status $status: $(cat "$WORK/sender.out")"
}

# Makes sensor 1 of "data/config.ini" the kind of FactoryIndex $1 with the settings $2 ("key =
# value" lines); the rest of the settings stay.
set_sensor1() {
  local config="$WORK/data/config.ini"
  [ -s "$config" ] || fail "no data/config.ini to set sensor 1 in"
  awk '/^\[/ { skip = ($0 == "[S1]") } !skip' "$config" >"$WORK/config.new"
  printf '\n[S1]\nFactoryIndex = %s\n%s\n' "$1" "$2" >>"$WORK/config.new"
  mv "$WORK/config.new" "$config"
  grep -q '^SensorCount = 2$' "$config" || fail "the settings have no second sensor"
}

# start_with_chart <package description> <GDL90 state> [nonose]: the program at 1280x800 with
# the chart package that chartpkg builds from the description folder, the GDL90 receiver as
# sensor 1 and the sender (port $PORT) feeding it the state line (see datagram_sender); with
# "nonose" the 2D maps draw no aircraft nose, which would run over the symbols ahead of it.
start_with_chart() {
  local description="$1" state="$2" nose="${3:-}"
  local chartpkg="$BIN_DIR/../tools/bin/chartpkg"
  [ -x "$chartpkg" ] || fail "no chartpkg at $chartpkg"
  # The first start writes the settings; the chart package comes after it.
  first_start_for_settings
  mkdir -p "$WORK/.Veltrin/ChartData"
  "$chartpkg" build "$description" "$WORK/.Veltrin/ChartData" >"$WORK/chartpkg.out" 2>&1 ||
    fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
  PORT="$(free_udp_port)"
  set_sensor1 6 "$(printf 'FactoryName = GDL90 compatible device\nport = %s\nflavor = Generic\nuseSerial = 0' "$PORT")"
  if [ "$nose" = nonose ]; then
    awk '/^\[/ { map = 0 } map && /^drawNose = / { next } { print }
      /^FactoryName = 2D-Map$/ { map = 1; print "drawNose = 0" }' "$WORK/data/config.ini" >"$WORK/config.new"
    mv "$WORK/config.new" "$WORK/data/config.ini"
  fi
  start_sender gdl90 "$PORT"
  send_state $state
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
  grep -q '^Sensor 1: GDL90' "$WORK/app.out" || fail "sensor 1 is not the GDL90 receiver"
}

# start_planning <chart fixture> <ident> <row label>: the program at 1280x800 after a fresh
# set-up in "Flight Planning Mode", with the chart package chartpkg builds from
# tests/fixtures/charts/<chart fixture>; the position simulation, sensor 1, opens its location
# dialog by itself and is placed at the element <ident> (its row reads <row label>).
start_planning() {
  local chartpkg="$BIN_DIR/../tools/bin/chartpkg"
  [ -x "$chartpkg" ] || fail "no chartpkg at $chartpkg"
  copy_program
  start_xvfb
  write_storage_locations
  mkdir -p "$WORK/.Veltrin/ChartData"
  "$chartpkg" build "$HERE/../fixtures/charts/$1" "$WORK/.Veltrin/ChartData" >"$WORK/chartpkg.out" 2>&1 ||
    fail "chartpkg build: $(cat "$WORK/chartpkg.out")"
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin'
  pass_sensor_chooser
  grep -q '^Sensor 1: Position Simulation' "$WORK/app.out" || fail "the position simulation is not sensor 1"
  pass_location_dialog "$2" "$3"
}

# --- HTTPS services on loopback (the weather server and later services)
# start_https_server <routes file>: the e2e web server (https_server; see its routes format)
# answering on https://127.0.0.1:<port>, which HTTPS_URL then holds; HTTPS_CA is a copy of the
# system's CA bundle with the server's certificate added. The program trusts it only when run
# by run_trusting_https_server. stop_https_backend / start_https_backend make every request fail
# and work again; the server is ended at exit.
HTTPS_PID=""
SYSTEM_CA_BUNDLE=/etc/ssl/certs/ca-certificates.crt
start_https_server() {
  local server="${VELTRIN_E2E_HELPERS:-$BIN_DIR/../tests/e2e}/https_server"
  [ -x "$server" ] || fail "no HTTPS server at $server"
  [ -f "$SYSTEM_CA_BUNDLE" ] || fail "no CA bundle at $SYSTEM_CA_BUNDLE"
  mkdir -p "$WORK/https"
  "$server" "$WORK/https" "$1" >"$WORK/https.out" 2>&1 &
  HTTPS_PID=$!
  trap 'stop_https_server; cleanup' EXIT
  wait_for "$HANG_GUARD" test -s "$WORK/https/https.port" || fail "the HTTPS server did not start: $(cat "$WORK/https.out")"
  HTTPS_URL="https://127.0.0.1:$(cat "$WORK/https/https.port")"
  HTTPS_CA="$WORK/https/ca-bundle.crt"
  cat "$SYSTEM_CA_BUNDLE" "$WORK/https/https.crt" >"$HTTPS_CA"
}
stop_https_server() {
  if [ -n "$HTTPS_PID" ] && kill "$HTTPS_PID" 2>/dev/null; then
    wait "$HTTPS_PID" 2>/dev/null || true
  fi
  HTTPS_PID=""
}
https_backend() {
  local before
  before="$(grep -c "^$2\$" "$WORK/https.out" || true)"
  kill -"$1" "$HTTPS_PID" 2>/dev/null || fail "the HTTPS server ended: $(cat "$WORK/https.out")"
  # The count is taken anew at every look: the server says so a while after the signal.
  said_again() { [ "$(grep -c "^$2\$" "$WORK/https.out" || true)" -gt "$before" ]; }
  wait_for "$HANG_GUARD" said_again "$@" || fail "the HTTPS server was not $2"
}
stop_https_backend() { https_backend USR1 stopped; }
start_https_backend() { https_backend USR2 started; }

# download_progress_shown <png>: the program's screenshot (kept as the PNG) shows the download
# progress box at 1280 x 800: above the bottom bar (its lower edge one button height, 50 px,
# above the screen's), light blue over the screen.
download_progress_shown() {
  local r g b
  program_shot "$1" || return 1
  read -r r g b <<<"$(pixel "$1" 640 745)"
  [ "$b" -ge 150 ] && [ "$b" -gt "$r" ]
}

# write_service_urls <key>...: sets each key of the top section of the program directory's
# "desktopConfig.ini" to HTTPS_URL (e.g. weatherURL), keeping what else is there.
write_service_urls() {
  local config="$WORK/desktopConfig.ini" key
  touch "$config"
  for key in "$@"; do
    grep -v "^$key *=" "$config" >"$WORK/desktopConfig.new" || true
    { printf '%s = %s\n' "$key" "$HTTPS_URL"; cat "$WORK/desktopConfig.new"; } >"$config"
  done
  rm -f "$WORK/desktopConfig.new"
}

# run_trusting_https_server <command>...: runs the command (in WORK, output to app.out, in the
# background, APP_PID) in a private mount namespace where HTTPS_CA lies over the CA bundle
# libcurl reads, so the program trusts the test's server and nothing of the machine changes.
run_trusting_https_server() {
  need_private_mounts
  (cd "$WORK" && exec unshare -m sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' \
    "$HTTPS_CA" "$SYSTEM_CA_BUNDLE" "$@") >"$WORK/app.out" 2>&1 &
  APP_PID=$!
}

# The main menu window's buttons at 1280 x 800 (F10 opens the window at x 905 .. 1280 above the
# bottom bar; two columns of four): Setup at the upper left, the altimeter setting below it,
# Help at the lower right.
MENU_SETUP_X=1004
MENU_SETUP_Y=104
MENU_QNH_X=1004
MENU_QNH_Y=281
MENU_HELP_X=1181
MENU_HELP_Y=636
# The menu's download button (the data-package window): the left one of its third row.
MENU_DOWNLOAD="$MENU_SETUP_X $((MENU_SETUP_Y + 2 * (MENU_QNH_Y - MENU_SETUP_Y)))"
# The centre row of entry $1 (from 0) of a chooser of $2 entries at 1280 x 800: the window
# (headline, then a fifth of a button height before every button) is centred, its buttons
# 50 px high and 60 px apart.
chooser_row() { echo $((400 - (90 + 60 * $2) / 2 + 70 + 35 + 60 * $1)); }

# The saved flight plans at 1280 x 800: F5 opens the flight-plan window (x 0 .. 404 at the
# left), whose "Saved Flight Plans" button (x 10 .. 394, y 580 .. 628) opens the load/save
# dialog. $1: a capture of the screen before F5. Returns once the dialog shows.
open_saved_plans() {
  xdotool key --window "$WIN" F5 2>/dev/null
  wait_screen_change 1280x800+0+0 "$1" || fail "F5 showed no flight-plan window"
  # Only the window's own area is waited on: a map beside it never holds still.
  wait_screen_settled "$FPL_WINDOW_AREA" "$WORK/fpl-window.png"
  grab_screen 1280x800+0+0 "$WORK/fpl-screen.png"
  xdotool mousemove --window "$WIN" 202 604 click 1
  wait_for_output 'Saved flight plans dialog shown'
  wait_screen_change 1280x800+0+0 "$WORK/fpl-screen.png" || fail "Saved Flight Plans showed no dialog"
}
# The flight-plan window's place at 1280 x 800: the left side between the bars.
FPL_WINDOW_AREA=404x749+0+0
# Once the dialog closed: F5 takes the flight-plan window off the screen again.
close_flight_plan_window() {
  wait_screen_settled "$FPL_WINDOW_AREA" "$WORK/fpl-window-after.png"
  xdotool key --window "$WIN" F5 2>/dev/null
  wait_screen_change "$FPL_WINDOW_AREA" "$WORK/fpl-window-after.png" ||
    fail "F5 did not close the flight-plan window"
}

# A fresh program folder (copy_program, its own Xvfb, write_storage_locations) whose first
# start at 1280 x 800 has written the default settings and ended: the test changes
# "data/config.ini" (set_sensor1 ...) before its own start.
first_start_for_settings() {
  copy_program
  start_xvfb
  write_storage_locations
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
  close_program
}

# --- The user's own chart elements, the new-leg dialog and the saved plans at 1280 x 800
click_at() { xdotool mousemove --window "$WIN" "$1" "$2" click 1 2>/dev/null; }
# The message box in front has the focus on its right-hand button ("Yes", "OK"): Return presses it.
press_default_button() {
  timeout 5 xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
  xdotool key --window "$WIN" Return
}
# F10 opens the main menu window; returns once the window's place holds still, so that a click
# finds its buttons (a click repeated while waiting could fall into what the first one opened).
MENU_WINDOW_AREA=375x750+905+0
open_main_menu() {
  grab_screen "$MENU_WINDOW_AREA" "$WORK/before-menu.png"
  xdotool key --window "$WIN" F10
  wait_screen_change "$MENU_WINDOW_AREA" "$WORK/before-menu.png" || fail "F10 showed no menu window"
  wait_screen_settled "$MENU_WINDOW_AREA" "$WORK/menu-window.png"
}
# screen_after <png> <input>...: gives the input (keys or a click), waits until the screen
# changed and holds still again and keeps it as the PNG.
screen_after() {
  local png="$1"
  shift
  grab_screen 1280x800+0+0 "$WORK/before-input.png"
  "$@"
  wait_screen_change 1280x800+0+0 "$WORK/before-input.png" || fail "nothing changed for $png"
  wait_screen_settled 1280x800+0+0 "$png"
}
# The box "w h x y" of what differs between the captures $1 and $2.
changed_box() {
  convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 8% \
    -format '%@' info: | tr 'x+' '  '
}
# F10 opens the menu window; its Setup button the Setup chooser, whose sixth of nine entries
# "Edit Charts" opens the own-element window at the right edge (x 876 .. 1280, its rows from
# x 886 to 1270): the type list at y 10 .. 60, "Create New" 65 .. 115, the element's
# description 165 .. 215 and its sketch below, "Edit" 535 .. 585 and "Remove" 590 .. 640.
# $1 keeps the window.
open_chart_elements() {
  screen_after "$WORK/menu.png" xdotool key --window "$WIN" F10
  screen_after "$WORK/setup.png" click_at "$MENU_SETUP_X" "$MENU_SETUP_Y"
  screen_after "$1" click_at 640 "$(chooser_row 5 9)"
}
# create_waypoint <ident> <element file> [<PNG prefix>]: in the open element window, the type
# "Waypoint" (the type list drops down with rows 50 px high in type order: the fourth), "Create
# New", the ident typed into the form's "Identifier: " (its fourth row, a row 50 px high after
# 25 px of space from y 10, its edit box in the right half) and Ok; returns once the element
# file holds the waypoint. With the prefix, the type list and the form are kept as
# <prefix>-kinds.png and <prefix>-form.png.
create_waypoint() {
  local keep="${3:-$WORK/waypoint}"
  screen_after "$keep-kinds.png" click_at 1078 35
  screen_after "$WORK/kind-chosen.png" click_at 1078 235
  screen_after "$keep-form.png" click_at 1078 90  # "Create New"
  screen_after "$WORK/ident-focused.png" click_at 900 285
  xdotool key --window "$WIN" End BackSpace BackSpace BackSpace
  xdotool type --delay 60 "$1"
  # The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
  wait_screen_settled 1280x800+0+0 "$WORK/typed.png"
  screen_after "$WORK/typed-done.png" xdotool key Return
  click_at 1004 765  # the form's Ok
  stored() { [ -s "$2" ]; }
  wait_for "$HANG_GUARD" stored "$1" "$2" || fail "Ok stored no $2"
  grep -q '^Type = WAYPOINT$' "$2" || fail "the element has not its type: $(cat "$2")"
  grep -q "^Ident = $1\$" "$2" || fail "the element has not the ident typed: $(cat "$2")"
}
# remove_chart_element <element file> <window PNG> <question PNG>: in the element window kept
# as the window PNG, "Remove" asks, and "Yes" (the right-hand button at the bottom of the
# centred question) deletes the element file; returns once it is gone.
remove_chart_element() {
  screen_after "$3" click_at 1078 615
  local bw bh bx by
  read -r bw bh bx by <<<"$(changed_box "$2" "$3")"
  [[ "$bw" =~ ^[0-9]+$ ]] && [ "$bw" -ge 200 ] || fail "no removal question ($bw x $bh)"
  click_at $((bx + bw - 60)) $((by + bh - 35))
  removed() { [ ! -e "$1" ]; }
  wait_for "$HANG_GUARD" removed "$1" || fail "Remove left $1"
}

# The new-leg window at 1280 x 800 from "media/GUI/procedures.gui": the offers list spans
# 0.66-0.98 x 0.37-0.62 of the screen with rows one button (50 px) high (Direct last and
# preselected), the preview 0.66-0.98 x 0.64-0.84, Next 0.70-0.98 x 0.87-0.97.
NEW_LEG_NEXT_X=1075
NEW_LEG_NEXT_Y=736
NEW_LEG_OFFERS=410x200+845+296
# open_new_leg <ident>: F1 opens the new-leg window, the ident typed into its search box (the
# prompt is marked: what is typed replaces it) lists the element's offers; returns with the
# window kept as $WORK/dialog.png.
open_new_leg() {
  grab_screen 1280x800+0+0 "$WORK/before-new-leg.png"
  xdotool key --window "$WIN" F1 2>/dev/null
  wait_for_output 'New-leg dialog shown'
  wait_screen_change 1280x800+0+0 "$WORK/before-new-leg.png" || fail "F1 showed no new-leg window"
  wait_screen_settled 1280x800+0+0 "$WORK/dialog-open.png"
  grab_screen "$NEW_LEG_OFFERS" "$WORK/offers-before.png"
  xdotool type --delay 60 "$1"
  wait_screen_change "$NEW_LEG_OFFERS" "$WORK/offers-before.png" || fail "typing $1 listed no offers"
  # The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
  wait_screen_settled 1280x800+0+0 "$WORK/typed.png"
  xdotool key Return
  wait_screen_change 1280x800+0+0 "$WORK/typed.png" || fail "Return did not end the input"
  wait_screen_settled 1280x800+0+0 "$WORK/listed.png"
  wait_screen_settled 1280x800+0+0 "$WORK/dialog.png"
}

# The saved-plans dialog ("Saved Flight Plans"): the largest square in the middle of the
# screen, 800 x 800 from x 240 at 1280 x 800; its name field spans 0.016-0.984 x 0.094-0.156 of
# it, Save 0.672-0.984 x 0.922-0.984, Open 0.344-0.656 x 0.922-0.984.
SAVED_PLANS_SAVE_X=902
SAVED_PLANS_SAVE_Y=762
SAVED_PLANS_OPEN_X=640
SAVED_PLANS_OPEN_Y=762
# saved_plans <name> <button x> <button y> <log line>: F5, "Saved Flight Plans", the name
# typed over the proposed one, the button pressed; waits for the program's log line. The
# flight-plan window stays as $WORK/fpl-window.png, the named dialog as $WORK/plans-named.png.
saved_plans() {
  wait_screen_settled 1280x800+0+0 "$WORK/before-f5.png"
  open_saved_plans "$WORK/before-f5.png"
  wait_screen_settled 1280x800+0+0 "$WORK/plans-open.png"
  xdotool mousemove --window "$WIN" 640 100 click 1
  # The proposed name "FlightPlan" goes, the new one comes.
  xdotool key --window "$WIN" End
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool key --window "$WIN" BackSpace; done
  xdotool type --delay 60 "$1"
  # The on-screen keyboard came up over the lower half: Return ends the input and takes it away.
  wait_screen_settled 1280x800+0+0 "$WORK/plans-typed.png"
  xdotool key Return
  wait_screen_change 1280x800+0+0 "$WORK/plans-typed.png" || fail "Return did not end the input"
  wait_screen_settled 1280x800+0+0 "$WORK/plans-named.png"
  xdotool mousemove --window "$WIN" "$2" "$3" click 1
  wait_for_output "$4"
}

# restart_planning <ident> <row label>: the program at 1280x800 again, in flight planning mode
# as before; where the position simulation's location dialog opens, it is placed at <ident>.
# Returns once the frame loop runs.
restart_planning() {
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin'
  pass_sensor_chooser
  if grep -q 'Location dialog shown' "$WORK/app.out"; then pass_location_dialog "$1" "$2"; fi
  find_window '^Veltrin \[.*\] FPS:'
}

# --- Preloading into a sanitized program
# In the AddressSanitizer build the sanitizer's runtime must come first among the libraries a
# program loads; a library preloaded into it would come before. SANITIZER_RUNTIME is the
# runtime the program directory's veltrin links (empty in a normal build), and
# `preload_list <library>...` the LD_PRELOAD value that puts it in front of the given ones.
SANITIZER_RUNTIME="$(ldd "$BIN_DIR/veltrin" 2>/dev/null | awk '$1 ~ /^libasan\.so/ { print $3; exit }' || true)"
preload_list() {
  local IFS=:
  echo "${SANITIZER_RUNTIME:+$SANITIZER_RUNTIME:}$*"
}
# A sanitized program runs several times slower, most of all beside other tests: its hang
# guard is three times as long unless one is set.
if [ -n "$SANITIZER_RUNTIME" ] && [ -z "${VELTRIN_E2E_HANG_GUARD:-}" ]; then
  HANG_GUARD=$((HANG_GUARD * 3))
fi

# A place of a given size that the program offers as storage, for a test's private mount
# namespace: a tmpfs of that size (which the program never offers, as its files do not outlive
# a restart) under an overlay, which it takes for a disk. Used inside `unshare -m sh -c`:
#   sh -c "$MOUNT_PLACE"' mount_place big 100T && exec ./veltrin 800 480'
# shellcheck disable=SC2016
MOUNT_PLACE='mount_place() {
  mkdir -p "$1.layer" && mount -t tmpfs -o size="$2" veltrin-test "$1.layer" &&
    mkdir -p "$1.layer/lower" "$1.layer/upper" "$1.layer/work" &&
    mount -t overlay overlay -o lowerdir="$1.layer/lower",upperdir="$1.layer/upper",workdir="$1.layer/work" "$1"
}
'

# count_pixels <png> <geometry> <fx condition>: how many pixels of the crop meet the condition
# (ImageMagick -fx on channels 0 .. 1, e.g. 'b > r + 0.24').
count_pixels() {
  convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:int(mean * w * h + 0.5)]' info:
}

# --- A first start without services or data (first_start*.e2e.sh)
# program_without_data: a fresh program folder (copy_program, its own Xvfb) with the storage
# places and the kept preferences, but no package and no service in "desktopConfig.ini".
program_without_data() {
  copy_program
  start_xvfb
  write_storage_locations
  rm -f "$WORK/data/Packages/"*.ini
}
# Starts the program at 1280 x 800 and passes its sensor profile chooser.
start_passing_chooser() {
  CHOOSER_PASSED_PID=""
  (cd "$WORK" && exec ./veltrin 1280 800) >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin'
  pass_sensor_chooser
}
# Whether the program's output holds $1 at least $2 times.
said_times() { [ "$(grep -c "$1" "$WORK/app.out" || true)" -ge "$2" ]; }
# The "No data installed" banner (light grey, translucent) lies centred above the compass of
# the first page's map at 1280 x 800; nothing else there is drawn in its grey (over the pilot
# view, dimmed while no attitude is measured, it reads darker). Counts its pixels in the
# program's screenshot $1.
banner_pixels() {
  count_pixels "$1" 680x190+300+560 'max(r, max(g, b)) - min(r, min(g, b)) < 0.04 && r > 0.6 && r < 0.8'
}
