// Opaque bounds: the rectangle a quad can be cut to without changing what it shows.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/opaque_bounds.h"

namespace plat {
namespace {

struct Texel { int32_t x, y; uint8_t alpha; };

// Each listed texel is one position with its alpha.
std::vector<uint8_t> picture(int32_t w, int32_t h, const std::vector<Texel>& set) {
    // Colour everywhere, so only alpha can decide.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
    // Every byte starts at 200 and then each alpha is zeroed, so only the listed texels have any
    // alpha and colour cannot affect the result.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    for (const Texel& t : set) rgba[(static_cast<size_t>(t.y) * w + t.x) * 4 + 3] = t.alpha;
    return rgba;
}

TEST(OpaqueBounds, CoversEveryTexelWithAlphaAndGrowsByTheMarginInsideThePicture) {
    struct Case {
        const char* name;
        int32_t w, h, margin;
        std::vector<Texel> set;
        PixelRect want;
    };
    // The expected rectangles have exclusive ends. One texel at (4, 3) with margin 1 gives x from
    // 3 to 6 and y from 2 to 5. On the wide picture, y 2 ± 2 clamps to 0..5, which is the whole
    // height.
    const Case cases[] = {
        {"one faint texel in the middle", 10, 8, 1, {{4, 3, 1}}, {3, 2, 6, 5}},
        {"two corners span the whole box", 10, 8, 0, {{2, 1, 255}, {7, 6, 9}}, {2, 1, 8, 7}},
        {"touching the edges: the margin stops there", 6, 4, 1, {{0, 0, 255}, {5, 3, 255}}, {0, 0, 6, 4}},
        {"margin of 2 on a wide picture", 20, 5, 2, {{10, 2, 128}}, {8, 0, 13, 5}},
        {"a single-texel picture", 1, 1, 1, {{0, 0, 255}}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> rgba = picture(c.w, c.h, c.set);
        const PixelRect r = opaqueBounds(rgba.data(), c.w, c.h, c.margin);
        EXPECT_EQ(r.x0, c.want.x0) << c.name;
        EXPECT_EQ(r.y0, c.want.y0) << c.name;
        EXPECT_EQ(r.x1, c.want.x1) << c.name;
        EXPECT_EQ(r.y1, c.want.y1) << c.name;
        EXPECT_FALSE(r.empty()) << c.name;
    }
}

// A picture with no alpha anywhere must give an empty rectangle even with a margin.
TEST(OpaqueBounds, AWhollyTransparentPictureHasNothingToDraw) {
    const std::vector<uint8_t> rgba = picture(5, 5, {});
    EXPECT_TRUE(opaqueBounds(rgba.data(), 5, 5, 1).empty());
}

}  // namespace
}  // namespace plat
