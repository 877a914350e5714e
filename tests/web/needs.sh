# Sourced by the browser tests' scripts: exits 77 (skipped) when the browser
# build at $web, Chromium or playwright-core (npm ci in tests/web) is not
# there. Expects $here (this folder) and $web.
if [ ! -f "$web/src/app/kudak.wasm" ]; then
  echo "skipped: no browser build at $web (scripts/web-deps, then cmake --preset web and cmake --build build/web)"
  exit 77
fi
if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ] || [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "skipped: no Chromium or no playwright-core (apt-get install chromium; npm ci in tests/web)"
  exit 77
fi
