#!/usr/bin/env bash
# The browser build's first screen and its games' packs in headless
# Chromium (tests/web/packs.mjs); exits 77 (skipped) when the browser
# build, Chromium or playwright-core (npm ci in tests/web) is not there.
# usage: packs.sh NATIVE_BUILD WEB_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(cd "$1" && pwd) web=$(cd "$2" 2>/dev/null && pwd || echo "$2")
source "$here/needs.sh"
if [ ! -f "$web/src/app/packs/packs.list" ]; then
  echo "skipped: the browser build at $web has no packs (cmake --build build/web makes them)"
  exit 77
fi
exec node "$here/packs.mjs" "$native" "$web" "$native/web-screenshots"
