// The part of a picture that can show: its texels with any coverage, plus the reach of filtering.
#pragma once
#include <cstdint>

namespace plat {

// A rectangle in a picture's own pixels: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The smallest rectangle holding every texel whose alpha is above 0, grown by
// `margin` texels on each side and kept inside the picture. Linear filtering
// reads at most one texel beyond a sample point, so with a margin of 1 a quad cut
// to this rectangle covers every screen pixel that could get any colour from the
// picture, and the pixels it leaves out would only have been blended with alpha 0.
// A wholly transparent picture gives an empty rectangle.
PixelRect opaqueBounds(const uint8_t* rgba, int32_t w, int32_t h, int32_t margin);

}  // namespace plat
