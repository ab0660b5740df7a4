#!/usr/bin/env bash
# Installs the Debian packages Orvane needs and builds it into build/ (programs and data in build/out/).
#   bash scripts/setup.sh        everything: the programs, tests, benchmarks, and what the fuzzers
#                                and end-to-end tests use (clang, Xvfb, xdotool, ImageMagick)
#   bash scripts/setup.sh play   only the three programs and their data, and only their packages
# BUILD_DIR, BUILD_TYPE and CMAKE_ARGS adjust the build; SETUP_BUILD=0 installs and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}

# The programs link the script engine, so Lua is among them; vorbisenc (libvorbis-dev) is for
# the data generator's music; Xlib, for the end of a lost display server's connection.
PLAY_PACKAGES=(g++ cmake make pkg-config
               libsdl2-dev libx11-dev libpng-dev zlib1g-dev libvorbis-dev libogg-dev liblua5.1-0-dev
               libgl-dev libgl1-mesa-dri)
TEST_PACKAGES=(clang libclang-rt-14-dev
               libgtest-dev libbenchmark-dev valgrind
               libx11-dev xvfb xdotool x11-utils imagemagick)

case $what in
    play) PACKAGES=("${PLAY_PACKAGES[@]}") ;;
    all) PACKAGES=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
    *) echo "usage: $0 [play|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
[ "${SETUP_BUILD:-1}" = 0 ] && exit 0

BUILD_DIR=${BUILD_DIR:-build}
if [ "$what" = play ]; then
    # The headless twin, tests and benchmarks stay out; the programs pull in their data.
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
        -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF ${CMAKE_ARGS:-}
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target orvane_800x600 orvane_1024x768 orvane_desktop
else
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
        -DORVANE_TESTS=ON -DORVANE_BENCH=ON ${CMAKE_ARGS:-}
    cmake --build "$BUILD_DIR" -j"$(nproc)"
fi
