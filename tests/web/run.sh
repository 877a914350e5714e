#!/usr/bin/env bash
# Runs one of the browser build's tests in headless Chromium (SCRIPT, a
# .mjs beside this file); exits 77 (skipped) when the browser build,
# Chromium or playwright-core (npm ci in tests/web) is not there.
# usage: run.sh SCRIPT NATIVE_BUILD WEB_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script=$1 native=$(cd "$2" && pwd) web=$(cd "$3" 2>/dev/null && pwd || echo "$3")
source "$here/needs.sh"
mkdir -p "$native/web-screenshots"
node "$here/$script" "$native" "$web"
