#!/usr/bin/env bash
# Rows of bench/run: kudak-server under load from the project's own client
# (bench/load_bench.cpp) at 1, 10, 50 and 200 kept-open connections, for
# the time, score and pack endpoints. Goal: no errors, and a p99 of 20 ms
# or less at 50 connections for time and score. Loopback only; each row
# runs LOAD_BENCH_SECONDS (default 2).
#   bench/load_bench.sh BUILD_DIR   (a release build with KUDAK_BENCH)
set -euo pipefail
build=${1:-build/release}
source "$(dirname "$0")/local_server.sh"

mkdir -p "$work/packs"
head -c 100000 /dev/urandom > "$work/packs/load.pack"
start_server "$build" --packs "$work/packs" --db "$work/scores.db"
"$build/bench/load_bench" "$server_port" /packs/load.pack "${LOAD_BENCH_SECONDS:-2}" || true
