// Atlas packing: pictures never overlap (padding included) and their borders carry no neighbour's colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/atlas.h"

namespace {

struct Rect { int32_t x, y, w, h; };

TEST(AtlasPacker, PadsAndNeverOverlapsUntilFull) {
    constexpr int32_t kPad = 2;
    const struct {
        int32_t width, height;
        size_t fits;  // pictures that must find room
    } pages[] = {{256, 256, 11}, {256, 64, 3}, {64, 256, 3}};
    for (const auto& page : pages) {
        SCOPED_TRACE(std::to_string(page.width) + "x" + std::to_string(page.height));
        plat::AtlasPacker packer(page.width, page.height, kPad);
        std::vector<Rect> placed;
        const int32_t sizes[][2] = {{60, 60}, {100, 20}, {30, 90}, {7, 7}, {120, 40}, {1, 1}, {250, 10}};
        for (int round = 0; round < 20; ++round)
            for (const auto& s : sizes) {
                int32_t x = -1, y = -1;
                if (!packer.place(s[0], s[1], x, y)) continue;
                // The padding must fit inside the page too, and below the height it reports used.
                EXPECT_GE(x, kPad);
                EXPECT_GE(y, kPad);
                EXPECT_LE(x + s[0] + kPad, page.width);
                EXPECT_LE(y + s[1] + kPad, page.height);
                EXPECT_LE(y + s[1] + kPad, packer.usedHeight());
                for (const Rect& r : placed) {
                    const bool apart = x + s[0] + kPad <= r.x - kPad || r.x + r.w + kPad <= x - kPad ||
                                       y + s[1] + kPad <= r.y - kPad || r.y + r.h + kPad <= y - kPad;
                    EXPECT_TRUE(apart) << s[0] << "x" << s[1] << " at " << x << "," << y;
                }
                placed.push_back({x, y, s[0], s[1]});
            }
        EXPECT_GE(placed.size(), page.fits);
        EXPECT_LE(packer.usedHeight(), page.height);
        int32_t x, y;
        EXPECT_FALSE(packer.place(page.width - 3, 5, x, y));  // too wide with its padding
        EXPECT_FALSE(packer.place(5, page.height - 3, x, y));  // too tall with its padding
        EXPECT_FALSE(packer.place(0, 5, x, y));
    }
}

TEST(AtlasPacker, PaddedBlockDilatesEdgesAtAlphaZero) {
    // 2 x 1 picture: red opaque, green half transparent.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 128};
    std::vector<uint8_t> b;
    plat::paddedBlock(px, 2, 1, 1, b);
    ASSERT_EQ(b.size(), 4u * 3 * 4);
    auto at = [&](int x, int y) {
        const uint8_t* p = &b[(y * 4 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(1, 1), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(at(2, 1), (std::vector<int>{0, 255, 0, 128}));
    EXPECT_EQ(at(0, 1), (std::vector<int>{255, 0, 0, 0}));  // left border: red, transparent
    EXPECT_EQ(at(3, 1), (std::vector<int>{0, 255, 0, 0}));
    EXPECT_EQ(at(0, 0), (std::vector<int>{255, 0, 0, 0}));  // corner takes the corner pixel
    EXPECT_EQ(at(2, 2), (std::vector<int>{0, 255, 0, 0}));
}

}  // namespace
