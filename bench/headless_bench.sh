#!/usr/bin/env bash
# Rows for bench/run: each game's scenario played by the headless game (see
# headless_bench.cpp) against a local back end serving the build's packs,
# as the scenario suite plays it: simulated time over wall time, the
# median of ROUNDS (default 3) runs, the games interleaved. Goal: 1000
# times real time or more.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake --build "$build" --target headless_bench kudak-server >/dev/null
source bench/local_server.sh
start_server "$build" --packs "$build/packs" --config "$build/config/server.json"
address="http://127.0.0.1:$server_port"
printf '{"updateService": "%s", "timeService": "%s", "clipTimeUrl": "%s/cliptime.php", "scoreService": "%s", "packServer": "%s/packs", "probeUrl": "%s/probe"}\n' \
  "$address" "$address" "$address" "$address" "$address" "$address" >"$work/services.json"
games=(alphabet_all animals_all classic_all clocks_all colors_all fruit_buyers_all numbers_balloons numbers_bubbles
       numbers_cards shapes_all star_all)
declare -A rows
for _ in $(seq "${ROUNDS:-3}"); do
  for game in "${games[@]}"; do
    scenario=tests/scenarios/$game.scenario
    config=()
    grep -q '^# needs: server' "$scenario" && config=(--config "$work/services.json")
    rows[$game]+="$("$build/bench/headless_bench" --assets "$build/assets" "${config[@]}" --script "$scenario" \
                     --name "${game%_all}")"$'\n'
  done
done
# The row of the median speed of each game's runs.
for game in "${games[@]}"; do
  printf '%s' "${rows[$game]}" | awk 'NF { for (i = 1; i <= NF; i++) if ($i == "x") { print $(i - 1) "\t" $0; break } }' |
    sort -g | awk '{ row[NR] = $0 } END { r = row[int((NR + 1) / 2)]; sub(/^[^\t]*\t/, "", r); print r }'
done
