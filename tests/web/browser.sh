#!/usr/bin/env bash
# The browser build in headless Chromium (tests/web/browser.mjs); exits 77
# (skipped) when the browser build, Chromium or playwright-core (npm ci in
# tests/web) is not there.
# usage: browser.sh NATIVE_BUILD WEB_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1 web=$2
if [ ! -f "$web/src/app/kudak.wasm" ]; then
  echo "skipped: no browser build at $web (scripts/web-deps, then cmake --preset web and cmake --build build/web)"
  exit 77
fi
if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ] || [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "skipped: no Chromium or no playwright-core (apt-get install chromium; npm ci in tests/web)"
  exit 77
fi
exec node "$here/browser.mjs" "$native" "$web" "$native/web-screenshots"
