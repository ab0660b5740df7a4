// Stem segments: growth and ageing counts, the active box, detachment and the blob and leaf draws.
#include <gtest/gtest.h>

#include <cmath>

#include "game/stem.h"
#include "game_fixture.h"
#include "platform/interface/degmath.h"
#include "platform/interface/draw.h"

namespace orvane::testing {
namespace {

class Stem : public HeadlessGame {
protected:
    // start() comes first so the game exists; the draw list is then cleared so that start-up draws
    // never count towards what a test inspects.
    void SetUp() override {
        start();
        plat::clearDrawList();
    }
    // A freshly laid segment of tip 0 at (x, y).
    void lay(int32_t slot, float x, float y, float size = 0.0f) {
        // Every field a pass reads is reset, so no slot keeps values from start-up or from an
        // earlier test step. Parent 0 ties the segment to tip 0, so freeing tip 0 detaches it on
        // the next pass.
        g->segments.x[slot] = x;
        g->segments.y[slot] = y;
        g->segments.size[slot] = size;
        g->segments.age[slot] = 0.0f;
        g->segments.angle[slot] = 0.0f;
        g->segments.parent[slot] = 0;
        g->segments.detached[slot] = 0;
        g->segments.hasLeaf[slot] = 0;
    }
    // A side of -1 mirrors the leaf across the stem and 1 keeps it unmirrored; tilt is added to
    // the leaf's rotation.
    void giveLeaf(int32_t slot, float side, float tilt) {
        g->segments.hasLeaf[slot] = 1;
        g->segments.leafSide[slot] = side;
        g->segments.leafTilt[slot] = tilt;
    }
    int countDraws(const plat::Image* image) const {
        int n = 0;
        // Commands are matched by image pointer identity, and the bool adds as 0 or 1.
        for (const plat::DrawCommand& c : plat::drawList()) n += c.image == image;
        return n;
    }
    // One segment pass with a fresh draw list.
    void pass() {
        // Clearing first means drawList() afterwards holds only this pass's draws, so tests can
        // index it from 0.
        plat::clearDrawList();
        updateSegments(*g);
    }
};

TEST_F(Stem, StartUpSlotsLieOnTheBoxEdgeAndNeverChange) {
    // y = 700 is the box's excluded bottom edge, so these start-up slots are outside the box and
    // are neither moved, grown nor drawn.
    EXPECT_EQ(g->segments.x[0], 400.0f);
    EXPECT_EQ(g->segments.y[0], 700.0f);
    EXPECT_EQ(g->segments.x[g->segmentLimit], 400.0f);
    EXPECT_EQ(g->segments.y[g->segmentLimit], 700.0f);
    EXPECT_EQ(g->segments.y[g->segmentLimit + 1], 0.0f);  // beyond the ring: never filled
    for (int i = 0; i < 50; ++i) pass();
    EXPECT_TRUE(plat::drawList().empty());
    EXPECT_EQ(g->segments.y[7], 700.0f);
    EXPECT_EQ(g->segments.age[7], 0.0f);
    EXPECT_EQ(g->segments.size[7], 0.0f);
}

// Each pass adds 0.1 to size and to age and 0.5 to y. With float rounding, 20 passes give
// 2.0000002, and size first exceeds 5 on pass 51, because after 50 passes it is not yet above 5.
TEST_F(Stem, GrowthAgeingAndLeafFadeFollowTheFrameCounts) {
    lay(5, 300.0f, 100.0f);
    giveLeaf(5, 1.0f, 0.0f);
    int firstBlob = 0, firstPast5 = 0, firstAgePast5 = 0, firstLeaf = 0, firstFullLeaf = 0;
    float sizeAt20 = 0.0f, sizeAt200 = 0.0f;
    for (int step = 1; step <= 260; ++step) {
        pass();
        const float size = g->segments.size[5];
        if (!firstBlob && countDraws(g->images.black3) == 1) firstBlob = step;
        if (step == 20) sizeAt20 = size;
        if (step == 200) sizeAt200 = size;
        if (!firstPast5 && size > 5.0f) firstPast5 = step;
        if (!firstAgePast5 && g->segments.age[5] > 5.0f) firstAgePast5 = step;
        for (const plat::DrawCommand& c : plat::drawList()) {
            if (c.image != g->images.leaf2) continue;
            if (!firstLeaf) firstLeaf = step;
            if (!firstFullLeaf && c.state.alpha >= 1.0f) firstFullLeaf = step;
            // Once full, the drawn alpha never falls back below 1.
            if (firstFullLeaf) {
                EXPECT_GE(c.state.alpha, 1.0f) << "step " << step;
            }
        }
    }
    EXPECT_EQ(firstBlob, 6);
    EXPECT_EQ(sizeAt20, 2.0000002f);
    EXPECT_EQ(firstPast5, 51);
    EXPECT_EQ(sizeAt200, 20.00004f);
    // Growth stops after 200 passes, at 20.00004, while the drift continues.
    EXPECT_EQ(g->segments.size[5], 20.00004f);  // no growth after the 200th step
    EXPECT_EQ(firstAgePast5, 51);
    EXPECT_EQ(firstLeaf, 51);  // age past 5 and size past 2 both hold from step 51
    EXPECT_EQ(firstFullLeaf, 100);
    // The drift does not depend on growth: 260 passes move y by 260 * 0.5 = 130.
    EXPECT_EQ(g->segments.y[5], 100.0f + 260 * 0.5f);
}

// inside is the expected outcome. true means the pass moves, detaches and draws the segment; false
// means it leaves every field alone and draws nothing.
struct BoxCase {
    const char* name;
    float x, y;
    bool inside;
};

class StemBox : public Stem, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(StemBox, EveryBoundIsStrict) {
    const BoxCase c = GetParam();
    lay(3, c.x, c.y, 10.0f);
    // A nonzero age lets the outside cases show that a frozen segment's age does not advance.
    g->segments.age[3] = 1.0f;
    // Freeing tip 0 makes an inside segment detach in this pass, while an outside one keeps
    // detached at 0.
    g->tips.free[0] = 1;  // a frozen segment must not notice this
    pass();
    if (c.inside) {
        EXPECT_EQ(g->segments.y[3], c.y + 0.5f);
        EXPECT_EQ(g->segments.detached[3], 1);
        EXPECT_EQ(countDraws(g->images.black3), 1);
    } else {
        EXPECT_EQ(g->segments.x[3], c.x);
        EXPECT_EQ(g->segments.y[3], c.y);
        EXPECT_EQ(g->segments.age[3], 1.0f);
        EXPECT_EQ(g->segments.size[3], 10.0f);
        EXPECT_EQ(g->segments.detached[3], 0);
        EXPECT_TRUE(plat::drawList().empty());
    }
}

// Each bound is paired with a point 0.01 inside it. The lambda uses the case name as the test-name
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Bounds, StemBox,
    ::testing::Values(BoxCase{"left", -100.0f, 300.0f, false}, BoxCase{"justRightOfLeft", -99.99f, 300.0f, true},
                      BoxCase{"right", 900.0f, 300.0f, false}, BoxCase{"justLeftOfRight", 899.99f, 300.0f, true},
                      BoxCase{"top", 400.0f, -300.0f, false}, BoxCase{"justBelowTop", 400.0f, -299.99f, true},
                      BoxCase{"bottom", 400.0f, 700.0f, false}, BoxCase{"justAboveBottom", 400.0f, 699.99f, true}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(Stem, SegmentJustAboveTheBottomDriftsOnceMoreThenFreezes) {
    // 699.75 is inside, so this pass drifts it to 700.25. From then on it is outside and frozen.
    lay(2, 400.0f, 699.75f, 10.0f);
    pass();
    EXPECT_EQ(g->segments.y[2], 700.25f);
    ASSERT_EQ(plat::drawList().size(), 1u);
    // The blob is drawn after the move, at 700.25, even though that point is already outside the
    // box.
    EXPECT_EQ(plat::drawList()[0].y, 700.25f);  // drawn at its new place, below the box
    const float size = g->segments.size[2];
    // Five more passes change nothing and draw nothing, because an outside segment keeps its size
    // and position.
    for (int i = 0; i < 5; ++i) pass();
    EXPECT_EQ(g->segments.y[2], 700.25f);
    EXPECT_EQ(g->segments.size[2], size);
    EXPECT_TRUE(plat::drawList().empty());
}

TEST_F(Stem, DetachedSegmentKeepsItsSizeAndKeepsBeingDrawn) {
    lay(4, 200.0f, 200.0f, 7.0f);
    g->tips.free[0] = 1;
    // A detached segment stops growing, so 30 passes leave size at 7, but it is still drawn each
    // pass.
    for (int i = 0; i < 30; ++i) pass();
    EXPECT_EQ(g->segments.detached[4], 1);
    EXPECT_EQ(g->segments.size[4], 7.0f);
    EXPECT_EQ(countDraws(g->images.black3), 1);
    // A new tip in the slot does not reattach the old segment.
    g->tips.free[0] = 0;
    pass();
    EXPECT_EQ(g->segments.detached[4], 1);
    EXPECT_EQ(g->segments.size[4], 7.0f);
}

TEST_F(Stem, ShrunkSegmentShowsItsLeafAgainOnceItRegrowsPastTwo) {
    // Age 8 is past 5, so only the size > 2 rule can hide the leaf. Growth of 0.1 per pass takes
    // 1.5 past 2 within the eight passes, which is why at least two steps show it.
    lay(6, 200.0f, 200.0f, 1.5f);  // the smallest size contact leaves
    giveLeaf(6, 1.0f, 0.0f);
    g->segments.age[6] = 8.0f;
    int shown = 0;
    for (int step = 1; step <= 8; ++step) {
        pass();
        const bool leaf = countDraws(g->images.leaf2) == 1;
        EXPECT_EQ(leaf, g->segments.size[6] > 2.0f) << "step " << step;
        shown += leaf;
    }
    EXPECT_GE(shown, 2);
}

TEST_F(Stem, BlobDrawIsExact) {
    lay(9, 250.0f, 320.0f, 12.0f);
    g->segments.angle[9] = 30.0f;
    pass();
    ASSERT_EQ(plat::drawList().size(), 1u);
    const plat::DrawCommand& c = plat::drawList()[0];
    EXPECT_EQ(c.image, g->images.black3);
    EXPECT_FALSE(c.stretched);
    EXPECT_EQ(c.x, 250.0f);
    // y is 320 + 0.5: the blob is drawn at its position after this pass's drift.
    EXPECT_EQ(c.y, 320.5f);
    // A segment angle of 30 is drawn as rotation -60.
    EXPECT_EQ(c.state.rotation, -60.0f);
    // scaleX uses the size after this pass's growth (12.1, not 12), divided by 10 and halved,
    // which gives 0.605.
    EXPECT_FLOAT_EQ(c.state.scaleX, 12.1f / 10.0f * 0.5f);
    EXPECT_EQ(c.state.scaleY, 0.5f);
    EXPECT_EQ(c.state.alpha, 1.0f);
    // The pass leaves the frame's state behind.
    EXPECT_EQ(plat::drawState().rotation, 0.0f);
    EXPECT_EQ(plat::drawState().scaleX, 1.0f);
    EXPECT_EQ(plat::drawState().scaleY, 1.0f);
    EXPECT_EQ(plat::drawState().alpha, 1.0f);
}

TEST_F(Stem, MirroredLeafDrawIsExact) {
    lay(9, 250.0f, 320.0f, 12.0f);
    g->segments.angle[9] = 30.0f;
    g->segments.age[9] = 7.9f;
    giveLeaf(9, -1.0f, 5.0f);
    g->animClock = 459;  // the sway clock is an integer: 45, not 45.9
    pass();
    ASSERT_EQ(plat::drawList().size(), 2u);
    EXPECT_EQ(plat::drawList()[0].image, g->images.black3);  // the slot's blob lies under its leaf
    const plat::DrawCommand& c = plat::drawList()[1];
    EXPECT_EQ(c.image, g->images.leaf2);
    const double size = 12.1f;
    // The pass adds 0.1 in double and rounds to float, so 7.9 becomes this value and alpha is (age
    // - 5) * 0.2, about 0.6.
    const float age = static_cast<float>(static_cast<double>(7.9f) + 0.1);
    EXPECT_EQ(g->segments.age[9], age);
    EXPECT_FLOAT_EQ(c.state.alpha, static_cast<float>((age - 5.0) * 0.2));
    // The leaf rotation is the blob's -60, plus tilt 5, plus 10 sin(45 + 15), where 45 is 459 / 15
    // in integer division.
    EXPECT_FLOAT_EQ(c.state.rotation, static_cast<float>(-60.0 + 5.0 + 10.0 * plat::sinDeg(45.0 + 15.0)));
    // A side of -1 flips only the horizontal scale.
    EXPECT_EQ(c.state.scaleX, -0.5f);
    EXPECT_EQ(c.state.scaleY, 0.5f);
    // size pixels across the stem, on the left-hand side of the blob's axis.
    EXPECT_FLOAT_EQ(c.x, static_cast<float>(250.0 - std::cos(-60.0 * plat::kDegToRad) * size));
    EXPECT_FLOAT_EQ(c.y, static_cast<float>(320.5 - std::sin(-60.0 * plat::kDegToRad) * size));
    EXPECT_EQ(plat::drawState().rotation, 0.0f);
    EXPECT_EQ(plat::drawState().scaleX, 1.0f);
    EXPECT_EQ(plat::drawState().alpha, 1.0f);
}

TEST_F(Stem, FrozenLeafIsStillDrawnWhereItLies) {
    // y = 700 is on the excluded bottom bound, so this segment is outside the box from the first
    // pass.
    lay(11, 400.0f, 700.0f, 6.0f);
    giveLeaf(11, 1.0f, 0.0f);
    g->segments.age[11] = 6.0f;
    // Two passes show that age stays at 6, since a second pass would otherwise have advanced it.
    pass();
    pass();
    ASSERT_EQ(plat::drawList().size(), 1u);
    EXPECT_EQ(plat::drawList()[0].image, g->images.leaf2);
    // No blob is drawn, but the leaf is, at alpha (6 - 5) * 0.2 = 0.2.
    EXPECT_FLOAT_EQ(plat::drawList()[0].state.alpha, 0.2f);
    EXPECT_EQ(g->segments.y[11], 700.0f);
    EXPECT_EQ(g->segments.age[11], 6.0f);
}

TEST_F(Stem, TheRingsLastSlotIsUpdatedAndDrawnLikeAnyOther) {
    // segmentLimit is the ring's last index and is included in the pass.
    const int32_t last = g->segmentLimit;
    lay(last, 250.0f, 300.0f, 10.0f);
    pass();
    EXPECT_EQ(g->segments.y[last], 300.5f);
    EXPECT_FLOAT_EQ(g->segments.size[last], 10.1f);
    ASSERT_EQ(countDraws(g->images.black3), 1);
    EXPECT_EQ(plat::drawList()[0].x, 250.0f);
}

// Each slot draws its blob and then its leaf before the next slot draws, so slot 21's blob comes
// third and lies over slot 20's leaf.
TEST_F(Stem, LaterSlotsAreDrawnOverEarlierOnes) {
    lay(20, 100.0f, 100.0f, 10.0f);
    lay(21, 110.0f, 100.0f, 10.0f);
    giveLeaf(20, 1.0f, 0.0f);
    g->segments.age[20] = 9.0f;
    pass();
    ASSERT_EQ(plat::drawList().size(), 3u);
    EXPECT_EQ(plat::drawList()[0].x, 100.0f);
    EXPECT_EQ(plat::drawList()[1].image, g->images.leaf2);
    EXPECT_EQ(plat::drawList()[2].x, 110.0f);
}

}  // namespace
}  // namespace orvane::testing
