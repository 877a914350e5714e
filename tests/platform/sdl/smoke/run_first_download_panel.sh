#!/usr/bin/env bash
# kudak colour_check ASSETS SCRIPT WORKDIR: opens the download panel in a
# window with no pack server (nothing is fetched) and checks that its title
# stands on the panel in the first frame, not on the dimmed menu.
set -euo pipefail
kudak=$1 check=$2 assets=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work/data"
cd "$work"
# Port 1 on loopback: every web service is refused at once.
base="http://127.0.0.1:1"
printf '{"updateService": "%s", "timeService": "%s", "clipTimeUrl": "%s/cliptime.php", "scoreService": "%s", "packServer": "%s/packs", "probeUrl": "%s/probe"}\n' \
  "$base" "$base" "$base" "$base" "$base" "$base" >"$work/services.json"
SDL_AUDIODRIVER=dummy "$kudak" --seed 7 --assets "$assets" --data-dir "$work/data" --config "$work/services.json" \
  --size 1280x720 --script "$script"
# Left of the title, inside the panel: canvas x -420..-200, y 160..240,
# at 1280 x 720 pixels x 360..507, y 200..253 from the top.
"$check" opened.png 360 200 147 53 '#fff4dc' 24 0.9
