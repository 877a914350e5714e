#!/usr/bin/env bash
# The scenarios that need the back end, in headless Chromium
# (tests/web/backend.mjs), each compared with the desktop build's run;
# exits 77 (skipped) as browser.sh does.
# usage: backend.sh NATIVE_BUILD WEB_BUILD [SCENARIO...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(cd "$1" && pwd) web=$(cd "$2" 2>/dev/null && pwd || echo "$2")
shift 2
source "$here/needs.sh"
# The daily reward, the score board, a pack download and a whole game
# (two packs, played with taps to its win and back to the menu).
scenarios=("$@")
[ ${#scenarios[@]} -eq 0 ] && scenarios=("$here"/../scenarios/{daily_reward,parents_board,colors_pack,numbers_cards}.scenario)
# KUDAK_WEB_WORK keeps both runs' output (NAME.native, NAME.web) and the
# screenshots there.
if [ -n "${KUDAK_WEB_WORK:-}" ]; then
  work=$KUDAK_WEB_WORK
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
for s in "${scenarios[@]}"; do
  name=$(basename "$s" .scenario)
  "$here/../scenarios/run" "$native" "$s" >"$work/$name.native" 2>/dev/null
  echo $? >"$work/$name.status"
done
node "$here/backend.mjs" "$native" "$web" "$work" "${scenarios[@]}"
