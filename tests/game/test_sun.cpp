// The pointer sun: ring fades from the stage's kills, ring spins from the frame clock, drawn at the pointer.
#include <gtest/gtest.h>

#include <array>

#include "game/sun.h"
#include "game_fixture.h"
#include "platform/interface/draw.h"

namespace orvane::testing {
namespace {

class Sun : public HeadlessGame {
protected:
    std::array<float, 5> rotationsAt(int32_t clock) {
        g->animClock = clock;
        plat::clearDrawList();
        drawSun(*g);
        std::array<float, 5> r{};
        const auto& list = plat::drawList();
        EXPECT_EQ(list.size(), 5u);
        for (size_t k = 0; k < 5 && k < list.size(); ++k) r[k] = list[k].state.rotation;
        return r;
    }
};

TEST_F(Sun, RingsTurnByWholeDegreesOfTheFrameClock) {
    start();
    struct Case {
        int32_t clock;
        std::array<float, 5> degrees;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}},
        {10, {2, -1, 0, 0, 0}},
        {20, {4, -2, -1, 1, -1}},
        {30, {6, -3, -2, 2, -1}},
        {359990, {71998, -35999, -23999, 23999, -17999}},
    };
    for (const Case& c : cases) EXPECT_EQ(rotationsAt(c.clock), c.degrees) << "animClock " << c.clock;
}

TEST_F(Sun, AcrossTheClockWrapRingsOneTwoAndFiveTurnOnWhileThreeAndFourJump) {
    start();
    const std::array<float, 5> last = rotationsAt(359990);
    const std::array<float, 5> wrapped = rotationsAt(0);
    const std::array<float, 5> next = rotationsAt(10);
    auto turn = [](float from, float to) {
        const int d = (static_cast<int>(to) - static_cast<int>(from)) % 360;
        return d > 180 ? d - 360 : d < -180 ? d + 360 : d;
    };
    // On screen only the angle modulo a whole turn matters.
    EXPECT_EQ(turn(last[0], wrapped[0]), 2);
    EXPECT_EQ(turn(last[1], wrapped[1]), -1);
    EXPECT_EQ(turn(last[4], wrapped[4]), -1);
    EXPECT_EQ(turn(last[2], wrapped[2]), -121);
    EXPECT_EQ(turn(last[3], wrapped[3]), 121);
    EXPECT_EQ(turn(wrapped[0], next[0]), 2);
}

TEST_F(Sun, RingsAreDrawnAtHalfScaleWithTheirFadesAndLeaveTheStateClean) {
    start();
    g->pointerX = 123.0f;
    g->pointerY = 456.0f;
    g->ringAlpha[1] = 0.25f;
    g->ringAlpha[2] = 0.5f;
    g->ringAlpha[3] = 1.0f;
    g->ringAlpha[4] = 0.0f;
    plat::setColour(0, 0, 0);  // as the frame leaves it; the rings keep it
    plat::clearDrawList();
    drawSun(*g);
    const auto& list = plat::drawList();
    ASSERT_EQ(list.size(), 5u);
    const float alphas[] = {1.0f, 0.25f, 0.5f, 1.0f, 0.0f};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(list[k].image, g->images.sun[k]);
        EXPECT_EQ(list[k].x, 123.0f);
        EXPECT_EQ(list[k].y, 456.0f);
        EXPECT_EQ(list[k].state.scaleX, 0.5f);
        EXPECT_EQ(list[k].state.scaleY, 0.5f);
        EXPECT_EQ(list[k].state.alpha, alphas[k]) << "ring " << k + 1;
        EXPECT_EQ(list[k].state.r, 0);
    }
    const plat::DrawState& s = plat::drawState();
    EXPECT_EQ(s.alpha, 1.0f);
    EXPECT_EQ(s.rotation, 0.0f);
    EXPECT_EQ(s.scaleX, 1.0f);
    EXPECT_EQ(s.scaleY, 1.0f);
}

TEST_F(Sun, ARingReachesExactlyOneAndExactlyZeroInItsHundredAndFirstFrame) {
    start();
    g->stageKills = 2;  // lights rings 2 and 3
    for (int frame = 1; frame <= 100; ++frame) fadeSunRings(*g);
    EXPECT_LT(g->ringAlpha[1], 1.0f);
    EXPECT_GT(g->ringAlpha[1], 0.99f);
    fadeSunRings(*g);
    EXPECT_EQ(g->ringAlpha[1], 1.0f);
    EXPECT_EQ(g->ringAlpha[2], 1.0f);
    EXPECT_EQ(g->ringAlpha[3], 0.0f);
    EXPECT_EQ(g->ringAlpha[4], 0.0f);

    g->stageKills = 0;
    for (int frame = 1; frame <= 100; ++frame) fadeSunRings(*g);
    EXPECT_GT(g->ringAlpha[1], 0.0f);
    EXPECT_LT(g->ringAlpha[1], 0.01f);
    fadeSunRings(*g);
    EXPECT_EQ(g->ringAlpha[1], 0.0f);
    EXPECT_EQ(g->ringAlpha[2], 0.0f);
}

TEST_F(Sun, ARisingRingFallsBackFromWhereItIs) {
    start();
    g->stageKills = 4;
    for (int frame = 0; frame < 30; ++frame) fadeSunRings(*g);
    g->stageKills = 3;
    for (int frame = 0; frame < 10; ++frame) fadeSunRings(*g);
    EXPECT_NEAR(g->ringAlpha[4], 0.2f, 1e-5);
    EXPECT_NEAR(g->ringAlpha[3], 0.4f, 1e-5);
}

TEST_F(Sun, WithNoKillRingsTwoToFiveAreDrawnAtAlphaZeroInEveryFrame) {
    start();
    for (int frame = 1; frame <= 300; ++frame) {
        frames(1);
        int seen = 0;
        for (const plat::DrawCommand& c : draws()) {
            for (size_t ring = 0; ring < 5; ++ring) {
                if (c.image != g->images.sun[ring]) continue;
                ++seen;
                ASSERT_EQ(c.state.alpha, ring == 0 ? 1.0f : 0.0f) << "ring " << ring + 1 << " frame " << frame;
            }
        }
        ASSERT_EQ(seen, 5) << "frame " << frame;
    }
}

// The fades run after the kill-seen step and before the stage advance: the fifth kill of a
// stage lets every ring rise once more, and they fall from the next frame on.
TEST_F(Sun, TheFifthKillLetsEveryRingRiseOnceMoreBeforeTheyFall) {
    start();
    g->stageKills = 5;  // counted in the previous frame's flyer update
    g->stageKillsSeen = 4;
    for (size_t i = 1; i <= 4; ++i) g->ringAlpha[i] = 0.5f;
    frames(1);
    EXPECT_EQ(g->stage, 2);
    for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(g->ringAlpha[i], 0.51f) << "ring " << i + 1;
    frames(1);
    for (size_t i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(g->ringAlpha[i], 0.5f) << "ring " << i + 1;
}

TEST_F(Sun, ItIsDrawnInTheFrameAtThePointerOverTheTitleAndUnderTheFlyers) {
    start();
    plat::headless::setPointer(321, 234);
    frames(3);
    int title = -1, firstRing = -1, lastRing = -1;
    const auto& list = draws();
    for (int k = 0; k < static_cast<int>(list.size()); ++k) {
        if (list[static_cast<size_t>(k)].image == g->images.title) title = k;
        for (const plat::Image* ring : g->images.sun) {
            if (list[static_cast<size_t>(k)].image == ring) {
                if (firstRing < 0) firstRing = k;
                lastRing = k;
                EXPECT_EQ(list[static_cast<size_t>(k)].x, 321.0f);
                EXPECT_EQ(list[static_cast<size_t>(k)].y, 234.0f);
            }
        }
    }
    ASSERT_GE(title, 0);
    EXPECT_EQ(firstRing, title + 1);
    EXPECT_EQ(lastRing, title + 5);
    // Everything after the sun is a flyer.
    for (size_t k = static_cast<size_t>(lastRing) + 1; k < list.size(); ++k) {
        EXPECT_NE(list[k].image, g->images.title);
        EXPECT_NE(list[k].image, g->images.square);
    }
}

}  // namespace
}  // namespace orvane::testing
