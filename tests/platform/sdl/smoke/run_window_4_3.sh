#!/usr/bin/env bash
# kudak-server kudak edges_check contrast_check ASSETS PACKS SERVER_CONFIG
# SCRIPT WORKDIR: plays the script in a 4:3 window against a local back end
# (the stall and the cards come in packs) and checks that the menu, the
# cards table, the story and the islands map (and the classic hub) fill the
# window, and that the stall's coin count reads on its ground.
set -euo pipefail
server=$1 kudak=$2 edges=$3 contrast=$4 assets=$5 packs=$6 config=$7 script=$8 work=$9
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
# The board's coin count: canvas (70, 470), 200 x 110, at 1024 x 768
# pixels x 496..602, y 104..162 from the top, brown (#7a4b00) digits.
"$contrast" stall.png 496 104 106 58 '#7a4b00' 3 0.9
