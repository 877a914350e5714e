#!/usr/bin/env bash
# Rows for bench/run: the desktop front end drawing a busy scene at
# 1280 x 720 in a window under Xvfb (see desktop_bench.cpp) and the menu's
# allocations; then the engine against its yardsticks, each at its best:
# raw_sdl_bench (plain SDL2, its pictures on one sheet, drawn both ways
# SDL offers, the faster counted) and, when installed, LÖVE running
# bench/love/main.lua. Each comparison is ROUNDS (default 5) interleaved
# rounds (ours, SDL2 both ways, LÖVE, ours, ...) and the ratio of medians;
# beside the frame times, the ratio of main-thread processor time per
# frame, which the machine's other load moves far less. COMPARE_FRAMES
# (default 300) frames are timed in each run of a comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target desktop_bench raw_sdl_bench menu_bench >/dev/null
in_display() {
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$1"
}
# The start time is taken right before the program starts, inside the
# virtual display, so the display's own start-up is not counted.
in_display 'exec build/release/bench/desktop_bench --frames "${FRAMES:-600}" --start-ns "$(date +%s%N)"'
in_display "exec build/release/bench/menu_bench --assets ${ASSETS:-build/release/assets}"
love=""
if command -v love >/dev/null; then love=love; else
  printf '%-44s %14s %10s\n' "LÖVE rows skipped: love is not installed" "" ""
fi
# The figure is the word before the first "ms" of a row starting with $1.
ms() { awk -v row="$1" 'index($0, row) == 1 { for (i = 1; i <= NF; i++) if ($i == "ms") { print $(i - 1); exit } }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
of() { printf '%s\n' "$@" | median; }
row() { printf '%-44s %11.2f %-2s %10s\n' "$1" "$2" "$3" "$4"; }
# ROUNDS rounds of: ours, SDL2 copying, SDL2 in one geometry call, LÖVE.
# Sets ours, copy, geometry, lovef (medians of frame times) and the same
# with _cpu (main thread per frame).
compare() {  # scene sprites
  local scene=$1 n=$2 out
  local a=() ac=() b=() bc=() c=() cc=() d=() dc=()
  for _ in $(seq "${ROUNDS:-5}"); do
    out=$(in_display "exec build/release/bench/desktop_bench --frames ${COMPARE_FRAMES:-300} --scene $scene --sprites $n")
    a+=("$(ms "$([ "$scene" = peers ] && echo "peers' scene frame" || echo "busy scene frame, median")" <<<"$out")")
    ac+=("$(ms "peers' scene main thread" <<<"$out")")
    for way in copy geometry; do
      out=$(in_display "exec build/release/bench/raw_sdl_bench --frames ${COMPARE_FRAMES:-300} --scene $scene --way $way --sprites $n")
      if [ $way = copy ]; then b+=("$(ms "raw SDL2 frame" <<<"$out")") bc+=("$(ms "raw SDL2 main thread" <<<"$out")")
      else c+=("$(ms "raw SDL2 frame" <<<"$out")") cc+=("$(ms "raw SDL2 main thread" <<<"$out")"); fi
    done
    if [ -n "$love" ] && [ "$scene" = peers ]; then
      out=$(in_display "exec love bench/love --frames ${COMPARE_FRAMES:-300} --sprites $n")
      d+=("$(ms "LÖVE frame" <<<"$out")") dc+=("$(ms "LÖVE main thread" <<<"$out")")
    fi
  done
  ours=$(of "${a[@]}") copy=$(of "${b[@]}") geometry=$(of "${c[@]}")
  ours_cpu=$(of "${ac[@]}") copy_cpu=$(of "${bc[@]}") geometry_cpu=$(of "${cc[@]}")
  lovef="" love_cpu=""
  if [ ${#d[@]} -gt 0 ]; then lovef=$(of "${d[@]}") love_cpu=$(of "${dc[@]}"); fi
  # SDL2 at its best: the faster way, by its frame time.
  if awk -v a="$copy" -v b="$geometry" 'BEGIN { exit !(a <= b) }'; then sdl=$copy sdl_cpu=$copy_cpu way=copies
  else sdl=$geometry sdl_cpu=$geometry_cpu way=geometry; fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The busy scene draws 24 world texts, a panel and 9 texts besides the
# sprites; the raw program only the sprites, so the ratio is against us.
for sprites in 300 1000; do
  compare busy "$sprites"
  row "busy scene, $sprites sprites + texts" "$ours" ms ""
  row "raw SDL2, same sprites, one sheet ($way)" "$sdl" ms ""
  row "busy scene against raw SDL2, $sprites sprites" "$(ratio "$ours" "$sdl")" x ""
done

# The peers' scene (bench/peer_scene.h): every side draws N sprites of one
# 128-pixel disc, turning, scaled 0.3 to 1.0, in a 1280 x 720 window.
declare -A at at_sdl at_love
for sprites in 100 300 1000 3000; do
  compare peers "$sprites"
  at[$sprites]=$ours at_sdl[$sprites]=$sdl at_love[$sprites]=$lovef
  row "peers' scene, $sprites sprites: ours" "$ours" ms ""
  row "  raw SDL2, one sheet ($way)" "$sdl" ms ""
  row "  ours against raw SDL2" "$(ratio "$ours" "$sdl")" x "<= 1.05x"
  row "  main thread, ours against raw SDL2" "$(ratio "$ours_cpu" "$sdl_cpu")" x ""
  if [ -n "$lovef" ]; then
    row "  LÖVE 11" "$lovef" ms ""
    row "  ours against LÖVE" "$(ratio "$ours" "$lovef")" x "<= 0.8x"
    row "  main thread, ours against LÖVE" "$(ratio "$ours_cpu" "$love_cpu")" x ""
  fi
done
# The cost of one more sprite: the frame's growth from 1000 to 3000.
slope() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b - a) * 1000 / 2000 }'; }
row "peers' scene per sprite (1000 to 3000): ours" "$(slope "${at[1000]}" "${at[3000]}")" us ""
row "  raw SDL2" "$(slope "${at_sdl[1000]}" "${at_sdl[3000]}")" us ""
if [ -n "${at_love[1000]}" ]; then row "  LÖVE 11" "$(slope "${at_love[1000]}" "${at_love[3000]}")" us ""; fi
