// Opaque bounds of a picture, worked out once when the renderer takes it in.
#include "platform/common/opaque_bounds.h"

#include <algorithm>
#include <cstddef>

namespace plat {

// The rectangle is found in one pass over the alpha bytes: each texel with alpha above 0 widens
// the bounds.
PixelRect opaqueBounds(const uint8_t* rgba, int32_t w, int32_t h, int32_t margin) {
    // The bounds start inverted so that the first covered texel sets all four. With no covered
    // texel, x1 stays 0 and x0 stays w.
    int32_t x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int32_t x = 0; x < w; ++x) {
            if (row[static_cast<size_t>(x) * 4 + 3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    if (x1 <= x0) return PixelRect{};
    // Example: alpha only in columns 3 to 5 of a 10-wide picture, margin 1, gives x0 = 2 and x1 =
    // 7. A covered column 0 would clamp x0 to 0.
    return PixelRect{std::max(0, x0 - margin), std::max(0, y0 - margin), std::min(w, x1 + margin),
                     std::min(h, y1 + margin)};
}

}  // namespace plat
