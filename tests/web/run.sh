#!/usr/bin/env bash
# Runs one of the browser build's tests in headless Chromium (SCRIPT, a
# .mjs beside this file); exits 77 (skipped) when the browser build,
# Chromium or playwright-core (npm ci in tests/web) is not there.
# usage: run.sh SCRIPT NATIVE_BUILD WEB_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script=$1 native=$(cd "$2" && pwd) web=$(cd "$3" 2>/dev/null && pwd || echo "$3")
if [ ! -f "$web/src/app/kudak.wasm" ]; then
  echo "skipped: no browser build at $web (scripts/web-deps, then cmake --preset web and cmake --build build/web)"
  exit 77
fi
if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ] || [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "skipped: no Chromium or no playwright-core (apt-get install chromium; npm ci in tests/web)"
  exit 77
fi
mkdir -p "$native/web-screenshots"
node "$here/$script" "$native" "$web"
