#!/usr/bin/env bash
# Rows for bench/run: the game's intro and menu in a 1280 x 720 window
# under Xvfb (see game_bench.cpp), against a plain LÖVE program drawing 300
# sprites in the same window (bench/love_first_frame): from exec to the
# first complete frame (every picture of the first screen drawn), ROUNDS
# (default 3) interleaved runs of each, the ratio of their medians. Then
# the front end's bare window beside a plain SDL2 program's
# (sdl_window.cpp) on the same GL, and a window showing one picture.
# Then every game of the menu opened and left again against a local back
# end serving the build's packs, TOURS (default 10) times: the longest of
# every frame of each round trip, the process's peak memory over the whole
# tour against LÖVE's with its 300 sprites, and the game's share of the
# memory at the menu, in the busiest game and how far it moved from the
# first tour to the last.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target game_bench sdl_window kudak-server >/dev/null
source bench/local_server.sh
run() {
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$1"
}
have_love=$(command -v love || true)
[ -n "$have_love" ] || echo "game_bench.sh: no love (scripts/deps --bench installs it); its rows are left out" >&2
# The figure is the word before the first "$2" of the row starting with $1.
figure() { awk -v row="$1" -v unit="$2" 'index($0, row) == 1 { for (i = 1; i <= NF; i++) if ($i == unit) { print $(i - 1); exit } }'; }
megabytes() { figure "$1" MB; }
median() { sort -g | awk 'NF { v[++n] = $1 } END { if (n) print (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }'; }
ratio() {  # ROW OURS THEIRS GOAL
  [ -n "$2" ] && [ -n "$3" ] && awk -v a="$2" -v b="$3" -v row="$1" -v goal="$4" \
    'BEGIN { printf "%-44s %11.2f x  %10s\n", row, a / b, goal }'
}
beyond() {  # ROW FIGURE FLOOR GOAL
  [ -n "$2" ] && [ -n "$3" ] && awk -v p="$2" -v b="$3" -v row="$1" -v goal="$4" \
    'BEGIN { printf "%-44s %11.1f MB %10s\n", row, p - b, goal }'
}

# The start time is taken right before each program starts, inside the
# virtual display, so the display's own start-up is not counted.
ours=() theirs=() game=""
for _ in $(seq "${ROUNDS:-3}"); do
  game=$(run 'exec build/release/bench/game_bench --assets build/release/assets --start-ns "$(date +%s%N)"')
  ours+=("$(figure "game start to first complete frame" ms <<<"$game")")
  [ -n "$have_love" ] &&
    theirs+=("$(run 'exec love bench/love_first_frame --frames 2 --start-ns "$(date +%s%N)"' | figure "love first frame" ms)")
done
printf '%s\n' "$game"
a=$(printf '%s\n' "${ours[@]}" | median)
printf '%-44s %11.1f ms %10s\n' "first complete frame, median of rounds" "$a" ""
if [ -n "$have_love" ]; then
  b=$(printf '%s\n' "${theirs[@]}" | median)
  printf '%-44s %11.1f ms %10s\n' "love first frame, 300 sprites, median" "$b" ""
  ratio "first complete frame against love's" "$a" "$b" "<= 1.0x"
fi

bare=$(run 'exec build/release/bench/game_bench --bare')
plain=$(run 'exec build/release/bench/sdl_window')
floor=$(run 'exec build/release/bench/game_bench --floor')
printf '%s\n%s\n%s\n' "$bare" "$plain" "$floor"
beyond "bare window beyond plain SDL2's" "$(megabytes "bare window, our front end" <<<"$bare")" \
  "$(megabytes "plain SDL2 bare window" <<<"$plain")" ""
peak=$(megabytes "game peak memory" <<<"$game")
base=$(megabytes "window with one picture, peak" <<<"$floor")
beyond "game peak memory beyond that window" "$peak" "$base" ""

start_server build/release --packs build/release/packs --config build/release/config/server.json
address="http://127.0.0.1:$server_port"
printf '{"updateService": "%s", "timeService": "%s", "clipTimeUrl": "%s/cliptime.php", "scoreService": "%s", "packServer": "%s/packs", "probeUrl": "%s/probe"}\n' \
  "$address" "$address" "$address" "$address" "$address" "$address" >"$work/services.json"
tour=$(run "exec build/release/bench/game_bench --assets build/release/assets --config $work/services.json --tours ${TOURS:-10}")
printf '%s\n' "$tour"
if [ -n "$have_love" ]; then
  love=$(run 'exec love bench/love_first_frame --frames 300')
  printf '%s\n' "$love"
  ratio "tour peak memory against love's 300 sprites" "$(megabytes "tour peak memory" <<<"$tour")" \
    "$(megabytes "love peak memory" <<<"$love")" "<= 1.15x"
fi
resident=$(megabytes "window with one picture, resident" <<<"$floor")
beyond "memory at the menu beyond that window" "$(megabytes "tour resident at the menu" <<<"$tour")" "$resident" "<= 20 MB"
beyond "memory in the busiest game beyond it" "$(megabytes "tour resident in a game" <<<"$tour")" "$resident" "<= 32 MB"
