# Shared steps of the e2e scripts; sourced after `set -euo pipefail` with the program
# directory as $1. Sets BIN_DIR, HERE and WORK (a fresh folder, removed at exit), and
# defines fail, wait_for, start_xvfb, find_window, grab_screen, wait_screen_change and
# close_program. What the test started (Xvfb and
# the program, by pid) is ended at exit.

BIN_DIR="$(cd "$1" && pwd)"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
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
    [ "$SECONDS" -le "$end" ] || return 1
    sleep 0.05
  done
}

# Copies the program directory into WORK, where the test lets it write, and builds the
# helper that closes a window the way a window manager does.
copy_program() {
  cp "$BIN_DIR/veltrin" "$WORK/"
  [ -d "$BIN_DIR/media" ] && cp -r "$BIN_DIR/media" "$WORK/"
  cc -O1 -o "$WORK/wm_delete_window" "$HERE/wm_delete_window.c" -lX11
}

# Xvfb picks a free display itself and writes its number (no race with other tests).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.out" 2>&1 &
  XVFB_PID=$!
  xvfb_ready() { [ -s "$WORK/display" ] || { kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start"; false; }; }
  wait_for 10 xvfb_ready || fail "Xvfb gave no display"
  local disp
  disp=":$(head -1 "$WORK/display" | tr -d '[:space:]')"
  [ "$disp" != ":" ] || fail "Xvfb gave no display number"
  export DISPLAY="$disp"
  display_up() { xdotool getdisplaygeometry >/dev/null 2>&1; }
  wait_for 5 display_up || fail "Xvfb did not start"
}

# Waits for a window of the program (APP_PID) whose caption matches $1 and sets WIN.
find_window() {
  WIN=""
  window_shows() {
    WIN="$(xdotool search --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$WIN" ] && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before a window with the caption $1 showed"
    false
  }
  wait_for 30 window_shows "$1" || fail "no window with the caption $1"
}

# The screen's area $1 (an ImageMagick geometry such as 800x480+0+0) as the PNG $2.
grab_screen() {
  xwd -root -silent | convert xwd:- -crop "$1" +repage "$2" 2>/dev/null
}

# Waits up to $3 seconds until the screen's area $1 differs from the PNG $2 (taken of that
# area): the program has drawn what an input changed, so it has taken that input.
wait_screen_change() {
  area_differs() {
    grab_screen "$1" "$WORK/now.png" || return 1
    local pixels
    pixels="$(compare -metric AE "$2" "$WORK/now.png" null: 2>&1 >/dev/null || true)"
    [[ "$pixels" =~ ^[0-9.e+]+$ ]] && [ "$pixels" != 0 ]
  }
  wait_for "$3" area_differs "$1" "$2"
}

# Closes the window WIN; the program must end with status 0.
close_program() {
  "$WORK/wm_delete_window" "$WIN"
  local status=""
  ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
  wait_for 30 ended || fail "the program did not end after the window was closed"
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
  RECORD=(LD_PRELOAD="$WORK/frame_recorder.so" VELTRIN_E2E_FRAMES="$WORK/frames")
}

# A fresh, empty frame folder for the next start.
clear_frames() {
  rm -rf "$WORK/frames"
  mkdir "$WORK/frames"
}

# The colour of pixel ($2, $3) of image $1 as "r g b" (0 to 255).
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Waits until the program's output ($WORK/app.out) holds a line matching $1.
wait_for_output() {
  for _ in $(seq 600); do
    grep -q "$1" "$WORK/app.out" 2>/dev/null && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before it wrote $1"
    sleep 0.05
  done
  fail "the program did not write $1"
}

# Passes the sensor profile chooser that a start may show (window WIN). Every e2e calls it once
# the program's window is found; the program shows no chooser yet, so there is nothing to pass.
pass_sensor_chooser() { :; }
