# Measures the time from a program's start to its first presented frame, with the real data set.
# Usage: bash measure_startup.sh OUT_DIR [PROGRAM] [RUNS]. Not a test: it prints figures.
source "$(dirname "$0")/lib.sh"
require_data
prog=${2:-orvane_800x600}
runs=${3:-9}
require_program "$prog"
start_xvfb 1280x1024
export SDL_AUDIODRIVER=dummy
for i in $(seq 1 "$runs"); do
    helper startup "$OUT_DIR/$prog"
done | tee "$WORK/times"
sort -n -k4 "$WORK/times" | awk '{a[NR]=$4; m[NR]=$2} END {
    printf "first frame: median %.1f ms, min %.1f, max %.1f over %d runs\n", a[int((NR+1)/2)], a[1], a[NR], NR }'
