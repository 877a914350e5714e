#!/usr/bin/env bash
# Rows for bench/run: the game's intro and menu in a 1280 x 720 window
# under Xvfb (see game_bench.cpp), then a window showing one picture on the
# same GL, and the difference: the game's own share of the peak memory.
# Then every game of the menu opened and left again against a local back
# end serving the build's packs, TOURS (default 10) times: the longest
# frame of each round trip, and the game's share of the memory at the menu,
# in the busiest game and how far it moved from the first tour to the last.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target game_bench kudak-server >/dev/null
source bench/local_server.sh
run() {
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$1"
}
game=$(run 'exec build/release/bench/game_bench --assets build/release/assets --start-ns "$(date +%s%N)"')
floor=$(run 'exec build/release/bench/game_bench --floor')
printf '%s\n%s\n' "$game" "$floor"
# The figure is the word before the first "MB" of its row.
megabytes() { awk -v row="$1" 'index($0, row) == 1 { for (i = 1; i <= NF; i++) if ($i == "MB") { print $(i - 1); exit } }'; }
beyond() {  # ROW FIGURE FLOOR GOAL
  [ -n "$2" ] && [ -n "$3" ] && awk -v p="$2" -v b="$3" -v row="$1" -v goal="$4" \
    'BEGIN { printf "%-44s %11.1f MB %10s\n", row, p - b, goal }'
}
peak=$(megabytes "game peak memory" <<<"$game")
base=$(megabytes "window with one picture, peak" <<<"$floor")
beyond "game peak memory beyond that window" "$peak" "$base" ""

start_server build/release --packs build/release/packs --config build/release/config/server.json
address="http://127.0.0.1:$server_port"
printf '{"updateService": "%s", "timeService": "%s", "clipTimeUrl": "%s/cliptime.php", "scoreService": "%s", "packServer": "%s/packs", "probeUrl": "%s/probe"}\n' \
  "$address" "$address" "$address" "$address" "$address" "$address" >"$work/services.json"
tour=$(run "exec build/release/bench/game_bench --assets build/release/assets --config $work/services.json --tours ${TOURS:-10}")
printf '%s\n' "$tour"
resident=$(megabytes "window with one picture, resident" <<<"$floor")
beyond "memory at the menu beyond that window" "$(megabytes "tour resident at the menu" <<<"$tour")" "$resident" "<= 20 MB"
beyond "memory in the busiest game beyond it" "$(megabytes "tour resident in a game" <<<"$tour")" "$resident" "<= 32 MB"
