#!/usr/bin/env bash
# kudak-server kudak edges_check ASSETS PACKS SERVER_CONFIG SCRIPT WORKDIR:
# plays the script in a 4:3 window against a local back end (the cards come
# in a pack) and checks that the menu, the cards table, the story and the
# islands map (and the classic hub) fill the window.
set -euo pipefail
server=$1 kudak=$2 edges=$3 assets=$4 packs=$5 config=$6 script=$7 work=$8
rm -rf "$work"
mkdir -p "$work/data"
cd "$work"
"$server" --port 0 --packs "$packs" --config "$config" >"$work/port" 2>"$work/server.log" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null' EXIT
for _ in $(seq 100); do grep -q listening "$work/port" && break; sleep 0.05; done
base="http://$(sed 's/listening on //' "$work/port")"
printf '{"updateService": "%s", "timeService": "%s", "clipTimeUrl": "%s/cliptime.php", "scoreService": "%s", "packServer": "%s/packs", "probeUrl": "%s/probe"}\n' \
  "$base" "$base" "$base" "$base" "$base" "$base" >"$work/services.json"
SDL_AUDIODRIVER=dummy "$kudak" --seed 7 --assets "$assets" --data-dir "$work/data" --config "$work/services.json" \
  --size 1024x768 --script "$script"
"$edges" menu.png cards.png story.png islands.png hub.png
