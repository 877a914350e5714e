#!/usr/bin/env bash
# Three kudak-server processes on one PostgreSQL behind nginx, configured by
# packaging/scale-out/kudak-balancer.conf, every port on 127.0.0.1. While
# 200 children's sessions play through the balancer, one back end is killed
# (kill -9) and PostgreSQL is restarted. Then: every report the server
# acknowledged is in the database, each child has one row, every pack
# arrived whole, no request failed for longer than the restart took, and
# no request for the time or a pack failed at all.
# As root, PostgreSQL and nginx's workers run as "nobody" (initdb refuses
# root); everything else runs as the caller.
# usage: scale_out.sh BUILD_DIR SOURCE_DIR LOAD_PROGRAM
set -euo pipefail
build=$1 source=$2 load=$3
sessions=${KUDAK_SCALE_OUT_SESSIONS:-200}
seconds=${KUDAK_SCALE_OUT_SECONDS:-24}

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
nginx=$(command -v nginx || echo /usr/sbin/nginx)
if [ -z "$pg_bin" ] || [ ! -x "$nginx" ]; then
  echo "PostgreSQL or nginx is not installed (scripts/deps installs both)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kudak-scale-XXXXXX")
chmod 755 "$work"
as_db=()
if [ "$(id -u)" -eq 0 ]; then
  as_db=(/usr/sbin/runuser -u nobody --)
fi
pids=()
cleanup() {
  local rc=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  "${as_db[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
  if [ "$rc" -ne 0 ]; then
    for log in "$work"/*.log "$work"/pg/*.log; do [ -f "$log" ] && { echo "== $log"; tail -20 "$log"; }; done
  fi
  rm -rf "$work"
  exit "$rc"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# The database: a private cluster reachable only through a socket in $work.
mkdir -p "$work/pg"
[ ${#as_db[@]} -gt 0 ] && chown nobody "$work/pg"
"${as_db[@]}" "$pg_bin/initdb" -D "$work/pg/data" -U kudak -A trust --no-sync --no-locale -E UTF8 >"$work/pg/initdb.log" 2>&1
pg_ctl() { "${as_db[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w -t 30 "$@" >>"$work/pg/ctl.log" 2>&1; }
pg_ctl -o "-k $work/pg -c listen_addresses='' -c max_connections=50" start
psql() { "$pg_bin/psql" -X -q -At -h "$work/pg" -U kudak -d postgres "$@"; }

# Three back ends on one store, each on a port of its own.
sed -e "s|host=/var/run/postgresql dbname=kudak|host=$work/pg dbname=postgres|" \
  "$source/packaging/scale-out/server.json" >"$work/server.json"
backend_ports=() backend_pids=()
for i in 1 2 3; do
  "$build/server/kudak-server" --port 0 --config "$work/server.json" >"$work/backend$i.port" 2>"$work/backend$i.log" &
  pids+=($!) backend_pids+=($!)
done
for i in 1 2 3; do
  for _ in $(seq 200); do grep -q listening "$work/backend$i.port" && break; sleep 0.05; done
  port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/backend$i.port")
  [ -n "$port" ] || { echo "back end $i did not start"; exit 1; }
  backend_ports+=("$port")
done

# The balancer: the packaged site, pointed at these ports and the build's
# packs, inside a main configuration that keeps every file in $work.
balancer_port=$(free_port)
mkdir -p "$work/nginx"
cp -r "$build/packs" "$work/packs"
chmod -R a+rX "$work/packs"
sed -e "s|127.0.0.1:8801|127.0.0.1:${backend_ports[0]}|" \
    -e "s|127.0.0.1:8802|127.0.0.1:${backend_ports[1]}|" \
    -e "s|127.0.0.1:8803|127.0.0.1:${backend_ports[2]}|" \
    -e "s|listen 80;|listen 127.0.0.1:$balancer_port;|" \
    -e "s|/srv/kudak/packs/|$work/packs/|" \
  "$source/packaging/scale-out/kudak-balancer.conf" >"$work/nginx/site.conf"
user_line=""
if [ "$(id -u)" -eq 0 ]; then
  user_line="user nobody nogroup;"
  chown nobody "$work/nginx"
fi
cat >"$work/nginx/nginx.conf" <<EOF
$user_line
daemon off;
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx.log warn;
events { worker_connections 2048; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    include $work/nginx/site.conf;
}
EOF
nginx_args=(-p "$work/nginx" -e "$work/nginx.log" -c "$work/nginx/nginx.conf")
"$nginx" -t -q "${nginx_args[@]}" 2>>"$work/nginx.log" || { echo "nginx refuses the configuration"; exit 1; }
"$nginx" "${nginx_args[@]}" 2>>"$work/nginx.log" &
pids+=($!)
for _ in $(seq 100); do
  curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$balancer_port/probe" && break
  sleep 0.05
done

# The children play; part way through, one back end dies and the database
# restarts.
packs=(6_Numbers_Menu.pack Cards.pack Ballons.pack 4_Colors.pack)
"$load" "$balancer_port" "$sessions" "$seconds" "$work/packs" "${packs[@]}" "$work/children.txt" >"$work/load.out" &
load_pid=$!
sleep $((seconds / 4))
kill -9 "${backend_pids[1]}"
wait "${backend_pids[1]}" 2>/dev/null || true
echo "back end 2 killed at $(date +%T.%N | cut -c1-12)"
sleep $((seconds / 4))
restart_start=$(date +%s.%N)
pg_ctl -m fast restart -o "-k $work/pg -c listen_addresses='' -c max_connections=50"
restart_end=$(date +%s.%N)
restart=$(python3 -c "print(f'{$restart_end - $restart_start:.3f}')")
echo "PostgreSQL restarted in $restart s"
load_rc=0
wait "$load_pid" || load_rc=$?
cat "$work/load.out"
[ "$load_rc" -eq 0 ] || { echo "the sessions did not finish (exit $load_rc)"; exit 1; }

# Every acknowledged report is in the database, once.
psql -c "SELECT mobile, score, (SELECT COUNT(*) FROM scores s2 WHERE s2.app = s.app AND s2.mobile = s.mobile)
         FROM scores s WHERE app = 10 ORDER BY mobile" | tr '|' ' ' >"$work/stored.txt"
python3 - "$work/children.txt" "$work/stored.txt" "$work/load.out" "$restart" <<'EOF'
import sys
children = {m: (int(a), int(s)) for m, a, s in (l.split() for l in open(sys.argv[1]))}
stored = {}
for line in open(sys.argv[2]):
    m, score, rows = line.split()
    stored[m] = (int(score), int(rows))
lost = [m for m, (ack, sent) in children.items() if ack >= 0 and (m not in stored or stored[m][0] < ack)]
# A report sent but not acknowledged may be stored or not; anything above
# the last one sent was never reported.
beyond = [m for m, (ack, sent) in children.items() if m in stored and stored[m][0] > sent]
doubled = [m for m, (score, rows) in stored.items() if rows != 1]
strangers = [m for m in stored if m not in children]
acknowledged = sum(1 for ack, _ in children.values() if ack >= 0)
outages = {l.split()[1]: float(l.split()[2]) for l in open(sys.argv[3]) if l.startswith("outage ")}
restart = float(sys.argv[4])
bad_packs = int([l for l in open(sys.argv[3]) if l.startswith("packs with wrong bytes")][0].split()[4].rstrip(';'))
print(f"children with a stored score: {len(stored)} of {len(children)}; with an acknowledged report: {acknowledged}")
print(f"acknowledged reports lost: {len(lost)}; doubled rows: {len(doubled)}; scores never sent: {len(beyond) + len(strangers)}")
# A failing request is tried every 100 ms and a back end notices the
# restarted database at its next query: allow one retry beyond the restart.
limit = restart + 0.5
print(f"longest outage: time {outages['time']:.2f} s, score {outages['score']:.2f} s, pack {outages['pack']:.2f} s;"
      f" PostgreSQL restart {restart:.2f} s (limit {limit:.2f} s)")
failures = []
if lost: failures.append(f"lost acknowledged reports: {lost[:5]}")
if doubled: failures.append(f"children with more than one row: {doubled[:5]}")
if beyond or strangers: failures.append(f"scores nobody sent: {(beyond + strangers)[:5]}")
if acknowledged != len(children): failures.append("some sessions never had a report acknowledged")
if bad_packs: failures.append(f"{bad_packs} downloads with wrong bytes")
# The time and the packs need no database: a back end's death is the
# balancer's to hide, so not one of their requests may fail.
failed = {l.split()[1]: int(l.split()[2]) for l in open(sys.argv[3]) if l.startswith("failed-tries ")}
for kind in ("time", "pack"):
    if failed[kind]: failures.append(f"{failed[kind]} {kind} requests failed; a dead back end must cost none")
for kind, seconds in outages.items():
    if seconds > limit: failures.append(f"{kind} requests failed for {seconds:.2f} s, longer than the restart")
for f in failures: print("FAIL:", f)
sys.exit(1 if failures else 0)
EOF
