// The pointer sun: ring fades from the stage's kills, ring spins from the frame clock, drawn at the pointer.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

// Ring fades under a schedule of kill counts. The sums are 32-bit: from 0 the hundredth rise
// is just under 1 and the 101st is clamped to exactly 1; falling from 1 mirrors it.
struct FadeCase {
    const char* name;
    std::vector<std::pair<int32_t, int>> schedule;  // stageKills, then how many fade steps
    std::array<std::pair<float, float>, 4> alpha;   // ringAlpha[1..4] at the end: lowest, highest
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class SunFades : public HeadlessGame, public ::testing::WithParamInterface<FadeCase> {};

constexpr float kBelowOne = 0.99999994f;  // the 32-bit real just under 1
constexpr std::pair<float, float> kOne{1.0f, 1.0f}, kZero{0.0f, 0.0f};

TEST_P(SunFades, RingsFadeByOneHundredthAFrameBetweenZeroAndOne) {
    const FadeCase& c = GetParam();
    start();
    for (const auto& [kills, steps] : c.schedule) {
        g->stageKills = kills;
        for (int k = 0; k < steps; ++k) fadeSunRings(*g);
    }
    for (size_t i = 1; i <= 4; ++i) {
        EXPECT_GE(g->ringAlpha[i], c.alpha[i - 1].first) << "ringAlpha[" << i << "]";
        EXPECT_LE(g->ringAlpha[i], c.alpha[i - 1].second) << "ringAlpha[" << i << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, SunFades,
    ::testing::Values(
        FadeCase{"TheHundredthRiseIsJustUnderOne", {{2, 100}}, {{{0.99f, kBelowOne}, {0.99f, kBelowOne}, kZero, kZero}}},
        FadeCase{"TheHundredAndFirstRiseIsExactlyOne", {{2, 101}}, {{kOne, kOne, kZero, kZero}}},
        FadeCase{"LitRingsStayAtOne", {{4, 150}}, {{kOne, kOne, kOne, kOne}}},
        FadeCase{"TheHundredthFallIsJustAboveZero", {{2, 101}, {0, 100}}, {{{1e-7f, 0.01f}, {1e-7f, 0.01f}, kZero, kZero}}},
        FadeCase{"TheHundredAndFirstFallIsExactlyZero", {{2, 101}, {0, 101}}, {{kZero, kZero, kZero, kZero}}},
        // Ring 5 rose for 30 frames and fell for 10; the others rose for 40.
        FadeCase{"ARisingRingFallsBackFromWhereItIs",
                 {{4, 30}, {3, 10}},
                 {{{0.39999f, 0.40001f}, {0.39999f, 0.40001f}, {0.39999f, 0.40001f}, {0.19999f, 0.20001f}}}}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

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
