#!/usr/bin/env bash
# The browser build in headless Chromium (tests/web/browser.mjs); exits 77
# (skipped) when the browser build, Chromium or playwright-core (npm ci in
# tests/web) is not there.
# usage: browser.sh NATIVE_BUILD WEB_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(cd "$1" && pwd) web=$(cd "$2" 2>/dev/null && pwd || echo "$2")
source "$here/needs.sh"
out=$native/web-screenshots
mkdir -p "$out"
# The desktop build's menu at the same size, when there is a virtual display.
native_menu=()
if command -v xvfb-run >/dev/null; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if (cd "$work" && xvfb-run -a -s "-screen 0 1280x720x24" "$native/src/app/kudak" --size 1280x720 \
        --data-dir "$work/data" --script "$here/menu.script" >"$work/log" 2>&1); then
    cp "$work/menu.png" "$out/native-menu.png" && native_menu=("$out/native-menu.png")
  else
    echo "the desktop build's menu could not be taken:"; tail -5 "$work/log"
    exit 1
  fi
fi
node "$here/browser.mjs" "$native" "$web" "$out" "${native_menu[@]}"
