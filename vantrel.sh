#!/usr/bin/env bash
# One entry point for the studio: install what is missing, build, play, test.
#   ./vantrel.sh play [game args...]   set up, build (release) and start the game
#                                      (--scale-out: against PostgreSQL, three servers and HAProxy)
#   ./vantrel.sh test [preset]         set up, build and run every test (default preset: dev)
#   ./vantrel.sh build [preset]        set up and build only
#   ./vantrel.sh bench                 build (release) and run the benchmarks (and the windowed ones under Xvfb)
#   ./vantrel.sh fuzz [seconds]        build the fuzz targets (Clang) and run each briefly
#   ./vantrel.sh robot [args...]       build (release) and play a new player's first session in a window
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build ccache clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  libglm-dev nlohmann-json3-dev libboost-dev libssl-dev libcurl4-openssl-dev
  libtweeny-dev libcli11-dev libspdlog-dev libfmt-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool libx11-dev openssl libvorbis-dev faketime
  tzdata libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  python3 imagemagick
  postgresql libpq-dev haproxy chromium fonts-noto-core fonts-noto-cjk libjs-dygraphs
  chromium-driver python3-selenium)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

build() {
  local preset="$1"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}

# Every parser of outside input has a libFuzzer target; run each for a few seconds on a copy
# of its seed corpus (fuzz/corpus/<name>, and build/fuzz/fuzz/corpus/<name> for seeds the build
# makes; the server's in server/fuzz/corpus/<name>, the request handler's in server/fuzz/corpus).
# A run fails on a crash, a sanitizer report (undefined behaviour ends the run too) or a leak.
# Needs Clang.
fuzz_briefly() {
  local seconds="${1:-3}"
  command -v clang++ >/dev/null || { echo "clang++ not found: fuzz targets skipped"; return 0; }
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target fuzz_all
  local work; work=$(mktemp -d)
  local failed=0
  for target in build/fuzz/fuzz/fuzz_* build/fuzz/server/fuzz_*; do
    [ -x "$target" ] || continue
    local name; name=$(basename "$target"); name=${name#fuzz_}
    local seeds=()
    for d in fuzz/corpus/$name build/fuzz/fuzz/corpus/$name; do [ -d "$d" ] && seeds+=("$d"); done
    if [[ "$target" == build/fuzz/server/* ]]; then
      if [ -d server/fuzz/corpus/$name ]; then seeds+=(server/fuzz/corpus/$name)
      elif [ "$name" = server_request ]; then seeds+=(server/fuzz/corpus); fi
    fi
    mkdir -p "$work/$name"
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/" \
         "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1 && ! grep -q "runtime error:" "$work/$name.log"; then
      echo "fuzz $name: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/$name.log" | tail -1 | grep -o '[0-9]*$' || echo '?') runs, no faults"
    else
      echo "fuzz $name: FAILED"; tail -n 40 "$work/$name.log"; failed=1
    fi
  done
  rm -rf "$work"
  return $failed
}

verb="${1:-play}"
[ $# -gt 0 ] && shift
case "$verb" in
  play)
    install_missing
    build release
    exec tools/play.sh build/release "$@"
    ;;
  test)
    preset="${1:-dev}"
    install_missing
    build "$preset"
    ctest --preset "$preset"
    [ "$preset" = "dev" ] && fuzz_briefly
    ;;
  fuzz)
    install_missing
    fuzz_briefly "${1:-3}"
    ;;
  build)
    install_missing
    build "${1:-dev}"
    ;;
  bench)
    install_missing
    build release
    for b in build/release/bench/bench_*; do [ -x "$b" ] && "$b"; done
    bench/window_bench.sh build/release
    ;;
  robot)
    # The whole first session: tutorial, the shop's level, and the away pay two hours later.
    # Report and screenshots in build/robot/ (or --out DIR); non-zero when a milestone is late.
    install_missing
    build release
    exec /usr/bin/python3 tools/first-session/first_session.py --build build/release --out build/robot "$@"
    ;;
  *)
    echo "usage: $0 {play|test [preset]|build [preset]|bench|fuzz [seconds]|robot [args]}" >&2
    exit 64
    ;;
esac
