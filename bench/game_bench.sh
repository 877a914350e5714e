#!/usr/bin/env bash
# Rows for bench/run: the game's intro and menu in a 1280 x 720 window
# under Xvfb (see game_bench.cpp), then a window showing one picture on the
# same GL, and the difference: the game's own share of the peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target game_bench >/dev/null
run() {
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$1"
}
game=$(run 'exec build/release/bench/game_bench --assets build/release/assets --start-ns "$(date +%s%N)"')
floor=$(run 'exec build/release/bench/game_bench --floor')
printf '%s\n%s\n' "$game" "$floor"
# The figure is the word before the first "MB" of its row.
megabytes() { awk -v row="$1" 'index($0, row) == 1 { for (i = 1; i <= NF; i++) if ($i == "MB") { print $(i - 1); exit } }'; }
peak=$(megabytes "game peak memory" <<<"$game")
base=$(megabytes "window with one picture" <<<"$floor")
if [ -n "$peak" ] && [ -n "$base" ]; then
  awk -v p="$peak" -v b="$base" 'BEGIN { printf "%-44s %11.1f MB %10s\n", "game peak memory beyond that window", p - b, "" }'
fi
