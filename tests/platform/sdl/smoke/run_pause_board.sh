#!/usr/bin/env bash
# kudak dimmed_check ASSETS SCRIPT WORKDIR: plays the Animals game to a
# finished cat in a window, opens the pause panel, and checks that the cat
# still shows under the panel's dim (#00000088).
set -euo pipefail
kudak=$1 check=$2 assets=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
cd "$work"
SDL_AUDIODRIVER=dummy "$kudak" --seed 7 --assets "$assets" --data-dir "$work/data" --size 1280x720 --script "$script"
# The assembled animal sits in the middle of the board: at 1280 x 720 the
# cat fills about x 460..820 and y 200..520 from the top.
"$check" done.png paused.png 460 200 360 320 0.5333 0.5
