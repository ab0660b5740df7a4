// Packing pictures into atlas pages, with a padded border so filtering at an edge never reaches a neighbour.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// Shelf packer over one square page. Each placed picture takes its size plus
// `padding` pixels on every side.
class AtlasPacker {
public:
    AtlasPacker(int32_t pageSize, int32_t padding);
    // Finds room for a w x h picture; sets (x, y) to its top-left pixel in the page.
    bool place(int32_t w, int32_t h, int32_t& x, int32_t& y);
    int32_t pageSize() const { return size_; }

private:
    int32_t size_, pad_;
    int32_t shelfY_ = 0, shelfH_ = 0, cursorX_ = 0;
};

// The block written to the page for a picture: the pixels as they are, and a
// border of `pad` pixels carrying the nearest edge pixel's colour at alpha 0.
void paddedBlock(const uint8_t* rgba, int32_t w, int32_t h, int32_t pad, std::vector<uint8_t>& out);

}  // namespace plat
