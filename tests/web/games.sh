#!/usr/bin/env bash
# Every game in headless Chromium against the desktop build's screens
# (tests/web/games.mjs): one script a screen size, played by the desktop
# build under a virtual display and by the page, each with its own back
# end for the packs. Exits 77 (skipped) as browser.sh does, and when there
# is no virtual display.
# usage: games.sh NATIVE_BUILD WEB_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(cd "$1" && pwd) web=$(cd "$2" 2>/dev/null && pwd || echo "$2")
source "$here/needs.sh"
if ! command -v xvfb-run >/dev/null; then
  echo "skipped: no xvfb-run for the desktop build's screens"
  exit 77
fi
out=$native/web-screenshots/games
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$out" && mkdir -p "$out" "$work/scripts"

# The start screen to the menu, as a child taps it, and WAIT seconds on.
to_menu() {  # WAIT
  printf 'until shown @/Canvas/PlayButton 10\ntap @/Canvas/PlayButton\nuntil scene Main_Menu 2\nwait %s\n' "$1"
}
settle='until hidden @/LoadingScreen/Overlay 15\nwait 1.5\n'
# A game's screen, opened from the menu's BUTTON, once SCENE has settled
# (and the screen of the game its NEXT_BUTTON opens there); then back to
# the menu, opened straight (the way back differs from game to game).
game() {  # BUTTON SCENE [NEXT_BUTTON NEXT_SCENE]
  printf 'tap @MainMenuController.button_%s\nuntil scene %s 15\n%b' "$1" "$2" "$settle"
  if [ $# -gt 2 ]; then
    printf 'screenshot %s.png\ntap @/Canvas/%sButton\nuntil scene %s 15\n%b' "$2" "$3" "$4" "$settle"
    set -- "$1" "$4"
  fi
  printf 'screenshot %s.png\nload Main_Menu\nwait 1\n' "$2"
}
{
  to_menu 3.5
  echo "screenshot Main_Menu.png"
  game 2 1_Animals
  game 1 4_Colors
  game 4 2_Shapes
  game 3 3_Fruites_Buyers
  game 5 5_Clocks
  game 0 7_Alphabet
  game 6 6_Numbers_Menu Bubbles Bubbles
  game 7 main
} >"$work/scripts/1280x720.script"
for size in 1024x768 1560x720; do
  { to_menu 3.5; echo "screenshot Main_Menu.png"; game 2 1_Animals; } >"$work/scripts/$size.script"
done

# The desktop build's screens: the same scripts in a window of each size.
"$native/server/kudak-server" --port 0 --packs "$native/packs" --config "$native/config/server.json" \
  >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -qs listening "$work/port" && break; sleep 0.05; done
base="http://$(sed 's/listening on //' "$work/port")"
printf '{"updateService": "%s", "timeService": "%s", "clipTimeUrl": "%s/cliptime.php", "scoreService": "%s", "packServer": "%s/packs", "probeUrl": "%s/probe"}\n' \
  "$base" "$base" "$base" "$base" "$base" "$base" >"$work/services.json"
for script in "$work"/scripts/*.script; do
  size=$(basename "$script" .script)
  mkdir -p "$work/native/$size" "$out/native/$size"
  if ! (cd "$work/native/$size" && xvfb-run -a -s "-screen 0 ${size}x24" "$native/src/app/kudak" --size "$size" \
          --dev --seed 7 --data-dir "$work/data-$size" --config "$work/services.json" --script "$script" \
          >"$work/native-$size.log" 2>&1); then
    echo "the desktop build's screens at $size could not be taken:"; tail -5 "$work/native-$size.log"
    exit 1
  fi
  cp "$work/native/$size"/*.png "$out/native/$size/"
done
node "$here/games.mjs" "$native" "$web" "$work/scripts" "$work/native" "$out"
