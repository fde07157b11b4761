#!/usr/bin/env bash
# Starts the game from a build folder. When the reference server is built, it runs on
# loopback for the length of the game (the shipped game data, a database in the data folder,
# the build's synthesised music served under /audio/) and stops when the game exits; without
# it the game plays offline. With --scale-out the game plays against the back end of
# tools/scale-out instead (PostgreSQL, three instances, HAProxy), stopped when the game exits.
set -euo pipefail
builddir="$1"; shift
game="$builddir/src/app/vantrel"
server="$builddir/server/vantrel-server"

scale_out=0
rest=()
for a in "$@"; do
  if [ "$a" = "--scale-out" ]; then scale_out=1; else rest+=("$a"); fi
done
set -- "${rest[@]+"${rest[@]}"}"
if [ "$scale_out" -eq 1 ]; then
  exec "$(dirname "$0")/scale-out/scale-out.sh" "$builddir" -- "$game" --endpoint @ENDPOINT@ "$@"
fi

datadir=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[$i]}" = "--data-dir" ] && datadir="${args[$((i + 1))]:-}"
done
if [ -z "$datadir" ]; then
  datadir="${XDG_DATA_HOME:-$HOME/.local/share}/Vantrel Studio/Vantrel"
fi
mkdir -p "$datadir"

endpoint=()
if [ -x "$server" ] && [[ " $* " != *" --endpoint "* ]]; then
  log="$datadir/server.log"
  # The live-ops dashboard's token: made once, random, readable by this user only.
  token_file="$datadir/admin-token"
  if [ ! -s "$token_file" ]; then
    (umask 077 && head -c 32 /dev/urandom | base64 | tr -d '/+=\n' >"$token_file")
  fi
  chmod 600 "$token_file"
  : >"$log"  # there before the first look below, which would otherwise race the server's start
  "$server" --listen 127.0.0.1:0 --game-data "$(dirname "$0")/../assets/typeData.json" \
    --db "$datadir/server.db" --audio-dir "$builddir/assets/audio" --video-dir "$builddir/video" \
    --admin-token-file "$token_file" >"$log" 2>&1 &
  server_pid=$!
  trap 'kill -TERM "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    addr=$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$addr" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -n "${addr:-}" ]; then
    echo "vantrel-server on $addr (log: $log)"
    echo "dashboard on http://$addr/dashboard/ (token in $token_file)"
    endpoint=(--endpoint "ws://$addr/prod/")
  else
    echo "vantrel-server did not start (see $log); playing offline" >&2
  fi
fi

"$game" "${endpoint[@]}" "$@"
