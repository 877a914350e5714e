#!/usr/bin/env bash
# Rows of bench/run for the browser build (build/web, when it is built):
# what the first screen downloads (the page, the script, the wasm and the
# preloaded content, gzipped as kudak-server sends them), the wasm alone,
# and the first complete frame (the intro's pictures all drawn) from
# navigation in headless Chromium on loopback (FRAME_RUNS runs, default 3,
# each in a fresh profile: their median and each run).
# Goals: 6 MB or less for the first screen, 2.5 MB or less for the wasm,
# 1.5 s or less for the first complete frame.
#   bench/web_bench.sh [BUILD_DIR]   (the desktop build; the browser build is build/web)
set -euo pipefail
web=${KUDAK_WEB_BUILD:-build/web}/src/app
row() { printf '%-34s | %-52s | %s\n' "$1" "$2" "$3"; }
if [ ! -f "$web/kudak.wasm" ]; then
  row "web: first screen download" "no browser build (cmake --preset web)" "<= 6 MB"
  exit 0
fi
gz() { gzip -6 -c "$1" | wc -c; }
mb() { awk -v b="$1" 'BEGIN {printf "%.1f MB", b / 1048576}'; }
wasm=$(gz "$web/kudak.wasm")
total=$wasm
for f in index.html kudak.js kudak.worker.js kudak.data; do
  [ -f "$web/$f" ] && total=$(( total + $(gz "$web/$f") ))
done
row "web: first screen download" "$(mb "$total") gzipped (page, script, wasm, content)" "<= 6 MB"
# Two decimals: the goal is within a tenth of where the wasm stands.
mb2() { awk -v b="$1" 'BEGIN {printf "%.2f MB", b / 1048576}'; }
over=$([ "$wasm" -le $(( 5 * 1048576 / 2 )) ] && echo "within" || echo "OVER")
row "web: wasm" "$(mb2 "$wasm") gzipped ($over), $(mb2 "$(stat -c %s "$web/kudak.wasm")") as built" "<= 2.5 MB"

# The first complete frame, when Chromium and playwright-core (npm ci in
# tests/web) are there.
build=$(cd "${1:-build/release}" && pwd)
playwright=$PWD/tests/web/node_modules/playwright-core
if [ -x "${CHROMIUM:-/usr/bin/chromium}" ] && [ -d "$playwright" ] && [ -x "$build/server/kudak-server" ]; then
  runs=$(node bench/web_first_frame.mjs "$playwright" "$build/server/kudak-server" "$web" \
           "$build/config/server.json" "${FRAME_RUNS:-3}" 2>/dev/null | sort -n) || runs=""
  if [ -n "$runs" ]; then
    median=$(echo "$runs" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
    row "web: first complete frame" "$(awk -v m="$median" 'BEGIN {printf "%.2f s", m / 1000}') median ($(echo $runs | tr ' ' '/') ms)" "<= 1.5 s"
  else
    row "web: first complete frame" "the page did not show its first frame" "<= 1.5 s"
  fi
else
  row "web: first complete frame" "no Chromium or playwright-core (npm ci in tests/web)" "<= 1.5 s"
fi
