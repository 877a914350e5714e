#!/usr/bin/env bash
# The browser build's first screen and its games' packs in headless
# Chromium (tests/web/packs.mjs); exits 77 (skipped) when the browser
# build, Chromium or playwright-core (npm ci in tests/web) is not there.
# usage: packs.sh NATIVE_BUILD WEB_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(cd "$1" && pwd) web=$(cd "$2" 2>/dev/null && pwd || echo "$2")
if [ ! -f "$web/src/app/kudak.wasm" ] || [ ! -f "$web/src/app/packs/packs.list" ]; then
  echo "skipped: no browser build with its packs at $web (scripts/web-deps, then cmake --preset web and cmake --build build/web)"
  exit 77
fi
if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ] || [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "skipped: no Chromium or no playwright-core (apt-get install chromium; npm ci in tests/web)"
  exit 77
fi
exec node "$here/packs.mjs" "$native" "$web" "$native/web-screenshots"
