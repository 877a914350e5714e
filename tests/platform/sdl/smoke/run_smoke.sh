#!/usr/bin/env bash
# kudak screenshot_check ASSETS SCRIPT WORKDIR: plays the script in a window
# and checks what the two screenshots show.
set -euo pipefail
kudak=$1 check=$2 assets=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# SDL's silent audio driver: the mixer runs, and no sound card is needed.
SDL_AUDIODRIVER=dummy "$kudak" --assets "$assets" --data-dir "$work/data" --size 1280x720 --script "$script"
# The play button: canvas point (0, -300), 520 x 180 canvas units, at
# 1280 x 720 is 347 x 120 pixels centred on (640, 560) from the top.
"$check" before.png after.png 465 498 350 124
