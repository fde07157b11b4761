#!/usr/bin/env bash
# Windowed whole-process benchmarks: the game in a real window (under a private Xvfb display
# unless WINDOW_BENCH_DISPLAY names one) against two bare SDL2 floor windows: one that clears
# its frames, and one that draws every frame the quads of the game's last frame.
#   bench/window_bench.sh BUILD_DIR [SECONDS] [-- GAME ARGS...]
# Without game arguments it runs the main scene at rest, the animated full board of 30 loot
# (the board bench_mainscreen builds, made in a private folder first) and the gallery.
# WINDOW_BENCH_DATA=DIR starts each run from a copy of that data folder (bench_mainscreen
# leaves its full board of 30 loot in $TMPDIR/vantrel-bench-mainscreen).
set -euo pipefail
build="${1:?usage: window_bench.sh BUILD_DIR [SECONDS] [-- GAME ARGS...]}"; shift
seconds=10
if [ $# -gt 0 ] && [ "$1" != "--" ]; then seconds="$1"; shift; fi
[ "${1:-}" = "--" ] && shift
game="$build/src/app/vantrel"
scenario="$build/bench/window_scenario"
floor="$build/bench/floor_window"
for exe in "$game" "$scenario" "$floor"; do [ -x "$exe" ] || { echo "window_bench: $exe is missing" >&2; exit 1; }; done

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "${data:-}" "${board_tmp:-}"; }
trap cleanup EXIT
board_tmp=""
if [ -n "${WINDOW_BENCH_DISPLAY:-}" ]; then
  export DISPLAY="$WINDOW_BENCH_DISPLAY"
else
  command -v Xvfb >/dev/null || { echo "window_bench: Xvfb not found; skipped"; exit 0; }
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi
data=$(mktemp -d)
run() {
  local name="$1" from="$2"; shift 2; rm -rf "$data"/*
  if [ -n "$from" ]; then cp -r "$from"/. "$data"/; fi
  # A zone without the privacy prompt, so a fresh data folder plays at once.
  "$scenario" --floor "$floor" --seconds "$seconds" --name "$name" -- "$game" --data-dir "$data" \
    --time-zone America/New_York "$@"
}
if [ $# -gt 0 ]; then
  run custom "${WINDOW_BENCH_DATA:-}" "$@"
else
  run main-idle "${WINDOW_BENCH_DATA:-}" --skip-tutorial  # the main screen at rest, no first start's tutorial
  board="${WINDOW_BENCH_DATA:-}"
  if [ -z "$board" ] && [ -x "$build/bench/bench_mainscreen" ]; then
    board_tmp=$(mktemp -d)
    TMPDIR="$board_tmp" "$build/bench/bench_mainscreen" --benchmark_filter=BM_BoardFloor >/dev/null 2>&1 || true
    board="$board_tmp/vantrel-bench-mainscreen"
  fi
  if [ -n "$board" ] && [ -d "$board" ]; then
    run full-board "$board" --ads none  # 30 loot paying and bouncing
  else
    echo "window_bench: no full board (bench_mainscreen is missing); skipped"
  fi
  run gallery "${WINDOW_BENCH_DATA:-}" --gallery
fi
