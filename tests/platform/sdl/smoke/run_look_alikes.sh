#!/usr/bin/env bash
# kudak ASSETS SCENE SCRIPT WORKDIR: shows the goods a child could take for
# each other side by side in their baskets, at 1280 x 720 and from the built
# pictures, and leaves the screenshot look_alikes.png in WORKDIR. Whether
# each can be told from the others is for the eye; this only makes sure the
# picture is there.
set -euo pipefail
kudak=$1 assets=$2 scene=$3 script=$4 work=$5
rm -rf "$work"
mkdir -p "$work/assets/scenes"
ln -s "$assets/pictures" "$work/assets/pictures"
cp "$scene" "$work/assets/scenes/"
cd "$work"
SDL_AUDIODRIVER=dummy "$kudak" --assets "$work/assets" --data-dir "$work/data" --size 1280x720 \
  --scene "$(basename "$scene" .scene)" --script "$script"
test -s look_alikes.png
echo "look at $work/look_alikes.png"
