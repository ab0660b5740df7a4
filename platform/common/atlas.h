// Packing pictures into atlas pages, with a padded border so filtering at an edge never reaches a neighbour.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// Shelf packer over one page, square unless given a height. Each placed picture takes
// its size plus `padding` pixels on every side.
class AtlasPacker {
public:
    AtlasPacker(int32_t pageSize, int32_t padding) : AtlasPacker(pageSize, pageSize, padding) {}
    AtlasPacker(int32_t width, int32_t height, int32_t padding);
    // Finds room for a w x h picture; sets (x, y) to its top-left pixel in the page.
    bool place(int32_t w, int32_t h, int32_t& x, int32_t& y);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Rows from the top that placed pictures (with their padding) reach.
    int32_t usedHeight() const { return shelfY_ + shelfH_; }

private:
    int32_t width_, height_, pad_;
    int32_t shelfY_ = 0, shelfH_ = 0, cursorX_ = 0;
};

// The block written to the page for a picture: the pixels as they are, and a
// border of `pad` pixels carrying the nearest edge pixel's colour at alpha 0.
void paddedBlock(const uint8_t* rgba, int32_t w, int32_t h, int32_t pad, std::vector<uint8_t>& out);

}  // namespace plat
