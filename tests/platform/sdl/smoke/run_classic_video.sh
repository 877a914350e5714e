#!/usr/bin/env bash
# kudak kudak-server screenshot_check BUILD_DIR SCRIPT WORKDIR: plays the
# classic intro video to its end in a window, with the clip time from a
# local back end, and checks that the clip's pictures covered the window.
set -euo pipefail
kudak=$1 server=$2 check=$3 build=$4 script=$5 work=$6
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$server" --port 0 --packs "$build/packs" --config "$build/config/server.json" >port 2>server.log &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q listening port && break; sleep 0.05; done
base="http://$(sed -n 's/listening on //p' port)"
[ "$base" != "http://" ] || { echo "the back end did not start"; cat server.log; exit 1; }
printf '{"updateService": "%s", "timeService": "%s", "clipTimeUrl": "%s/cliptime.php", "scoreService": "%s", "packServer": "%s/packs", "probeUrl": "%s/probe"}\n' \
  "$base" "$base" "$base" "$base" "$base" "$base" >services.json
SDL_AUDIODRIVER=dummy "$kudak" --seed 7 --assets "$build/assets" --data-dir "$work/data" --config services.json \
  --size 1280x720 --script "$script"
# The start-up's screen before Play, and the clip 2 s in: its pictures
# replace the whole window.
"$check" start.png video.png 0 0 1280 720
