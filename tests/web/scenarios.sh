#!/usr/bin/env bash
# Plays every scenario that needs no back end on the browser build's game
# under node and on the native build, each on a fresh data directory with
# the same seed, and compares everything the two printed (the `until`
# timings and the `hash` lines pin the state frame for frame).
# Exits 77 (skipped) when the browser build is not there.
# usage: scenarios.sh NATIVE_BUILD WEB_BUILD [SCENARIO...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1 web=$2
shift 2
game=$web/src/app/kudak-node
if [ ! -x "$game" ] || [ ! -f "$web/src/app/kudak_node.js" ]; then
  echo "skipped: no browser build at $web (scripts/web-deps, then cmake --preset web and cmake --build build/web)"
  exit 77
fi
scenarios=("$@")
if [ ${#scenarios[@]} -eq 0 ]; then
  for s in "$here"/../scenarios/*.scenario; do
    grep -q '^# needs: server' "$s" || scenarios+=("$s")
  done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for s in "${scenarios[@]}"; do
  name=$(basename "$s" .scenario)
  "$here/../scenarios/run" "$native" "$s" >"$work/$name.native" 2>"$work/$name.native.err"
  native_rc=$?
  KUDAK_GAME=$game "$here/../scenarios/run" "$native" "$s" >"$work/$name.web" 2>"$work/$name.web.err"
  web_rc=$?
  if [ "$native_rc" -ne "$web_rc" ] || ! diff -q "$work/$name.native" "$work/$name.web" >/dev/null; then
    echo "FAIL $name: native (exit $native_rc) and browser build (exit $web_rc) differ:"
    diff "$work/$name.native" "$work/$name.web" | head -20
    tail -5 "$work/$name.web.err"
    failed=1
  else
    echo "ok   $name ($(grep -c '^hash ' "$work/$name.web") hashes)"
  fi
done
exit $failed
