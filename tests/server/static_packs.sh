#!/usr/bin/env bash
# The game downloads and opens a pack from a plain static file server
# (Python's http.server on an ephemeral loopback port, serving the build's
# packs folder): plays the Colors pack scenario with every web service
# pointed at it. The pack server needs no more than files, Content-Length
# and HEAD; the other services answer 404 there, which the game treats as
# any failed request.
# usage: static_packs.sh BUILD_DIR SCENARIO
set -euo pipefail
build=$1 scenario=$2
work=$(mktemp -d)
server_pid=""
cleanup() {
  local rc=$?
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT
python3 -u -m http.server --bind 127.0.0.1 --directory "$build/packs" 0 >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q 'Serving HTTP' "$work/port" && break; sleep 0.05; done
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/port")
[ -n "$port" ] || { echo "the static server did not start"; cat "$work/server.log"; exit 1; }
base="http://127.0.0.1:$port"
printf '{"updateService": "%s", "timeService": "%s", "clipTimeUrl": "%s/cliptime.php", "scoreService": "%s", "packServer": "%s", "probeUrl": "%s/"}\n' \
  "$base" "$base" "$base" "$base" "$base" "$base" >"$work/services.json"
mkdir -p "$work/data"
timeout 120 "$build/src/app/kudak" --headless --dev --seed 7 --data-dir "$work/data" --assets "$build/assets" \
  --config "$work/services.json" --script "$scenario"
# The pack came from the static server, by HEAD and GET.
grep -q "\"HEAD /4_Colors" "$work/server.log" || { cat "$work/server.log"; exit 1; }
grep -q "\"GET /4_Colors" "$work/server.log" || { cat "$work/server.log"; exit 1; }
