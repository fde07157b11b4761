#!/usr/bin/env bash
# The back end as it runs on more than one machine, on loopback: a throwaway PostgreSQL cluster
# (initdb and pg_ctl into a temporary folder, its own port and socket folder), game data
# published through it, three stateless vantrel-server instances on that database, and HAProxy
# in front of them as the one WebSocket endpoint. Everything stops when the command ends, on
# Ctrl-C, or on SIGTERM.
#
#   tools/scale-out/scale-out.sh BUILD_DIR [options] [-- COMMAND ARGS...]
#     --instances N      server instances (3)
#     --game-data FILE   document to publish (assets/typeData.json)
#     --report           print `vantrel-server report` of the database before stopping
#   In COMMAND, the word @ENDPOINT@ becomes the endpoint (ws://127.0.0.1:PORT/prod/). Without a
#   command the back end runs until Ctrl-C.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
builddir="$(cd "${1:?usage: $0 BUILD_DIR [options] [-- COMMAND...]}" && pwd)"; shift
server="$builddir/server/vantrel-server"
instances=3
gamedata="$root/assets/typeData.json"
report=0
while [ $# -gt 0 ]; do
  case "$1" in
    --instances) instances="$2"; shift 2 ;;
    --game-data) gamedata="$2"; shift 2 ;;
    --report) report=1; shift ;;
    --) shift; break ;;
    *) echo "scale-out: unknown option $1" >&2; exit 64 ;;
  esac
done
[ -x "$server" ] || { echo "scale-out: $server is not built" >&2; exit 1; }
command -v haproxy >/dev/null || { echo "scale-out: haproxy is not installed" >&2; exit 1; }

pgbin=""
if command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
  pgbin="$(dirname "$(command -v initdb)")"
else
  pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
fi
[ -x "$pgbin/initdb" ] || { echo "scale-out: PostgreSQL's initdb is not installed" >&2; exit 1; }

# initdb and postgres refuse to run as root: then the cluster belongs to the postgres user, in a
# folder it can reach (a private TMPDIR may not be one).
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  work="$(mktemp -d /tmp/vantrel-scale-out-XXXXXX)"
  chown postgres "$work"
  as_owner=(runuser -u postgres --)
else
  work="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-scale-out-XXXXXX")"
fi

pids=()
haproxy_pid=""
pg_started=0
cleanup() {
  trap - EXIT INT TERM HUP
  [ -n "$haproxy_pid" ] && kill -TERM "$haproxy_pid" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}" $haproxy_pid; do wait "$pid" 2>/dev/null || true; done
  if [ "$pg_started" -eq 1 ]; then
    "${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Waits for a "listening on"-style line in a log; prints HOST:PORT.
wait_for_line() {
  local file="$1" pattern="$2" pid="$3"
  for _ in $(seq 1 400); do
    local found; found=$(sed -n "s/.*$pattern \\([0-9.]*:[0-9]*\\).*/\\1/p" "$file" | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  return 1
}

"${as_owner[@]}" "$pgbin/initdb" -D "$work/data" -U vantrel --auth=trust -E UTF8 --locale=C -N >"$work/initdb.log" 2>&1 ||
  { cat "$work/initdb.log" >&2; exit 1; }
pgport=$(free_port)
"${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/data" -l "$work/postgres.log" -w -t 60 \
  -o "-p $pgport -k $work -c listen_addresses=127.0.0.1" start >/dev/null ||
  { cat "$work/postgres.log" >&2; exit 1; }
pg_started=1
db="postgresql://vantrel@127.0.0.1:$pgport/postgres"
echo "scale-out: PostgreSQL on 127.0.0.1:$pgport ($db)"
"$server" publish --db "$db" "$gamedata" | tail -n 1

served=()
[ -d "$builddir/assets/audio" ] && served+=(--audio-dir "$builddir/assets/audio")
[ -d "$builddir/video" ] && served+=(--video-dir "$builddir/video")
backends=""
for i in $(seq 1 "$instances"); do
  log="$work/server$i.log"
  : >"$log"
  "$server" --listen 127.0.0.1:0 --db "$db" --metrics-listen 127.0.0.1:0 "${served[@]}" >"$log" 2>&1 &
  pids+=($!)
  addr=$(wait_for_line "$log" "listening on" "$!") || { echo "scale-out: instance $i did not start:" >&2; cat "$log" >&2; exit 1; }
  metrics=$(wait_for_line "$log" "metrics on" "$!" || echo "?")
  echo "scale-out: instance $i on $addr (metrics http://$metrics/metrics, log $log)"
  backends+="    server s$i $addr check inter 500ms fall 2 rise 2"$'\n'
done

hport=$(free_port)
cat >"$work/haproxy.cfg" <<CFG
global
    maxconn 4096
defaults
    mode http
    timeout connect 2s
    timeout client 60s
    timeout server 60s
    timeout tunnel 1h
    retries 3
    option redispatch
frontend vantrel
    bind 127.0.0.1:$hport
    default_backend instances
backend instances
    balance leastconn
$backends
CFG
haproxy -f "$work/haproxy.cfg" -db >"$work/haproxy.log" 2>&1 &
haproxy_pid=$!
for _ in $(seq 1 200); do
  (exec 3<>"/dev/tcp/127.0.0.1/$hport") 2>/dev/null && break
  kill -0 "$haproxy_pid" 2>/dev/null || { cat "$work/haproxy.log" >&2; exit 1; }
  sleep 0.05
done
endpoint="ws://127.0.0.1:$hport/prod/"
echo "scale-out: HAProxy endpoint $endpoint"

status=0
if [ $# -gt 0 ]; then
  args=()
  for a in "$@"; do args+=("${a//@ENDPOINT@/$endpoint}"); done
  "${args[@]}" || status=$?
else
  echo "scale-out: running until Ctrl-C"
  while kill -0 "$haproxy_pid" 2>/dev/null; do sleep 1; done
fi
if [ "$report" -eq 1 ]; then
  # The instances' last records go in when they stop.
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
  "$server" report --db "$db"
fi
exit "$status"
