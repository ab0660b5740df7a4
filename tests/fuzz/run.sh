#!/bin/bash
# Builds and runs every fuzz target for a bounded time each: the PNG and Ogg Vorbis loaders, and the script engine.
# Usage: tests/fuzz/run.sh [SECONDS_EACH=60] [OUT_DIR=build-fuzz]
# FUZZ_STEP=build only builds the targets and seeds; FUZZ_STEP=run only runs what a build step left
# (CI builds while the machine is busy and fuzzes while it mostly waits).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
out=${2:-$root/build-fuzz}
step=${FUZZ_STEP:-all}
mkdir -p "$out/seeds/png" "$out/seeds/ogg" "$out/png_corpus" "$out/ogg_corpus"

if [ "$step" != run ]; then
    flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")

    # Seeds are made fresh each run from the loaders' own libraries.
    clang++ -std=c++20 -O1 -I"$root" "$here/make_seeds.cpp" $(pkg-config --cflags --libs libpng vorbisenc vorbis ogg) -logg -o "$out/make_seeds"
    "$out/make_seeds" "$out/seeds/png" "$out/seeds/ogg"

    clang++ "${flags[@]}" $(pkg-config --cflags libpng) "$here/fuzz_png.cpp" "$root/platform/common/png_decode.cpp" "$root/platform/common/file_read.cpp" \
        $(pkg-config --libs libpng) -o "$out/fuzz_png"
    clang++ "${flags[@]}" $(pkg-config --cflags vorbisfile) "$here/fuzz_ogg.cpp" "$root/platform/common/ogg_decode.cpp" "$root/platform/common/file_read.cpp" \
        $(pkg-config --libs vorbisfile ogg) -o "$out/fuzz_ogg"
fi

if [ "$step" != build ]; then
    cd "$out"
    for target in png ogg; do
        echo "--- fuzz_$target for ${seconds}s"
        ./fuzz_$target -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            "$out/${target}_corpus" "$out/seeds/$target"
    done
    echo "--- fuzz_script_engine for ${seconds}s"
fi
bash "$here/run_script_fuzz.sh" "$seconds" "$out"
