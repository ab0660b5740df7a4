#!/usr/bin/env bash
# The game as a player runs it: each windowed program started fresh under an Xvfb of its own, every presented frame timed from outside.
# Usage: bench/player_runs.sh [frames] [startup] [long [MINUTES]]
#   frames   each of orvane_800x600 and orvane_1024x768 started STARTS times (10), each start under
#            a fresh Xvfb with the pointer moved once into the upper middle; per start the frames,
#            median, 95th percentile and longest frame and the minor page faults per frame over
#            STEADY_SECONDS (10) that follow a 2 s warm-up from the game's first frame
#   startup  process start to the game's first frame (its third present: opening the display
#            presents twice) of orvane_800x600, against a minimal SDL2 program's start to its
#            first present; STARTUP_RUNS (10) of each, alternating, each under a fresh Xvfb
#   long     one start of LONG_PROGRAM (orvane_1024x768) played for MINUTES (25), the pointer
#            sweeping the upper middle and the button held at times; figures per 2-minute window
# With no section named: frames, then startup. BUILD_DIR (build) is the tree whose out/ is run.
# Frames are timed by bench/swap_timer.c, preloaded into the program; audio goes to SDL's dummy driver.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
STARTS=${STARTS:-10}
STEADY_SECONDS=${STEADY_SECONDS:-10}
STARTUP_RUNS=${STARTUP_RUNS:-10}
LONG_PROGRAM=${LONG_PROGRAM:-orvane_1024x768}
WARMUP_SECONDS=2 # frame_report skips the same

sections=()
long_minutes=25
while [ $# -gt 0 ]; do
    case "$1" in
        frames | startup) sections+=("$1") ;;
        long)
            sections+=(long)
            if [[ "${2:-}" =~ ^[0-9]+$ ]]; then
                long_minutes=$2
                shift
            fi
            ;;
        *)
            echo "usage: bench/player_runs.sh [frames] [startup] [long [MINUTES]]" >&2
            exit 2
            ;;
    esac
    shift
done
[ ${#sections[@]} -gt 0 ] || sections=(frames startup)

[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S . -B "$BUILD_DIR" >/dev/null
if grep -q '^ORVANE_BENCH:BOOL=OFF' "$BUILD_DIR/CMakeCache.txt"; then
    echo "player_runs: $BUILD_DIR was configured without the benchmarks (scripts/play.sh builds it so);" \
        "run scripts/test.sh first, or name another tree with BUILD_DIR" >&2
    exit 2
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target orvane_800x600 orvane_1024x768 orvane_data \
    swap_timer startup_timer frame_report min_sdl_present >/dev/null
OUT=$(cd "$BUILD_DIR/out" && pwd)
TOOLS=$(cd "$BUILD_DIR/bench" && pwd)
SHIM="$TOOLS/swap_timer.so"
export SDL_AUDIODRIVER=dummy

WORK=$(mktemp -d /tmp/orvane_player.XXXXXX)
XVFB_PID=""
PROG_PID=""
DRIVER_PID=""
stop_pid() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    stop_pid "$DRIVER_PID"
    [ -n "$PROG_PID" ] && kill -9 "$PROG_PID" 2>/dev/null
    stop_pid "$PROG_PID"
    stop_pid "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT

# A fresh server for every start, on a display number it picks itself; ready once it names it.
start_xvfb() {
    local numfile="$WORK/display" i
    : >"$numfile"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numfile" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for i in $(seq 1 400); do
        [ -s "$numfile" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.025
    done
    [ -s "$numfile" ] || { echo "player_runs: Xvfb did not start: $(cat "$WORK/xvfb.log")" >&2; exit 1; }
    export DISPLAY=":$(head -1 "$numfile")"
}
stop_xvfb() {
    stop_pid "$XVFB_PID"
    XVFB_PID=""
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# play PROGRAM LOG SECONDS [DRIVER]: one fresh start, timed into LOG until SECONDS after the
# warm-up. The pointer goes to the upper middle once the game's first frame is up; DRIVER, when
# given, then runs in the background with the window's id, width and height. Q ends the game.
play() {
    local prog=$1 log=$2 seconds=$3 driver=${4:-} i geometry
    start_xvfb
    : >"$log"
    LD_PRELOAD="$SHIM" SWAPTIME_FD=3 "$OUT/$prog" 3>"$log" >/dev/null 2>"$WORK/stderr" &
    PROG_PID=$!
    for i in $(seq 1 1500); do
        [ "$(wc -l <"$log")" -ge 3 ] && break
        kill -0 "$PROG_PID" 2>/dev/null || break
        sleep 0.02
    done
    [ "$(wc -l <"$log")" -ge 3 ] ||
        { echo "player_runs: $prog presented no game frame: $(cat "$WORK/stderr")" >&2; exit 1; }
    local win
    win=$(xdotool search --onlyvisible --name '^Orvane$' | head -1)
    geometry=$(xdotool getwindowgeometry --shell "$win")
    local WIDTH HEIGHT
    WIDTH=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    HEIGHT=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT / 4))
    if [ -n "$driver" ]; then
        "$driver" "$win" "$WIDTH" "$HEIGHT" &
        DRIVER_PID=$!
    fi
    sleep "$(awk -v s="$seconds" -v w="$WARMUP_SECONDS" 'BEGIN { print s + w + 0.3 }')"
    stop_pid "$DRIVER_PID"
    DRIVER_PID=""
    xdotool mouseup 1 keydown q
    for i in $(seq 1 200); do
        kill -0 "$PROG_PID" 2>/dev/null || break
        sleep 0.05
    done
    xdotool keyup q
    kill -9 "$PROG_PID" 2>/dev/null || true
    wait "$PROG_PID" 2>/dev/null || true
    PROG_PID=""
    stop_xvfb
}

HEADER=$(printf "%-12s %7s %9s %9s %10s %12s" start frames median_ms p95_ms longest_ms faults/frame)

frames_section() {
    local prog s log row
    echo
    echo "== Fresh starts, as a player runs them: frames in the ${STEADY_SECONDS} s after a ${WARMUP_SECONDS} s warm-up from the first game frame"
    for prog in orvane_800x600 orvane_1024x768; do
        echo
        echo "$prog, $STARTS starts"
        echo "$HEADER"
        : >"$WORK/rows"
        for s in $(seq 1 "$STARTS"); do
            log="$WORK/$prog.$s.log"
            play "$prog" "$log" "$STEADY_SECONDS"
            row=$("$TOOLS/frame_report" steady "$log" "$STEADY_SECONDS")
            row=${row:12} # frame_report leaves the label column blank
            printf "%-12s%s\n" "$s" "$row"
            echo "$row" >>"$WORK/rows"
        done
        awk -v n="$STARTS" '$2 <= 16.8 && $3 < 20 && $5 == 0 { k++ }
            END { printf "starts at 60 frames a second (median <= 16.8 ms, p95 < 20 ms, 0 faults/frame): %d of %d\n", k, n }' \
            "$WORK/rows"
    done
}

startup_section() {
    local i t
    echo
    echo "== Start-up: process start to the first game frame (orvane_800x600, 3rd present) and to the first present"
    echo "   of a minimal SDL2 program (800x600, OpenGL 3.3 core, one clear); $STARTUP_RUNS runs of each, alternating"
    : >"$WORK/game.ms"
    : >"$WORK/minimal.ms"
    for i in $(seq 1 "$STARTUP_RUNS"); do
        start_xvfb
        "$TOOLS/startup_timer" "$SHIM" 3 "$OUT/orvane_800x600" >>"$WORK/game.ms"
        stop_xvfb
        start_xvfb
        "$TOOLS/startup_timer" "$SHIM" 1 "$TOOLS/min_sdl_present" >>"$WORK/minimal.ms"
        stop_xvfb
    done
    local game minimal
    game=$(median <"$WORK/game.ms")
    minimal=$(median <"$WORK/minimal.ms")
    for t in game minimal; do
        printf "%-8s median %7.1f ms   min %7.1f   max %7.1f   (runs: %s)\n" "$t" "$(median <"$WORK/$t.ms")" \
            "$(sort -n "$WORK/$t.ms" | head -1)" "$(sort -n "$WORK/$t.ms" | tail -1)" "$(paste -sd' ' "$WORK/$t.ms")"
    done
    awk -v g="$game" -v m="$minimal" 'BEGIN { printf "ratio of medians, game / minimal: %.2f\n", g / m }'
}

# Sweeps the pointer over the upper middle in 60 s chains of xdotool moves, 20 a second, and
# holds the button 8 s of every minute.
sweep() {
    local win=$1 w=$2 h=$3 minute=0 chain=""
    trap 'kill $chain 2>/dev/null; exit 0' TERM
    while true; do
        # shellcheck disable=SC2046
        xdotool $(awk -v win="$win" -v w="$w" -v h="$h" -v m="$minute" 'BEGIN {
            for (k = 0; k < 1200; k++) {
                t = m * 60 + k * 0.05
                if (k == 400) printf "mousedown 1 "
                if (k == 560) printf "mouseup 1 "
                printf "mousemove --window %s %d %d sleep 0.05 ", win,
                    w / 2 + 0.3 * w * sin(6.2832 * t / 7), h / 4 + 0.08 * h * sin(6.2832 * t / 3.1)
            } }') >/dev/null 2>&1 &
        chain=$!
        wait "$chain" || true
        minute=$((minute + 1))
    done
}

long_section() {
    local log="$WORK/long.log"
    echo
    echo "== One long game: $LONG_PROGRAM for $long_minutes minutes, pointer sweeping the upper middle, button held at times"
    echo "   (figures per 2-minute window after a ${WARMUP_SECONDS} s warm-up from the first game frame)"
    play "$LONG_PROGRAM" "$log" $((long_minutes * 60 - WARMUP_SECONDS)) sweep
    printf "%-12s %7s %9s %9s %10s %12s\n" window frames median_ms p95_ms longest_ms faults/frame
    "$TOOLS/frame_report" windows "$log" 120
}

# Other work on the machine slows software OpenGL; say how busy it was.
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for section in "${sections[@]}"; do
    "${section}_section"
done
