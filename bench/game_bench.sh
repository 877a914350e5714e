#!/usr/bin/env bash
# Rows for bench/run: the game's intro and menu in a 1280 x 720 window
# under Xvfb (see game_bench.cpp), and the memory of a bare window on the
# same renderer for comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target game_bench >/dev/null
run() {
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$1"
}
run 'exec build/release/bench/game_bench --assets build/release/assets --start-ns "$(date +%s%N)"'
run 'exec build/release/bench/game_bench --floor'
