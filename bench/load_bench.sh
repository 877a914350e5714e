#!/usr/bin/env bash
# Rows of bench/run: kudak-server under load from the project's own client
# (bench/load_bench.cpp) at 1, 10, 50 and 200 kept-open connections, for
# the time, score and pack endpoints. Goal: no errors, and a p99 of 20 ms
# or less at 50 connections for time and score. Loopback only; each row
# runs LOAD_BENCH_SECONDS (default 2).
#   bench/load_bench.sh BUILD_DIR   (a release build with KUDAK_BENCH)
set -euo pipefail
build=${1:-build/release}
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/packs"
head -c 100000 /dev/urandom > "$work/packs/load.pack"
"$build/server/kudak-server" --port 0 --packs "$work/packs" --db "$work/scores.db" >"$work/port" 2>/dev/null &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/port" && break; sleep 0.05; done
port=$(sed 's/.*://' "$work/port")
"$build/bench/load_bench" "$port" /packs/load.pack "${LOAD_BENCH_SECONDS:-2}" || true
