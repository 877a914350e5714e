#!/usr/bin/env bash
# One row of bench/run: installing a 20 MB pack from the local pack server
# through the engine (download streamed to a temporary file and renamed,
# then the pack opened and every hash checked) against `curl -o` of the
# same file from the same server, as the ratio of the median wall times of
# both, run alternately. Goal: 1.2 or less.
#   bench/pack_bench.sh BUILD_DIR   (a release build with KUDAK_BENCH)
set -euo pipefail
build=${1:-build/release}
runs=${PACK_BENCH_RUNS:-9}
source "$(dirname "$0")/local_server.sh"

# 20 MB of pack content: pictures and a sound (stored, as the pack writer
# stores media) and a scene.
mkdir -p "$work/src/scenes" "$work/src/pictures" "$work/src/voices" "$work/packs"
for i in $(seq -w 1 16); do head -c 1000000 /dev/urandom > "$work/src/pictures/p$i.png"; done
if command -v sox >/dev/null; then
  sox -n -r 22050 -b 16 -c 1 "$work/src/voices/tone.wav" synth 90 sine 440 vol 0.5
else
  head -c 4000000 /dev/urandom > "$work/src/voices/tone.wav"
fi
echo '{"objects": [{"name": "Bench"}]}' > "$work/src/scenes/Bench.scene"
"$build/tools/packtool/kudak-pack" build "$work/src" "$work/packs/bench.pack" --name bench
size=$(stat -c %s "$work/packs/bench.pack")

start_server "$build" --packs "$work/packs"
url="http://127.0.0.1:$server_port/packs/bench.pack"

engine=() curl=() download=() open=()
for i in $(seq 0 "$runs"); do
  rm -f "$work/engine.pack" "$work/curl.pack"
  # Both sides are timed from the request to the file in place (and, for
  # the engine, the pack opened and checked); neither counts starting its
  # process, which the game pays once, not per pack.
  curl_s=$(curl -s -f -o "$work/curl.pack" -w '%{time_total}' "$url")
  parts=$("$build/bench/pack_install" "$url" "$work/engine.pack")
  cmp -s "$work/curl.pack" "$work/engine.pack"
  [ "$i" -eq 0 ] && continue  # warm-up
  curl+=($(awk -v t="$curl_s" 'BEGIN {printf "%d", t * 1e6}'))
  engine+=($(awk -v d="${parts% *}" -v o="${parts#* }" 'BEGIN {printf "%d", (d + o) * 1000}'))
  download+=("${parts% *}") open+=("${parts#* }")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ce=$(median "${engine[@]}") cc=$(median "${curl[@]}")
cd_=$(median "${download[@]}") co=$(median "${open[@]}")
awk -v e="$ce" -v c="$cc" -v s="$size" -v n="$runs" -v d="$cd_" -v o="$co" 'BEGIN {
  printf "%-34s | %-52s | %s\n", sprintf("pack install, %.1f MB", s / 1e6),
    sprintf("engine %.1f ms, curl -o %.1f ms: ratio %.2f", e / 1000, c / 1000, e / c), "<= 1.2"
  printf "%-34s | %-52s |\n", "", sprintf("(median of %d; engine: download %.1f, open %.1f)", n, d, o) }'
