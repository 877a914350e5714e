#!/usr/bin/env bash
# kudak dimmed_check colour_check ASSETS SCRIPT WORKDIR: plays the Animals
# game to a finished cat in a window, opens the pause panel, and checks
# that the board beside the panel shows under its dim (#00000088) and that
# the panel's plate is opaque over the cat.
set -euo pipefail
kudak=$1 check=$2 colour=$3 assets=$4 script=$5 work=$6
rm -rf "$work"
mkdir -p "$work"
cd "$work"
SDL_AUDIODRIVER=dummy "$kudak" --seed 7 --assets "$assets" --data-dir "$work/data" --size 1280x720 --script "$script"
# At 1280 x 720 the plate fills about x 390..890 and y 167..553, over the
# cat in the middle of the board; its pause sign and buttons stand in the
# middle column and the lower half.
"$check" done.png paused.png 20 200 300 320 0.5333 0.5
"$colour" paused.png 410 190 170 150 '#fff6e4' 30 0.9
