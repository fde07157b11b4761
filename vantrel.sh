#!/usr/bin/env bash
# One entry point for the studio: install what is missing, build, play, test.
#   ./vantrel.sh play [game args...]   set up, build (release) and start the game
#   ./vantrel.sh test [preset]         set up, build and run every test (default preset: dev)
#   ./vantrel.sh build [preset]        set up and build only
#   ./vantrel.sh bench                 build (release) and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build ccache clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  libglm-dev nlohmann-json3-dev libboost-dev libssl-dev libcurl4-openssl-dev
  libtweeny-dev libcli11-dev libspdlog-dev libfmt-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool)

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
    ;;
  build)
    install_missing
    build "${1:-dev}"
    ;;
  bench)
    install_missing
    build release
    for b in build/release/bench/bench_*; do [ -x "$b" ] && "$b"; done
    ;;
  *)
    echo "usage: $0 {play|test [preset]|build [preset]|bench}" >&2
    exit 64
    ;;
esac
