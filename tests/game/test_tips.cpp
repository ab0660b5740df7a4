// Vine tips: the first frame, steering, moving, laying, the ring cursor, branching and retirement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "game/driver.h"
#include "game/stem.h"
#include "game/tips.h"
#include "game_fixture.h"
#include "platform/headless/headless.h"
#include "platform/interface/draw.h"
#include "platform/interface/random.h"

namespace orvane::testing {
namespace {

class Tips : public HeadlessGame {
protected:
    void SetUp() override { start(); }
    void activate(int32_t slot, float x, float y) {
        g->tips.free[slot] = 0;
        g->tips.x[slot] = x;
        g->tips.y[slot] = y;
    }
    // Every slot of the ring thick, attached and high enough to sprout.
    void makeRingSprout() {
        for (int32_t j = 0; j <= g->segmentLimit; ++j) {
            g->segments.x[j] = 100.0f + static_cast<float>(j % 600);
            g->segments.y[j] = 200.0f;
            g->segments.size[j] = 6.0f;
            g->segments.detached[j] = 0;
        }
    }
};

// The first seed whose draw number `draw` (counted from 0) from 1..n is 10.
uint64_t seedWhoseDrawIsTen(int32_t n, int32_t draw = 0) {
    for (uint64_t seed = 1;; ++seed) {
        plat::seedRandom(seed);
        int32_t value = 0;
        for (int32_t k = 0; k <= draw; ++k) value = plat::randomInt(1, n);
        if (value == 10) return seed;
    }
}

TEST_F(Tips, StartUpHasOneTipAtTheBottomCentre) {
    EXPECT_EQ(activeTips(), 1);
    EXPECT_EQ(g->tips.free[0], 0);
    EXPECT_EQ(g->tips.x[0], 400.0f);
    EXPECT_EQ(g->tips.y[0], 600.0f);
    EXPECT_GE(g->tips.wobblePhase[0], 0.0f);
    EXPECT_LT(g->tips.wobblePhase[0], 360.0f);
    for (int32_t i = 0; i <= g->tipLimit; ++i) EXPECT_EQ(g->tips.heading[i], 90.0f);
    EXPECT_EQ(g->segmentCursor, 0);
}

TEST_F(Tips, FirstFrameLaysSlotZeroFromTheBottomCentre) {
    frames(1);
    EXPECT_EQ(g->segmentCursor, 1);
    EXPECT_EQ(g->segments.x[0], 400.0f);
    EXPECT_EQ(g->segments.y[0], 600.0f + 0.5f);  // laid at (400, 600), then drifted by the segment pass
    EXPECT_EQ(g->segments.parent[0], 0);
    EXPECT_FLOAT_EQ(g->segments.size[0], 0.1f);
    EXPECT_LT(g->tips.y[0], 600.0f);  // heading near 90: up the screen
}

TEST_F(Tips, LeftButtonSetsTheSpeed) {
    setTipSpeed(*g);
    EXPECT_EQ(g->tipSpeed, 2);
    plat::headless::setLeftButton(true);
    setTipSpeed(*g);
    EXPECT_EQ(g->tipSpeed, 3);
}

struct SteerCase {
    const char* name;
    float heading;
    float pointerX, pointerY;  // the tip stands at (400, 300); the target is from the pointer to it
    float expected;
    int32_t animClock = 0;     // with the sway phase, the sway: 50 sin(animClock / 15 + phase)
    float wobblePhase = 0.0f;
};

class TipSteer : public Tips, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(TipSteer, TakesTheTargetWithinHalfADegreeElseTurnsOne) {
    const SteerCase c = GetParam();
    g->animClock = c.animClock;
    g->tips.wobblePhase[0] = c.wobblePhase;
    g->tips.x[0] = 400.0f;
    g->tips.y[0] = 300.0f;
    g->tips.heading[0] = c.heading;
    g->pointerX = c.pointerX;
    g->pointerY = c.pointerY;
    g->tipSpeed = 2;
    advanceTips(*g);
    EXPECT_EQ(g->tips.heading[0], c.expected);
}

// Pointer above the tip: target 90. Pointer to its left: target 0. Without a sway clock or
// phase the sway is 50 sin 0 = 0.
INSTANTIATE_TEST_SUITE_P(
    Headings, TipSteer,
    ::testing::Values(SteerCase{"withinBelow", 89.6f, 400, 100, 90.0f}, SteerCase{"withinAbove", 90.4f, 400, 100, 90.0f},
                      SteerCase{"farAbove", 95.0f, 400, 100, 94.0f}, SteerCase{"farBelow", 85.0f, 400, 100, 86.0f},
                      SteerCase{"aTurnAbove", 450.3f, 400, 100, 90.0f},
                      SteerCase{"notWrapped", 455.0f, 400, 100, 454.0f},
                      SteerCase{"notWrappedBelow", -275.0f, 400, 100, -274.0f},
                      SteerCase{"halfDegreeTieGoesDown", 0.5f, 300, 300, -0.5f},
                      SteerCase{"tieWithTheTurnUpGoesDown", -0.5f, 300, 300, -1.5f},
                      // Facing away from the target, a turn either way is as near: down.
                      SteerCase{"oppositeTieGoesDown", 180.0f, 300, 300, 179.0f},
                      SteerCase{"oppositeTieGoesDownFromAbove", 270.0f, 400, 100, 269.0f},
                      // The sway takes the whole quotient: 10 / 15 is 0, so no sway and the turn goes
                      // down to 90 (two thirds of a degree would sway the target to 90.58, nearer 91).
                      SteerCase{"swayQuotientOfTenIsZero", 91.0f, 400, 100, 90.0f, 10, 0.0f},
                      // 100 / 15 is 6: 50 sin(6 + 84) = 50, target 140 exactly (not 50 sin 90.67 = 49.997).
                      SteerCase{"swayQuotientIsWhole", 140.3f, 400, 100, 140.0f, 100, 84.0f},
                      // The pointer at (0, 2) puts the target at 36.68611069 degrees, 36.6861115 as a
                      // 32-bit real, and the heading stands half a degree below that. With T and the
                      // two differences rounded to 32 bits the turn up is strictly nearest; with either
                      // kept in double the heading would take the target.
                      SteerCase{"roundedTargetAndDifferencesTurnUp", 36.1861115f, 0, 2, 37.1861115f},
                      // Target 36.59388639 (36.5938873 rounded): only the rounded T turns it up.
                      SteerCase{"roundedTargetTurnsUp", 36.0938873f, 0, 3, 37.0938873f},
                      // Target 36.50144112: rounded differences make it take the target, double ones
                      // would turn it up.
                      SteerCase{"roundedDifferencesTakeTheTarget", 36.001442f, 0, 4, 36.501442f}),
    [](const ::testing::TestParamInfo<SteerCase>& info) { return std::string(info.param.name); });

TEST_F(Tips, MovesAgainstItsHeadingAndLaysBehindItself) {
    g->animClock = 0;
    g->tips.wobblePhase[0] = 0.0f;
    g->tips.x[0] = 400.0f;
    g->tips.y[0] = 300.0f;
    g->pointerX = 400.0f;
    g->pointerY = 100.0f;
    g->tipSpeed = 3;
    g->segmentCursor = 7;
    advanceTips(*g);
    EXPECT_EQ(g->tips.x[0], 400.0f);
    EXPECT_EQ(g->tips.y[0], 300.0f - 3.0f + 0.5f);
    EXPECT_EQ(g->segments.x[7], 400.0f);
    EXPECT_EQ(g->segments.y[7], 300.0f);
    EXPECT_EQ(g->segments.angle[7], 90.0f);  // from the moved tip back down to the segment
    EXPECT_EQ(g->segmentCursor, 8);

    // Heading 0 moves it left.
    g->pointerX = 100.0f;
    g->pointerY = 297.5f;
    g->tips.heading[0] = 0.0f;
    advanceTips(*g);
    EXPECT_EQ(g->tips.x[0], 397.0f);
    EXPECT_EQ(g->tips.y[0], 298.0f);
}

TEST_F(Tips, CursorReturnsToSlotOneAfterTheLastSlot) {
    activate(5, 100.0f, 100.0f);
    g->extraTips = 1;
    g->segmentCursor = g->segmentLimit;
    g->tipSpeed = 2;
    advanceTips(*g);
    EXPECT_EQ(g->segments.parent[g->segmentLimit], 0);
    EXPECT_EQ(g->segments.parent[1], 5);
    EXPECT_EQ(g->segments.x[1], 100.0f);
    EXPECT_EQ(g->segmentCursor, 2);
    EXPECT_EQ(g->segments.y[0], 700.0f);  // slot 0 is not written again
}

// Both passes run up to their tables' last slots, bounds included.
TEST_F(Tips, TheLastTipSlotLaysAndTheLastRingSlotSprouts) {
    const int32_t last = 100;  // the tip table has slots 0 to 100
    activate(last, 250.0f, 300.0f);
    g->extraTips = 1;
    g->tipSpeed = 2;
    g->segmentCursor = 40;
    advanceTips(*g);
    EXPECT_EQ(g->segments.parent[41], last);
    EXPECT_EQ(g->segments.x[41], 250.0f);
    EXPECT_NE(g->tips.y[last], 300.0f);
    EXPECT_EQ(g->segmentCursor, 42);

    // Only the ring's last slot may sprout, with a seed whose draw for that slot is 10.
    start();
    const int32_t j = g->segmentLimit;
    g->segments.x[j] = 123.0f;
    g->segments.y[j] = 200.0f;
    g->segments.size[j] = 6.0f;
    g->tipAllowance = 1;
    plat::seedRandom(seedWhoseDrawIsTen(900, j));
    branchTips(*g);
    ASSERT_EQ(g->extraTips, 1);
    for (int32_t k = 1; k <= g->tipLimit; ++k) {
        if (g->tips.free[k] == 0) {
            EXPECT_EQ(g->tips.x[k], 123.0f);
            EXPECT_EQ(g->tips.y[k], 200.0f);
        }
    }
}

// Branching takes one draw for every ring slot, 0 to segmentLimit, whatever comes of it: a
// slot whose draw comes up 10 but cannot sprout takes no second one. The generator must stand
// where that many draws, counted from the ring's size on each display, leave it.
TEST_F(Tips, BranchingDrawsOnceForEverySlotWhenNothingCanSprout) {
    struct Case {
        const char* name;
        DisplayChoice display;
        std::vector<plat::DisplayMode> modes;
        int32_t allowance;
        int32_t draws;
    };
    const Case cases[] = {
        {"no allowance", DisplayChoice::window800x600, {}, 0, 15001},
        {"ring below the sprouting height", DisplayChoice::window800x600, {}, 10, 15001},  // at H + 100
        {"ring of a tall display", DisplayChoice::desktop, {{1280, 1024, 32, 60}}, 10, 12001},
    };
    constexpr uint64_t kSeed = 77;
    const auto probeAfter = [](int32_t draws) {
        plat::seedRandom(kSeed);
        for (int32_t k = 0; k < draws; ++k) plat::randomInt(1, 900);
        return plat::randomInt(1, 1 << 30);
    };
    for (const Case& c : cases) {
        plat::headless::reset();
        plat::headless::setDisplayModes(c.modes);
        start(c.display, false);
        g->tipAllowance = c.allowance;
        plat::seedRandom(kSeed);
        branchTips(*g);
        const int32_t probe = plat::randomInt(1, 1 << 30);
        EXPECT_EQ(activeTips(), 1) << c.name;
        EXPECT_EQ(probe, probeAfter(c.draws)) << c.name;
        // The probe tells the neighbouring counts apart.
        EXPECT_NE(probe, probeAfter(c.draws - 1)) << c.name;
        EXPECT_NE(probe, probeAfter(c.draws + 1)) << c.name;
    }
}

TEST_F(Tips, BranchDrawsTheSlotThenTheSwayPhase) {
    makeRingSprout();
    g->tipAllowance = 1;
    const uint64_t seed = seedWhoseDrawIsTen(900);
    plat::seedRandom(seed);
    plat::randomInt(1, 900);
    const int32_t k = plat::randomInt(1, 100);
    const float phase = plat::randomReal(0.0, 360.0);
    plat::seedRandom(seed);
    branchTips(*g);
    EXPECT_EQ(g->tips.free[k], 0);
    EXPECT_EQ(g->tips.wobblePhase[k], phase);
    EXPECT_EQ(g->tips.x[k], g->segments.x[0]);
}

TEST_F(Tips, LeafDrawsComeBeforeTheRetirementDraw) {
    const uint64_t seed = seedWhoseDrawIsTen(30);
    const float tilt = plat::randomReal(-15.0, 15.0);
    const float side = plat::randomInt(0, 1) == 1 ? 1.0f : -1.0f;
    plat::randomInt(1, 100);
    const int32_t after = plat::randomInt(1, 1 << 30);
    plat::seedRandom(seed);
    g->tipSpeed = 2;
    advanceTips(*g);
    EXPECT_EQ(g->segments.hasLeaf[0], 1);
    EXPECT_EQ(g->segments.leafTilt[0], tilt);
    EXPECT_EQ(g->segments.leafSide[0], side);
    EXPECT_EQ(plat::randomInt(1, 1 << 30), after);  // exactly one more draw: the retirement's
}

TEST_F(Tips, BranchesStartFromQualifyingSegmentsUpToTheAllowance) {
    makeRingSprout();
    g->tipAllowance = 10;
    g->tipFloor = 9;
    for (int32_t k = 1; k <= g->tipLimit; ++k) g->tips.heading[k] = 123.0f;  // left by earlier tips
    for (int pass = 0; pass < 3; ++pass) branchTips(*g);
    EXPECT_EQ(g->extraTips, 10);
    EXPECT_EQ(activeTips(), 11);
    for (int32_t k = 1; k <= g->tipLimit; ++k) {
        if (g->tips.free[k]) continue;
        EXPECT_EQ(g->tips.y[k], 200.0f);
        EXPECT_GE(g->tips.x[k], 100.0f);
        EXPECT_EQ(g->tips.heading[k], 123.0f);  // a reused slot keeps the heading it had
        EXPECT_GE(g->tips.wobblePhase[k], 0.0f);
        EXPECT_LT(g->tips.wobblePhase[k], 360.0f);
    }
}

TEST_F(Tips, BranchIntoAnActiveSlotIsDropped) {
    makeRingSprout();
    g->tipAllowance = 10;
    for (int32_t k = 1; k <= g->tipLimit; ++k) activate(k, -50.0f, -50.0f);
    branchTips(*g);
    EXPECT_EQ(g->extraTips, 0);
    for (int32_t k = 1; k <= g->tipLimit; ++k) ASSERT_EQ(g->tips.x[k], -50.0f);
}

struct SproutCase {
    const char* name;
    float y, size;
    int32_t detached;
    int32_t allowance;
};

class TipSprout : public Tips, public ::testing::WithParamInterface<SproutCase> {};

TEST_P(TipSprout, ASegmentFailingOneTestNeverSprouts) {
    const SproutCase c = GetParam();
    makeRingSprout();
    for (int32_t j = 0; j <= g->segmentLimit; ++j) {
        g->segments.y[j] = c.y;
        g->segments.size[j] = c.size;
        g->segments.detached[j] = c.detached;
    }
    g->tipAllowance = c.allowance;
    for (int pass = 0; pass < 5; ++pass) branchTips(*g);
    EXPECT_EQ(g->extraTips, 0);
    EXPECT_EQ(activeTips(), 1);
}

INSTANTIATE_TEST_SUITE_P(Conditions, TipSprout,
                         ::testing::Values(SproutCase{"noAllowance", 200.0f, 6.0f, 0, 0},
                                           SproutCase{"atTheHeightBound", 500.0f, 6.0f, 0, 10},
                                           SproutCase{"detached", 200.0f, 6.0f, 1, 10},
                                           SproutCase{"sizeExactlyFive", 200.0f, 5.0f, 0, 10}),
                         [](const ::testing::TestParamInfo<SproutCase>& info) { return std::string(info.param.name); });

TEST_F(Tips, SegmentXIsNotTestedForSprouting) {
    makeRingSprout();
    for (int32_t j = 0; j <= g->segmentLimit; ++j) g->segments.x[j] = -5000.0f;
    g->tipAllowance = 1;
    for (int pass = 0; pass < 5; ++pass) branchTips(*g);
    EXPECT_EQ(g->extraTips, 1);
}

TEST_F(Tips, WithAllowanceOneNoTipIsRetiredEvenFarBelow) {
    g->tipAllowance = 1;
    activate(3, 400.0f, 2000.0f);
    g->tips.heading[3] = 270.0f;  // heading down, away from the display
    g->extraTips = 1;
    g->tipSpeed = 2;
    for (int frame = 0; frame < 500; ++frame) advanceTips(*g);
    EXPECT_EQ(activeTips(), 2);
    EXPECT_EQ(g->extraTips, 1);
}

TEST_F(Tips, TipBelowTheDisplayIsRetiredWhileAboveTheFloor) {
    g->tipAllowance = 2;
    g->tipFloor = 1;
    activate(1, 300.0f, 300.0f);
    activate(2, 400.0f, 750.0f);  // far enough below that it cannot climb back this frame
    g->extraTips = 2;
    g->tipSpeed = 2;
    plat::seedRandom(3);
    advanceTips(*g);
    EXPECT_EQ(g->extraTips, 1);
    EXPECT_EQ(activeTips(), 2);
    // Tip 0 or 1 may have drawn the random retirement first; else tip 2 went for its depth.
    if (g->tips.free[0] == 0 && g->tips.free[1] == 0) {
        EXPECT_EQ(g->tips.free[2], 1);
    }
}

TEST_F(Tips, RetirementBelowTheDisplayNeedsTheTipStrictlyPastTheMargin) {
    // Tip 0 heads straight down at its pointer (heading -90, the target): 2 pixels down and
    // 0.5 with the scene, so it ends this frame 2.5 lower. The margin is H + 100 = 700.
    struct Case {
        float startY;
        bool retired;
    };
    // A seed whose leaf draw and random retirement draw both miss, so only the depth can retire it.
    uint64_t seed = 1;
    for (;; ++seed) {
        plat::seedRandom(seed);
        if (plat::randomInt(1, 30) != 10 && plat::randomInt(1, 100) != 10) break;
    }
    for (const Case c : {Case{697.5f, false}, Case{697.75f, true}}) {
        start();
        g->tipAllowance = 2;
        g->tipFloor = 1;
        activate(1, 300.0f, 300.0f);
        activate(2, 500.0f, 300.0f);
        g->extraTips = 2;
        g->tips.y[0] = c.startY;
        g->tips.heading[0] = -90.0f;
        g->tips.wobblePhase[0] = 0.0f;
        g->animClock = 0;
        g->pointerX = 400.0f;
        g->pointerY = c.startY + 100.0f;
        g->tipSpeed = 2;
        plat::seedRandom(seed);
        advanceTips(*g);
        EXPECT_EQ(g->tips.y[0], c.startY + 2.5f);
        EXPECT_EQ(g->tips.free[0], c.retired ? 1 : 0) << "ends at " << g->tips.y[0];
    }
}

// The branching pass runs before the tip pass, so a tip that sprouts lays its first segment
// in the same frame, where it sprouted.
TEST_F(Tips, ABranchLaysItsFirstSegmentInTheFrameItSprouts) {
    makeRingSprout();  // whole x from 100 to 699, y 200
    g->tipAllowance = 1;
    frames(1);
    ASSERT_EQ(g->extraTips, 1);
    int32_t k = 0;
    for (int32_t i = 1; i <= g->tipLimit; ++i)
        if (g->tips.free[i] == 0) k = i;
    ASSERT_GT(k, 0);
    // Tip 0 laid ring slot 0 and the new tip slot 1, both in this frame.
    EXPECT_EQ(g->segmentCursor, 2);
    EXPECT_EQ(g->segments.parent[1], k);
    EXPECT_EQ(g->segments.x[1], std::floor(g->segments.x[1]));
    EXPECT_GE(g->segments.x[1], 100.0f);
    EXPECT_LT(g->segments.x[1], 700.0f);
    EXPECT_EQ(g->segments.y[1], 200.5f);  // laid at 200, then drifted with the scene by the segment pass
    EXPECT_FLOAT_EQ(g->segments.size[1], 0.1f);
}

// Branching sees the stem as this frame's flyer update left it: a segment shoved by a flyer
// in stage 4 sprouts from where the shove put it.
TEST_F(Tips, BranchingSeesTheStemAfterTheFlyersTouchedIt) {
    const int32_t j = 5;
    g->segments.x[j] = 406.0f;  // 10 pixels from the flyer in the direction (0.6, 0.8)
    g->segments.y[j] = 308.0f;
    g->segments.size[j] = 6.0f;
    g->stage = 4;
    g->flyers.alive[0] = 1;
    g->flyers.x[0] = 400.0f;
    g->flyers.y[0] = 300.0f;
    g->flyers.vx[0] = g->flyers.vy[0] = 0.0f;
    g->tipAllowance = 1;
    // Nothing draws at random before the branching pass; a seed whose draw for slot 5 is 10.
    plat::seedRandom(seedWhoseDrawIsTen(900, j));
    frames(1);
    ASSERT_EQ(g->extraTips, 1);
    // The new tip laid ring slot 1 at its start, 0.4 pixels on from (406, 308).
    EXPECT_NE(g->segments.parent[1], 0);
    EXPECT_NEAR(g->segments.x[1], 406.24f, 1e-4);
    EXPECT_NEAR(g->segments.y[1], 308.32f + 0.5f, 1e-4);  // and drifted with the scene since
}

TEST_F(Tips, RetiredTipsSegmentIsDetachedAtOnceAndNeverDrawn) {
    g->tipAllowance = 2;
    g->tipFloor = 1;
    activate(1, 300.0f, 300.0f);
    activate(2, 500.0f, 300.0f);
    g->extraTips = 2;
    g->tipSpeed = 2;
    g->pointerX = 400.0f;
    g->pointerY = 100.0f;
    int retiredSegment = -1;
    for (int frame = 0; frame < 3000 && retiredSegment < 0; ++frame) {
        const int32_t cursor = g->segmentCursor;
        int32_t laid[3] = {-1, -1, -1};
        int32_t w = cursor;
        for (int32_t i = 0; i < 3; ++i) {
            if (g->tips.free[i] == 0) laid[i] = w++;
        }
        advanceTips(*g);
        plat::clearDrawList();
        updateSegments(*g);
        for (int32_t i = 0; i < 3; ++i) {
            if (laid[i] >= 0 && g->tips.free[i] == 1) retiredSegment = laid[i];
        }
    }
    ASSERT_GE(retiredSegment, 0);
    EXPECT_EQ(g->segments.detached[retiredSegment], 1);
    EXPECT_EQ(g->segments.size[retiredSegment], 0.0f);
    const float x = g->segments.x[retiredSegment];
    for (int frame = 0; frame < 100; ++frame) {
        plat::clearDrawList();
        updateSegments(*g);
        for (const plat::DrawCommand& c : plat::drawList()) ASSERT_FALSE(c.image == g->images.black3 && c.x == x && c.y == g->segments.y[retiredSegment]);
    }
    EXPECT_EQ(g->segments.size[retiredSegment], 0.0f);
}

TEST_F(Tips, LaidSegmentsCarryLeavesOneInThirty) {
    int leaves = 0, left = 0;
    g->tipSpeed = 2;
    g->pointerX = 400.0f;
    g->pointerY = 0.0f;
    for (int frame = 0; frame < 6000; ++frame) {
        const int32_t w = g->segmentCursor;
        g->tips.y[0] = 300.0f;  // keep it on the display
        advanceTips(*g);
        if (g->segments.hasLeaf[w] == 1) {
            ++leaves;
            left += g->segments.leafSide[w] == -1.0f;
            ASSERT_TRUE(g->segments.leafSide[w] == 1.0f || g->segments.leafSide[w] == -1.0f);
            ASSERT_GE(g->segments.leafTilt[w], -15.0f);
            ASSERT_LT(g->segments.leafTilt[w], 15.0f);
        }
    }
    EXPECT_GT(leaves, 120);
    EXPECT_LT(leaves, 280);
    EXPECT_GT(left, leaves / 4);
    EXPECT_LT(left, leaves * 3 / 4);
}

// A long run of the vine's own steps, with the allowance raised as kills would raise it.
TEST_F(Tips, PopulationInvariantsHoldOverALongRun) {
    std::mt19937 pointer(12345);
    int maxExtra = 0, retirements = 0;
    for (int frame = 1; frame <= 20000; ++frame) {
        const int32_t k = std::min(10, frame / 1500);
        if (k > g->tipAllowance) {
            g->tipAllowance = k;
            g->tipFloor = std::max(1, k - 1);
        }
        if (frame % 40 == 0) {
            g->pointerX = static_cast<float>(pointer() % 800);
            g->pointerY = static_cast<float>(pointer() % 600);
        }
        plat::headless::setLeftButton(frame % 300 < 100);
        advanceClockAndScroll(*g);
        setTipSpeed(*g);
        branchTips(*g);
        const int before = activeTips();
        const int32_t extraBefore = g->extraTips;
        advanceTips(*g);
        plat::clearDrawList();
        updateSegments(*g);

        const int active = activeTips();
        ASSERT_EQ(active, g->extraTips + 1) << "frame " << frame;
        ASSERT_GE(g->extraTips, 0);
        ASSERT_LE(g->extraTips, g->tipAllowance);
        ASSERT_LE(g->tipAllowance, g->tipFloor + 1);
        ASSERT_LE(before - active, 1) << "frame " << frame;
        ASSERT_GE(g->segmentCursor, 1);
        ASSERT_LE(g->segmentCursor, g->segmentLimit);
        retirements += extraBefore - g->extraTips;
        maxExtra = std::max(maxExtra, static_cast<int>(g->extraTips));
    }
    for (int32_t j = 0; j <= g->segmentLimit; ++j) {
        ASSERT_GE(g->segments.parent[j], 0);
        ASSERT_LE(g->segments.parent[j], g->tipLimit);
    }
    // The run really did branch to the full allowance and retire tips.
    EXPECT_EQ(maxExtra, 10);
    EXPECT_GT(retirements, 10);
}

}  // namespace
}  // namespace orvane::testing
