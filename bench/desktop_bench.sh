#!/usr/bin/env bash
# Rows for bench/run: the desktop front end drawing a busy scene at
# 1280 x 720 in a window under Xvfb (see desktop_bench.cpp), then the same
# scene at 300 and 1000 sprites against raw_sdl_bench drawing its sprites
# with plain SDL2: ROUNDS (default 5) interleaved runs of each, the ratio
# of their medians.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target desktop_bench raw_sdl_bench >/dev/null
in_display() {
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$1"
}
# The start time is taken right before the program starts, inside the
# virtual display, so the display's own start-up is not counted.
in_display 'exec build/release/bench/desktop_bench --frames "${FRAMES:-600}" --start-ns "$(date +%s%N)"'
# The figure is the word before the first "ms" of a row starting with $1.
ms() { awk -v row="$1" 'index($0, row) == 1 { for (i = 1; i <= NF; i++) if ($i == "ms") { print $(i - 1); exit } }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for sprites in 300 1000; do
  ours=() raw=()
  for _ in $(seq "${ROUNDS:-5}"); do
    ours+=("$(in_display "exec build/release/bench/desktop_bench --frames 300 --sprites $sprites" | ms "busy scene frame, median")")
    raw+=("$(in_display "exec build/release/bench/raw_sdl_bench --frames 300 --sprites $sprites" | ms "raw SDL2 frame, median")")
  done
  a=$(printf '%s\n' "${ours[@]}" | median)
  b=$(printf '%s\n' "${raw[@]}" | median)
  awk -v a="$a" -v b="$b" -v n="$sprites" 'BEGIN {
    printf "%-44s %11.2f ms %10s\n", "busy scene, " n " sprites, median of rounds", a, ""
    printf "%-44s %11.2f ms %10s\n", "raw SDL2, " n " sprites, median of rounds", b, ""
    printf "%-44s %11.2f x  %10s\n", "busy scene against raw SDL2, " n " sprites", a / b, "<= 0.85x" }'
done
