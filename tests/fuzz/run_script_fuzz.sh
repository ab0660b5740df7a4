#!/bin/bash
# Builds the script engine's fuzz target with clang (libFuzzer, ASan, UBSan) and runs it for a bounded time.
# Usage: tests/fuzz/run_script_fuzz.sh [SECONDS] [OUT_DIR]   (defaults: 60 and build-fuzz in the repo root)
# FUZZ_STEP=build or run does only that half, as in run.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
out=${2:-$root/build-fuzz}
step=${FUZZ_STEP:-all}
mkdir -p "$out/script_corpus"

if [ "$step" != run ]; then
    clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root" $(pkg-config --cflags lua5.1) \
        "$here/fuzz_script_engine.cpp" "$root/scriptengine/ScriptEngine.cpp" \
        $(pkg-config --libs lua5.1) -o "$out/fuzz_script_engine"
fi
[ "$step" = build ] && exit 0

# New findings go to the work corpus; the seeds in the repository stay as they are.
cd "$out"
exec ./fuzz_script_engine -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
    -dict="$here/script_engine.dict" -print_final_stats=1 \
    "$out/script_corpus" "$here/corpus/script_engine"
