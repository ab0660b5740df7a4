// Pixel checks of the OpenGL sprite renderer, run under Xvfb by the render end-to-end test.
// Covered: pivots, scale then rotation, mirroring, clamped tint and alpha, blending, stretching,
// mask mode, culling and the number of draw calls.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/interface/draw.h"
#include "platform/interface/video.h"
#include "platform/sdl/sdl_internal.h"

namespace {

// Size of the display that is opened and read back; at() flips rows against kH.
constexpr int kW = 200, kH = 200;
// Failed checks are counted instead of stopping, so every check runs and main returns 1 if any
// failed.
int failures = 0;

using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
// Looked up in main once the display is open; at() calls it, so it must be set before the first
// check.
ReadPixels readPixels = nullptr;

struct Rgb { int r, g, b; };

// GL numbers rows from the bottom, so y is flipped: pixel (10,10) on screen is row 189 of 200.
Rgb at(int x, int y) {
    unsigned char p[4] = {};
    readPixels(x, kH - 1 - y, 1, 1, 0x1908 /*GL_RGBA*/, 0x1401 /*GL_UNSIGNED_BYTE*/, p);
    return {p[0], p[1], p[2]};
}

// The tolerance applies to each channel separately, which allows for rounding in blended results.
void expect(const char* what, int x, int y, Rgb want, int tolerance = 0) {
    const Rgb got = at(x, y);
    if (std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
        std::abs(got.b - want.b) > tolerance) {
        std::printf("FAIL %s: pixel (%d,%d) is (%d,%d,%d), expected (%d,%d,%d)\n", what, x, y, got.r, got.g, got.b,
                    want.r, want.g, want.b);
        ++failures;
    }
}

void expectEq(const char* what, int got, int want) {
    if (got != want) {
        std::printf("FAIL %s: %d, expected %d\n", what, got, want);
        ++failures;
    }
}

plat::Image picture(int w, int h, std::vector<uint8_t> rgba) {
    plat::Image img;
    img.path = "test";
    img.width = w;
    img.height = h;
    img.rgba = std::move(rgba);
    return img;
}

plat::Image solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> px;
    // The pixels are row-major, four bytes each in the order r, g, b, a.
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
    return picture(w, h, px);
}

// Tint, alpha and rotation/scale persist across draws, so this resets them to values that leave a
// picture unchanged.
void neutral() {
    plat::setColour(255, 255, 255);
    plat::setAlpha(1.0f);
    plat::setRotationScale(0.0f, 1.0f, 1.0f);
}

void render() {
    plat::sdl::rendererDraw(plat::drawList());
}

// The back buffer is cleared to black, which is why "nothing drawn" is expected to read (0,0,0).
void startFrame() {
    plat::clearBackBuffer();
    neutral();
}

}  // namespace

int main() {
    plat::setWindowTitle("Orvane render check");
    plat::selectDisplayDriver();
    plat::openDisplay({.width = kW, .height = kH});
    readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));

    // Opening leaves mask mode; with it, half-covered pixels are drawn opaque, the rest not at all.
    plat::Image edge = picture(2, 1, {255, 255, 255, 100, 255, 255, 255, 200});
    // A texel with alpha 100 is dropped and one with alpha 200 is drawn fully opaque, so the mask
    // cut-off lies between them.
    startFrame();
    plat::drawImage(&edge, 5, 5);
    render();
    expect("mask: alpha 100 left out", 5, 5, {0, 0, 0});
    expect("mask: alpha 200 drawn opaque", 6, 5, {255, 255, 255});

    plat::setBlendMode(plat::BlendMode::alpha);
    plat::Image red = solid(4, 4, 255, 0, 0);
    plat::Image white = solid(2, 2, 255, 255, 255);
    plat::Image halfWhite = solid(2, 2, 255, 255, 255, 128);
    plat::Image redBlue = picture(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    plat::Image green = solid(4, 4, 0, 255, 0);
    // With the pivot at (2,2), a draw at (30,30) covers pixels 28 to 31.
    green.pivotX = 2;
    green.pivotY = 2;

    startFrame();
    plat::drawImage(&red, 10, 10);
    plat::drawImage(&green, 30, 30);
    // The tint is clamped per channel: 300 becomes 255 and -5 becomes 0, giving (255,128,0).
    plat::setColour(300, 128, -5);
    plat::drawImage(&white, 40, 10);
    neutral();
    plat::setAlpha(0.5f);
    plat::drawImage(&white, 50, 10);
    plat::setAlpha(3.0f);
    plat::drawImage(&white, 60, 10);
    plat::setAlpha(-1.0f);
    plat::drawImage(&white, 70, 10);
    // The texel alpha 128/255 times 0.5 is about 0.25, so white over black reads about 64.
    plat::setAlpha(0.5f);
    plat::drawImage(&halfWhite, 80, 10);
    neutral();
    // A negative x scale mirrors the picture about the drawing point, so its texels land at 59 and
    // then 58.
    plat::setScale(-1.0f, 1.0f);
    plat::drawImage(&redBlue, 60, 60);
    plat::setRotationScale(90.0f, 1.0f, 1.0f);
    plat::drawImage(&redBlue, 80, 80);
    // At twice the size, each texel covers 2×2 pixels: red at 100–101 and blue at 102–103.
    plat::setRotationScale(0.0f, 2.0f, 2.0f);
    plat::drawImage(&redBlue, 100, 100);
    // Stretched draws ignore pivot, rotation and scale.
    plat::setRotationScale(45.0f, 3.0f, 3.0f);
    // The 4×4 picture fills 120..129, ignoring the 45° rotation, the ×3 scale and its pivot.
    plat::drawImageRect(&green, 120, 120, 10, 10);
    neutral();
    // This draw is culled, which leaves 11 quads: red, green, four whites, halfWhite, three
    // redBlue and the stretched draw.
    plat::drawImage(&red, -500, -500);  // wholly off the display
    render();

    expect("top-left at the drawing point", 10, 10, {255, 0, 0});
    expect("picture size", 13, 13, {255, 0, 0});
    expect("nothing past the picture", 14, 10, {0, 0, 0});
    expect("pivot placed at the point", 28, 28, {0, 255, 0});
    expect("pivot placed at the point", 31, 31, {0, 255, 0});
    expect("nothing before the pivot's reach", 27, 28, {0, 0, 0});
    expect("tint clamped to 0..255", 40, 10, {255, 128, 0});
    expect("alpha 0.5 over black", 50, 10, {128, 128, 128}, 2);
    expect("alpha 3 clamped to 1", 60, 10, {255, 255, 255});
    expect("alpha -1 clamped to 0", 70, 10, {0, 0, 0});
    expect("picture alpha times current alpha", 80, 10, {64, 64, 64}, 2);
    expect("mirrored: first pixel to the left", 59, 60, {255, 0, 0});
    expect("mirrored: second pixel further left", 58, 60, {0, 0, 255});
    expect("rotated 90 clockwise: first pixel", 79, 80, {255, 0, 0});
    expect("rotated 90 clockwise: second pixel below", 79, 81, {0, 0, 255});
    expect("doubled with hard edges", 101, 101, {255, 0, 0});
    expect("doubled with hard edges", 102, 101, {0, 0, 255});
    expect("stretched over its rectangle", 120, 120, {0, 255, 0});
    expect("stretched over its rectangle", 129, 129, {0, 255, 0});
    expect("stretched: nothing outside", 130, 129, {0, 0, 0});
    expectEq("quads sent (the off-display one left out)", plat::sdl::lastFrameStats().quads, 11);

    // Batching: atlas pictures in any order take one call; a picture too large for the atlas
    // gets its own texture, and each change of texture starts a new call.
    plat::Image wide = solid(1100, 2, 0, 0, 255);
    // Forty draws of three atlas pictures, alternating between them, must still be merged into one
    // draw call.
    startFrame();
    for (int i = 0; i < 20; ++i) {
        plat::drawImage(i % 2 ? &red : &green, 10.0f + i, 150);
        plat::drawImage(&white, 10.0f + i, 160);
    }
    render();
    expectEq("atlas pictures in one call", plat::sdl::lastFrameStats().drawCalls, 1);
    startFrame();
    plat::drawImage(&red, 10, 170);
    // The wide picture uses its own texture, which splits the frame into three calls: red, wide,
    // then green with white.
    plat::drawImage(&wide, 0, 180);
    plat::drawImage(&green, 50, 170);
    plat::drawImage(&white, 60, 170);
    render();
    expectEq("atlas, own texture, atlas", plat::sdl::lastFrameStats().drawCalls, 3);
    expect("large picture drawn", 5, 180, {0, 0, 255});
    expect("atlas picture after it drawn", 10, 170, {255, 0, 0});

    if (failures == 0) std::printf("all render checks passed\n");
    return failures == 0 ? 0 : 1;
}
