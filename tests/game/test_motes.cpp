// Motes: the start-up fill, the fall by a share of the scene's drift, the wrap past the bottom, the twinkle.
#include <gtest/gtest.h>

#include "game/motes.h"
#include "game_fixture.h"
#include "platform/interface/draw.h"

namespace orvane::testing {
namespace {

// Each test runs on a started headless game; since one mote update both moves and draws the motes,
// draw command k in a pass belongs to mote k.
class Motes : public HeadlessGame {
protected:
    const plat::DrawCommand& drawOf(size_t mote) const { return plat::drawList()[mote]; }
    // A fresh draw list for each pass keeps the indices aligned, and the size check ensures each
    // of the 11 motes made exactly one draw.
    void pass() {
        plat::clearDrawList();
        updateMotes(*g);
        ASSERT_EQ(plat::drawList().size(), 11u);
    }
};

TEST_F(Motes, FillCoversTheDisplayAndItsMargins) {
    // Both window sizes are checked because the fill ranges follow the display: x in [0, W) and y
    // in [-100, H + 100), so a 600-high window gives y in [-100, 700).
    for (DisplayChoice d : {DisplayChoice::window800x600, DisplayChoice::window1024x768}) {
        start(d);
        ASSERT_EQ(g->motes.x.size(), 11u);
        for (size_t i = 0; i < 11; ++i) {
            EXPECT_GE(g->motes.x[i], 0.0f);
            EXPECT_LT(g->motes.x[i], static_cast<float>(g->W));
            EXPECT_GE(g->motes.y[i], -100.0f);
            EXPECT_LT(g->motes.y[i], static_cast<float>(g->H + 100));
            EXPECT_GE(g->motes.phase[i], 0.0f);
            EXPECT_LT(g->motes.phase[i], 1000.0f);
            EXPECT_GE(g->motes.scale[i], 0.2f);
            EXPECT_LT(g->motes.scale[i], 1.2f);
        }
    }
}

TEST_F(Motes, FallByTheirShareOfTheDriftAndTwinkle) {
    start();
    // Each mote falls by scrollSpeed times its own scale: 0.75 * 0.5 = 0.375, so y 10 becomes
    // 10.375.
    g->scrollSpeed = 0.75f;
    g->motes.y[3] = 10.0f;
    g->motes.scale[3] = 0.5f;
    // Each pass adds 1 to the phase, and alpha is (sin phase + 1) / 2 with the phase in degrees.
    g->motes.phase[3] = 89.0f;   // 90 after the twinkle: fully visible
    g->motes.phase[4] = 269.0f;  // 270: invisible
    g->motes.phase[5] = 999.0f;  // 1000: (sin 1000 + 1) / 2
    const float x3 = g->motes.x[3];
    pass();
    EXPECT_FLOAT_EQ(g->motes.y[3], 10.375f);
    EXPECT_EQ(g->motes.phase[3], 90.0f);
    const plat::DrawCommand& c = drawOf(3);
    EXPECT_EQ(c.image, g->images.square);
    EXPECT_EQ(c.x, x3);
    EXPECT_FLOAT_EQ(c.y, 10.375f);
    EXPECT_EQ(c.state.scaleX, 0.5f);
    EXPECT_EQ(c.state.scaleY, 0.5f);
    EXPECT_FLOAT_EQ(c.state.alpha, 1.0f);
    EXPECT_NEAR(drawOf(4).state.alpha, 0.0f, 1e-6);
    EXPECT_NEAR(drawOf(5).state.alpha, 0.0075961f, 1e-6);
    EXPECT_EQ(drawOf(3).state.rotation, 0.0f);
    // After the pass the shared draw state is back at alpha 1 and unit scale, so later draws are
    // not tinted or scaled by the last mote.
    EXPECT_EQ(plat::drawState().alpha, 1.0f);
    EXPECT_EQ(plat::drawState().scaleX, 1.0f);
    EXPECT_EQ(plat::drawState().scaleY, 1.0f);
}

TEST_F(Motes, WrapOnlyStrictlyPastTheBottomMarginAndAreDrawnAtTheTopThatFrame) {
    start();
    g->scrollSpeed = 0.5f;
    g->motes.scale[0] = 1.0f;
    // With scale 1 and scroll 0.5 the mote falls 0.5 a frame: the first pass lands exactly on H +
    // 100, which does not wrap, and the second goes past it.
    g->motes.y[0] = static_cast<float>(g->H + 100) - 0.5f;
    g->motes.phase[0] = 10.0f;
    const float x0 = g->motes.x[0];
    pass();
    EXPECT_EQ(g->motes.y[0], static_cast<float>(g->H + 100));  // exactly at the margin: stays
    EXPECT_EQ(g->motes.x[0], x0);
    EXPECT_EQ(drawOf(0).y, static_cast<float>(g->H + 100));
    pass();
    EXPECT_EQ(g->motes.y[0], -100.0f);
    EXPECT_EQ(drawOf(0).y, -100.0f);
    EXPECT_EQ(drawOf(0).x, g->motes.x[0]);
    EXPECT_GE(g->motes.x[0], 0.0f);
    EXPECT_LT(g->motes.x[0], static_cast<float>(g->W));
    // Scale and phase go on through the wrap.
    EXPECT_EQ(g->motes.scale[0], 1.0f);
    // Two passes raise the phase from 10 to 12.
    EXPECT_EQ(g->motes.phase[0], 12.0f);
}

TEST_F(Motes, TwinklePhaseStopsAt16777216AndTheAlphaWithIt) {
    start();
    // At 2^24 a 32-bit real can only step by 2, so adding 1 leaves the phase where it is.
    g->motes.phase[2] = 16777214.0f;
    pass();
    EXPECT_EQ(g->motes.phase[2], 16777215.0f);
    pass();
    EXPECT_EQ(g->motes.phase[2], 16777216.0f);
    // 16777216 + 1 rounds back to 16777216 as a 32-bit real; 16777216 degrees is 46603 turns
    // and 136 degrees: alpha (sin 136 + 1) / 2.
    for (int frame = 0; frame < 5; ++frame) {
        pass();
        EXPECT_EQ(g->motes.phase[2], 16777216.0f);
        EXPECT_NEAR(drawOf(2).state.alpha, (0.6946584 + 1.0) / 2.0, 1e-6);
    }
}

TEST_F(Motes, EveryMoteComesBackToTheTopInALongRun) {
    start();
    g->scrollSpeed = 1.0f;
    std::vector<int> wraps(11, 0);
    // The slowest mote (scale 0.2) falls 0.2 a frame, 4000 pixels over the run, which is more than
    // the H + 200 span of any display used here.
    for (int frame = 0; frame < 20000; ++frame) {
        std::vector<float> before(g->motes.y);
        pass();
        for (size_t i = 0; i < 11; ++i) {
            // A drop in y can only come from a wrap, and every wrap must land exactly at -100.
            if (g->motes.y[i] < before[i]) {
                ++wraps[i];
                EXPECT_EQ(g->motes.y[i], -100.0f);
            }
            ASSERT_LE(g->motes.y[i], static_cast<float>(g->H + 100));
        }
    }
    for (size_t i = 0; i < 11; ++i) EXPECT_GE(wraps[i], 1) << "mote " << i;
}

TEST_F(Motes, AreDrawnOverTheStemAndRightBeforeTheTitle) {
    start();
    frames(10);  // the first stem blobs show from size 0.6 on
    const auto& list = draws();
    // Both indices start at list.size() as a not-found marker and keep the last index where their
    // image was drawn.
    size_t title = list.size(), lastBlob = list.size();
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].image == g->images.title) title = k;
        if (list[k].image == g->images.black3) lastBlob = k;
    }
    ASSERT_LT(title, list.size());
    ASSERT_LT(lastBlob, list.size());
    ASSERT_GE(title, 11u);
    // The 11 mote draws sit directly before the title, and the last stem blob comes before all of
    // them.
    for (size_t k = title - 11; k < title; ++k) EXPECT_EQ(list[k].image, g->images.square);
    EXPECT_LT(lastBlob, title - 11);
}

}  // namespace
}  // namespace orvane::testing
