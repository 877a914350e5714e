#!/usr/bin/env bash
# One row of bench/run: one engine frame of a busy scene (1,000 objects,
# 500 running tweens, 200 sequences, 200 hit areas, a point hit test),
# the median of five runs. Goal: 100 us or less.
#   bench/engine_bench.sh BUILD_DIR   (a release build with KUDAK_BENCH)
set -euo pipefail
build=${1:-build/release}
us=$("$build/bench/engine_bench" --benchmark_format=json --benchmark_repetitions=5 \
       --benchmark_report_aggregates_only=true 2>/dev/null |
     python3 -c 'import json,sys; d=json.load(sys.stdin); print("%.1f" % [b["real_time"] for b in d["benchmarks"] if b["name"].endswith("_median")][0])')
printf '%-34s | %-52s | %s\n' "engine frame" "${us} us (1000 obj, 500 tweens, 200 seq, 200 hit areas)" "<= 100 us"
