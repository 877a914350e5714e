#!/usr/bin/env bash
# Rows for bench/run: the desktop front end drawing a busy scene at
# 1280 x 720 in a window under Xvfb (see desktop_bench.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target desktop_bench >/dev/null
# The start time is taken right before the program starts, inside the
# virtual display, so the display's own start-up is not counted.
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  bash -c 'exec build/release/bench/desktop_bench --frames "${FRAMES:-600}" --start-ns "$(date +%s%N)"'
