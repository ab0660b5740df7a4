#!/usr/bin/env bash
# Builds Orvane in Release and runs every benchmark with one command: the game logic on the headless
# platform, real frames under an Xvfb server of its own, then the programs started fresh as a player
# runs them (bench/player_runs.sh), and prints the figures the goals name.
# Usage: bench/run_benchmarks.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Worst]
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-release}
JOBS=${JOBS:-$(nproc)}
REPETITIONS=${REPETITIONS:-5}

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target logic_bench render_bench orvane_data
OUT="$BUILD_DIR/out"

WORK=$(mktemp -d)
XVFB_PID=""
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Each benchmark's own repetition count wins over this one; the rest get it.
FLAGS=(--benchmark_repetitions="$REPETITIONS" --benchmark_report_aggregates_only=true "$@")
export ORVANE_LATE_STATE="$WORK/late_game.state"

echo "== Game logic on the headless platform (logic_bench)"
"$OUT/logic_bench" "${FLAGS[@]}" | tee "$WORK/logic.txt"

# A screen 2048 wide holds our 1024x768 window and SDL2's baseline window side by side.
: >"$WORK/display"
Xvfb -displayfd 3 -screen 0 2048x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 200); do
    n=$(head -1 "$WORK/display")
    [ -n "$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
done
[ -n "${n:-}" ] || { echo "run_benchmarks: Xvfb did not start: $(cat "$WORK/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy

echo
echo "== Real frames in a 1024x768 window (render_bench)"
"$OUT/render_bench" "${FLAGS[@]}" | tee "$WORK/render.txt"

# The median line of a benchmark: its time in ms (column 2, unit in column 3), or one of its counters.
median_ms() {
    awk -v pat="$1" '$1 ~ pat && $1 ~ /_median$/ {
        v = $2; u = $3
        if (u == "us") v /= 1000; else if (u == "ns") v /= 1e6; else if (u == "s") v *= 1000
        printf "%.3f", v; exit }' "$2"
}
counter() {
    awk -v pat="$1" -v key="$2" -v agg="$3" '$1 ~ pat && $1 ~ ("_" agg "$") {
        for (i = 1; i <= NF; i++) if (index($i, key "=") == 1) { print substr($i, length(key) + 2); exit } }' "$4"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }

L="$WORK/logic.txt"
R="$WORK/render.txt"
worst=$(median_ms '^BM_WorstFrameUnpaced' "$R")
sdl=$(counter '^BM_OursAgainstSdl/late:0/cut:0' sdl_ms median "$R")
echo
echo "== Summary (medians; spreads are in the _stddev and _cv lines above)"
echo "1. worst frame logic, headless:              $(median_ms '^BM_WorstFrameLogic' "$L") ms   (goal <= 0.5)"
echo "2. worst frame in the real window:           $worst ms, GL draw calls $(counter '^BM_WorstFrameUnpaced' draw_calls median "$R")   (goal <= 4 calls)"
echo "3. same list through SDL2's renderer:        $sdl ms"
echo "   whole frame (2) / SDL2 (3), separate runs: $(ratio "$worst" "$sdl")   (goal <= 0.85; the machine's load drifts between them)"
echo "   whole frame / SDL2, frame by frame:       $(counter '^BM_WholeWorstFrameAgainstSdl' ratio median "$R") (stddev $(counter '^BM_WholeWorstFrameAgainstSdl' ratio stddev "$R")): ours $(counter '^BM_WholeWorstFrameAgainstSdl' ours_ms median "$R") ms, SDL2 $(counter '^BM_WholeWorstFrameAgainstSdl' sdl_ms median "$R") ms   (goal <= 0.85)"
echo "   drawing alone, frame by frame, ours/SDL2: $(counter '^BM_OursAgainstSdl/late:0/cut:0' ratio median "$R") (stddev $(counter '^BM_OursAgainstSdl/late:0/cut:0' ratio stddev "$R"))"
echo "4. late-game frame (stage 5 begins):         $(median_ms '^BM_LateGameFrameUnpaced' "$R") ms   (goal < 16.7)"
echo "   where the worst frame's drawing goes:     all $(median_ms '^BM_OursProbe/late:0/probe:0' "$R") ms, no fill $(median_ms '^BM_OursProbe/late:0/probe:1' "$R") ms, CPU vertex work $(median_ms '^BM_OursProbe/late:0/probe:2' "$R") ms"

# The programs as a player runs them: fresh starts, each under a server of its own.
echo
BUILD_DIR="$BUILD_DIR" bash bench/player_runs.sh
