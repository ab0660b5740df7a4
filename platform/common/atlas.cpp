// Shelf packing of atlas pages and the padded copy of each picture.
#include "platform/common/atlas.h"

#include <algorithm>

namespace plat {

// The one constructor; a page can be wider than it is tall, and placement checks the two bounds
// separately.
AtlasPacker::AtlasPacker(int32_t width, int32_t height, int32_t padding)
    : width_(width), height_(height), pad_(padding) {}

bool AtlasPacker::place(int32_t w, int32_t h, int32_t& x, int32_t& y) {
    // Each block is the picture plus its border on both sides; with a padding of 2, a 30 x 20
    // picture takes a 34 x 24 block.
    const int32_t bw = w + 2 * pad_;
    const int32_t bh = h + 2 * pad_;
    // Pictures with no pixels, and blocks wider or taller than the page, are refused before any
    // shelf state changes.
    if (w <= 0 || h <= 0 || bw > width_ || bh > height_) return false;
    // A block that does not fit the rest of the shelf opens a new shelf just below the tallest
    // block placed on the current one.
    if (cursorX_ + bw > width_) {  // next shelf
        shelfY_ += shelfH_;
        shelfH_ = 0;
        cursorX_ = 0;
    }
    if (shelfY_ + bh > height_) return false;
    // The returned corner skips the border, so the picture's first pixel sits `pad` pixels in from
    // the block's corner.
    x = cursorX_ + pad_;
    y = shelfY_ + pad_;
    cursorX_ += bw;
    shelfH_ = std::max(shelfH_, bh);
    return true;
}

void paddedBlock(const uint8_t* rgba, int32_t w, int32_t h, int32_t pad, std::vector<uint8_t>& out) {
    const int32_t bw = w + 2 * pad;
    const int32_t bh = h + 2 * pad;
    out.resize(static_cast<size_t>(bw) * bh * 4);
    for (int32_t by = 0; by < bh; ++by) {
        // Both w and h must be at least 1, or std::clamp gets a higher bound below its lower one;
        // with pad 2 and w 4, columns 0 and 1 read pixel 0 and columns 6 and 7 read pixel 3.
        const int32_t sy = std::clamp(by - pad, 0, h - 1);
        const bool rowInside = by >= pad && by < pad + h;
        for (int32_t bx = 0; bx < bw; ++bx) {
            const int32_t sx = std::clamp(bx - pad, 0, w - 1);
            const uint8_t* s = rgba + (static_cast<size_t>(sy) * w + sx) * 4;
            uint8_t* d = out.data() + (static_cast<size_t>(by) * bw + bx) * 4;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // Only the picture's own area keeps its alpha; the border takes the colour of the
            // nearest edge pixel but stays fully transparent.
            d[3] = rowInside && bx >= pad && bx < pad + w ? s[3] : 0;
        }
    }
}

}  // namespace plat
