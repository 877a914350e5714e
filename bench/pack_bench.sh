#!/usr/bin/env bash
# One row of bench/run: installing a 20 MB pack from the local pack server
# through the engine (download streamed to a temporary file and renamed,
# then the pack opened and every hash checked) against `curl -o` of the
# same file from the same server, as the ratio of the median wall times of
# both programs, run alternately. Goal: 1.2 or less.
#   bench/pack_bench.sh BUILD_DIR   (a release build with KUDAK_BENCH)
set -euo pipefail
build=${1:-build/release}
runs=${PACK_BENCH_RUNS:-9}
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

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

"$build/server/kudak-server" --port 0 --packs "$work/packs" >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/port" && break; sleep 0.05; done
url="http://$(sed 's/listening on //' "$work/port")/packs/bench.pack"

now() { date +%s%N; }
engine=() curl=() download=() open=()
for i in $(seq 0 "$runs"); do
  rm -f "$work/engine.pack" "$work/curl.pack"
  t0=$(now); curl -s -f -o "$work/curl.pack" "$url"; t1=$(now)
  parts=$("$build/bench/pack_install" "$url" "$work/engine.pack"); t2=$(now)
  cmp -s "$work/curl.pack" "$work/engine.pack"
  [ "$i" -eq 0 ] && continue  # warm-up
  curl+=($(( (t1 - t0) / 1000 )))
  engine+=($(( (t2 - t1) / 1000 )))
  download+=("${parts% *}") open+=("${parts#* }")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ce=$(median "${engine[@]}") cc=$(median "${curl[@]}")
cd_=$(median "${download[@]}") co=$(median "${open[@]}")
awk -v e="$ce" -v c="$cc" -v s="$size" -v n="$runs" -v d="$cd_" -v o="$co" 'BEGIN {
  printf "%-34s | %-52s | %s\n", sprintf("pack install, %.1f MB", s / 1e6),
    sprintf("engine %.1f ms, curl -o %.1f ms: ratio %.2f", e / 1000, c / 1000, e / c), "<= 1.2"
  printf "%-34s | %-52s |\n", "", sprintf("(median of %d; engine: download %.1f, open %.1f)", n, d, o) }'
