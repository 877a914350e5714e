# Sourced by the bench rows: a temporary folder ($work) and a kudak-server
# of the row's own on an ephemeral loopback port, both gone when the row's
# script exits.
#   start_server BUILD_DIR [SERVER OPTIONS...]   sets server_port
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {
  local build=$1
  shift
  "$build/server/kudak-server" --port 0 "$@" >"$work/port" 2>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/port" && break; sleep 0.05; done
  server_port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/port")
}
