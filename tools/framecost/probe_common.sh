# Shared by the frame-cost scripts, sourced after tests/e2e/e2e_common.sh: PROBE, the
# frame-cost probe beside the program (tools/bin/frame_cost.so), and start_program, which starts
# the program at 1280x800 in WORK with the probe writing each frame to $WORK/cost and waits for
# its frame loop.
PROBE="$BIN_DIR/../tools/bin/frame_cost.so"
[ -f "$PROBE" ] || fail "no frame-cost probe at $PROBE (build the target frame_cost)"
start_program() {
  (cd "$WORK" && exec env LD_PRELOAD="$PROBE" VELTRIN_FRAME_COST="$WORK/cost" ./veltrin 1280 800) \
    >"$WORK/app.out" 2>&1 &
  APP_PID=$!
  find_window '^Veltrin \[.*\] FPS:'
}
