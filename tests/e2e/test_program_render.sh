# The real renderer, checked pixel by pixel through a small program built against the platform library.
source "$(dirname "$0")/lib.sh"
BUILD_DIR=$(cd "$OUT_DIR/.." && pwd)
ROOT=$(cd "$E2E_DIR/../.." && pwd)
libs=("$BUILD_DIR/platform/liborvane_platform_sdl.a" "$BUILD_DIR/platform/liborvane_platform_common.a")
for lib in "${libs[@]}"; do [ -f "$lib" ] || skip "no $lib"; done
flags=(-std=c++20 -O1 -flto=auto)
grep -q '^ORVANE_SANITIZE:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null && flags+=(-fsanitize=address,undefined)
g++ "${flags[@]}" -I"$ROOT" "$E2E_DIR/render_check.cpp" "${libs[@]}" \
    $(pkg-config --cflags --libs sdl2 x11 libpng vorbisfile ogg) -lpthread -o "$WORK/render_check" ||
    fail "cannot build the render check"
start_xvfb 640x480
SDL_AUDIODRIVER=dummy "$WORK/render_check" || fail "render checks failed"
ok "renderer: placement, transforms, blending, clamping, stretching, mask, culling, batching"
