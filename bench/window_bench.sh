#!/usr/bin/env bash
# Windowed whole-process benchmarks: the game in a real window (under a private Xvfb display
# unless WINDOW_BENCH_DISPLAY names one) against the bare SDL2 floor window.
#   bench/window_bench.sh BUILD_DIR [SECONDS] [-- GAME ARGS...]
# Without game arguments it runs the main scene idling and the gallery (which animates).
# WINDOW_BENCH_DATA=DIR starts each run from a copy of that data folder (bench_mainscreen
# leaves its full board of 30 loot in /tmp/vantrel-bench-mainscreen).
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
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "${data:-}"; }
trap cleanup EXIT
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
  local name="$1"; shift; rm -rf "$data"/*
  if [ -n "${WINDOW_BENCH_DATA:-}" ]; then cp -r "$WINDOW_BENCH_DATA"/. "$data"/; fi
  # A zone without the privacy prompt, so a fresh data folder plays at once.
  "$scenario" --floor "$floor" --seconds "$seconds" --name "$name" -- "$game" --data-dir "$data" \
    --time-zone America/New_York "$@"
}
if [ $# -gt 0 ]; then
  run custom "$@"
else
  run main-idle --skip-tutorial  # the main screen at rest, without a first start's tutorial
  run gallery --gallery
fi
