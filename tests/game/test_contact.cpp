// Contact between flyers and thick stem: the touch bounds, the rules of each stage, and how touches add up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/contact.h"
#include "game/game_state.h"

namespace orvane::testing {
namespace {

// A small ring and a few flyers, so each case shows exactly which segments touch.
struct Scene {
    GameState g;
    int32_t nextSlot = 0;

    explicit Scene(int32_t stage, int32_t slots = 32, int32_t flyers = 4) {
        g.stage = stage;
        g.segmentLimit = slots - 1;
        for (auto* v : {&g.segments.x, &g.segments.y, &g.segments.size}) v->assign(static_cast<size_t>(slots), 0.0f);
        for (auto* v : {&g.flyers.x, &g.flyers.y, &g.flyers.vx, &g.flyers.vy}) v->assign(static_cast<size_t>(flyers), 0.0f);
        g.flyers.health.assign(static_cast<size_t>(flyers), 100.0f);
        for (int32_t i = 0; i < flyers; ++i) {
            g.flyers.x[static_cast<size_t>(i)] = 400.0f;
            g.flyers.y[static_cast<size_t>(i)] = 300.0f;
        }
    }
    // A segment at an offset from flyer 0's point; returns its slot.
    int32_t segment(float dx, float dy, float size) {
        const int32_t j = nextSlot++;
        g.segments.x[static_cast<size_t>(j)] = g.flyers.x[0] + dx;
        g.segments.y[static_cast<size_t>(j)] = g.flyers.y[0] + dy;
        g.segments.size[static_cast<size_t>(j)] = size;
        return j;
    }
};

struct BoundCase {
    const char* what;
    float dx, dy, size;  // the segment's offset from the flyer's point
    bool touches, pushes;
    float flyerX = 400.0f, flyerY = 300.0f;
};

// Stage 2 makes both visible: a touch heals by 0.01, a push also moves the flyer and hurts it.
// Each case runs on a ring of one whole run of 32 slots and on a ring of one slot, which the
// step handles apart.
TEST(ContactBounds, TouchAndPushLimitsAreStrict) {
    const BoundCase cases[] = {
        {"30 right", 30.0f, 0.0f, 10.0f, false, false},
        {"30 left", -30.0f, 0.0f, 10.0f, false, false},
        {"30 below", 0.0f, 30.0f, 10.0f, false, false},
        {"30 above", 0.0f, -30.0f, 10.0f, false, false},
        {"just inside 30 in x", 29.5f, 0.0f, 10.0f, true, false},
        {"distance exactly 30", 18.0f, 24.0f, 10.0f, false, false},
        {"distance just under 30", 18.0f, 23.75f, 10.0f, true, false},
        {"both within 30, distance over", 25.0f, 25.0f, 10.0f, false, false},
        {"distance exactly 15", 9.0f, -12.0f, 10.0f, true, false},
        {"distance just under 15", 9.0f, -11.75f, 10.0f, true, true},
        {"size exactly 2", 3.0f, 4.0f, 2.0f, false, false},
        {"size just above 2", 3.0f, 4.0f, std::nextafter(2.0f, 3.0f), true, true},
        {"slot never laid", 3.0f, 4.0f, 0.0f, false, false},
        {"still growing", 3.0f, 4.0f, 1.9f, false, false},
        // The differences are 32-bit reals. Near 0 that decides: 0.3f + 30 is 30.3f, and
        // 30.3f - 0.3f is exactly 30 in 32 bits but 29.9999992 in double, which would touch and
        // heal (worked out once in Python by packing the values as 32-bit floats).
        {"flyer at x 0.3, segment at x 30.3", 30.0f, 0.0f, 5.0f, false, false, 0.3f, 300.0f},
        {"flyer at y 0.3, segment at y 30.3", 0.0f, 30.0f, 5.0f, false, false, 400.0f, 0.3f},
    };
    for (const BoundCase& c : cases) {
        for (int32_t slots : {32, 1}) {
            Scene s(2, slots);
            s.g.flyers.x[0] = c.flyerX;
            s.g.flyers.y[0] = c.flyerY;
            s.segment(c.dx, c.dy, c.size);
            contactStep(s.g, 0);
            const std::string label = std::string(c.what) + ", ring of " + std::to_string(slots);
            const bool moved = s.g.flyers.vx[0] != 0.0f || s.g.flyers.vy[0] != 0.0f;
            EXPECT_EQ(moved, c.pushes) << label;
            const float expected = !c.touches ? 100.0f : c.pushes ? 100.0f - 0.3f + 0.01f : 100.01f;
            EXPECT_FLOAT_EQ(s.g.flyers.health[0], expected) << label;
        }
    }
}

struct StageCase {
    int32_t stage;
    float dx, dy, size;
    // Expected flyer velocity and health, segment size and segment shift.
    float vx, vy, health, newSize, shiftX, shiftY;
};

// One touching segment in one frame, for every stage.
TEST(ContactRules, EachStageAppliesItsOwnEffects) {
    // At (6, 8) the segment lies 10 away in the direction (0.6, 0.8); at (12, 16) 20 away.
    const StageCase cases[] = {
        {1, 6, 8, 12, -0.06f, -0.08f, 99.7f, 12.0f, 0, 0},
        {2, 6, 8, 12, -0.06f, -0.08f, 99.71f, 12.0f, 0, 0},
        {3, 6, 8, 12, -0.06f, -0.08f, 99.4f, 11.5f, 0, 0},
        {4, 6, 8, 12, -0.06f, -0.08f, 99.7f, 12.0f, 0.24f, 0.32f},
        {5, 6, 8, 12, -0.09f, -0.12f, 99.71f, 11.5f, 0.24f, 0.32f},
        // Beyond 15: no push outside stage 3; in stage 3 only stem larger than the distance pushes.
        {1, 12, 16, 12, 0, 0, 100.0f, 12.0f, 0, 0},
        {2, 12, 16, 12, 0, 0, 100.01f, 12.0f, 0, 0},
        {3, 12, 16, 12, 0, 0, 100.0f, 11.5f, 0, 0},
        {3, 12, 16, 20.5f, -0.06f, -0.08f, 99.4f, 20.0f, 0, 0},
        {3, 6, 8, 10, 0, 0, 100.0f, 9.5f, 0, 0},  // exactly as far as the stem is thick: no push
        {4, 12, 16, 12, 0, 0, 100.0f, 12.0f, 0.24f, 0.32f},
        {5, 12, 16, 12, 0, 0, 100.01f, 11.5f, 0.24f, 0.32f},
        // Stage 3 ignores the 15-pixel push: thin stem close by only gets eaten.
        {3, 6, 8, 9.5f, 0, 0, 100.0f, 9.0f, 0, 0},
    };
    for (const StageCase& c : cases) {
        Scene s(c.stage);
        const int32_t j = s.segment(c.dx, c.dy, c.size);
        contactStep(s.g, 0);
        const auto& g = s.g;
        const std::string label = "stage " + std::to_string(c.stage) + " at (" + std::to_string(c.dx) + ", " +
                                  std::to_string(c.dy) + ") size " + std::to_string(c.size);
        EXPECT_NEAR(g.flyers.vx[0], c.vx, 1e-6) << label;
        EXPECT_NEAR(g.flyers.vy[0], c.vy, 1e-6) << label;
        EXPECT_FLOAT_EQ(g.flyers.health[0], c.health) << label;
        EXPECT_FLOAT_EQ(g.segments.size[static_cast<size_t>(j)], c.newSize) << label;
        EXPECT_NEAR(g.segments.x[static_cast<size_t>(j)], 400.0f + c.dx + c.shiftX, 1e-4) << label;
        EXPECT_NEAR(g.segments.y[static_cast<size_t>(j)], 300.0f + c.dy + c.shiftY, 1e-4) << label;
    }
}

TEST(ContactRules, SegmentOnTheFlyersPointPushesTowardSmallerX) {
    for (int32_t stage : {1, 4, 5}) {
        Scene s(stage);
        const int32_t j = s.segment(0.0f, 0.0f, 5.0f);
        contactStep(s.g, 0);
        const float k = stage == 5 ? 0.15f : 0.1f;
        EXPECT_FLOAT_EQ(s.g.flyers.vx[0], -k) << "stage " << stage;
        EXPECT_EQ(s.g.flyers.vy[0], 0.0f) << "stage " << stage;
        const float shove = stage >= 4 ? 0.4f : 0.0f;
        EXPECT_FLOAT_EQ(s.g.segments.x[static_cast<size_t>(j)], 400.0f + shove) << "stage " << stage;
        EXPECT_EQ(s.g.segments.y[static_cast<size_t>(j)], 300.0f) << "stage " << stage;
    }
}

TEST(ContactRules, EffectsAddUpOverTouchingSegments) {
    // n segments within 15 in stage 1: n pushes and 0.3 x n damage; a far one adds nothing.
    for (int32_t n : {1, 4, 12}) {
        Scene s(1);
        for (int32_t k = 0; k < n; ++k) s.segment(-3.0f, 4.0f, 6.0f);  // direction (-0.6, 0.8)
        s.segment(200.0f, 0.0f, 6.0f);
        contactStep(s.g, 0);
        EXPECT_NEAR(s.g.flyers.health[0], 100.0 - 0.3 * n, 1e-4) << n;
        EXPECT_NEAR(s.g.flyers.vx[0], 0.06 * n, 1e-6) << n;
        EXPECT_NEAR(s.g.flyers.vy[0], -0.08 * n, 1e-6) << n;
    }
    // Stage 2, one near and two far segments: one push and three heals.
    Scene s(2);
    s.segment(5.0f, 0.0f, 6.0f);
    s.segment(20.0f, 0.0f, 6.0f);
    s.segment(0.0f, -25.0f, 6.0f);
    contactStep(s.g, 0);
    EXPECT_NEAR(s.g.flyers.health[0], 100.0 - 0.3 + 3 * 0.01, 1e-4);
    EXPECT_NEAR(s.g.flyers.vx[0], -0.1, 1e-6);
}

TEST(ContactRules, HealthHasNoUpperBoundAndMayFallBelowZero) {
    Scene heal(2);
    heal.g.flyers.health[0] = 1000.0f;
    heal.segment(20.0f, 0.0f, 6.0f);
    contactStep(heal.g, 0);
    EXPECT_FLOAT_EQ(heal.g.flyers.health[0], 1000.01f);

    Scene hurt(1);
    hurt.g.flyers.health[0] = 0.1f;
    hurt.segment(5.0f, 0.0f, 6.0f);
    contactStep(hurt.g, 0);
    EXPECT_LT(hurt.g.flyers.health[0], 0.0f);  // judged by the next death test, not here
}

TEST(ContactStage3, ShrinkNeverLeavesASizeAtOrBelowOneAndAHalf) {
    Scene s(3, 8, 6);
    const float sizes[] = {2.01f, 2.3f, 2.5f, 20.0f};
    const float finals[] = {1.51f, 1.8f, 2.0f, 2.0f};
    for (float size : sizes) s.segment(1.0f, 1.0f, size);
    // Six flyers on the same spot, each frame, for long enough to wear everything down.
    for (int frame = 0; frame < 50; ++frame)
        for (int32_t i = 0; i < 6; ++i) {
            contactStep(s.g, i);
            for (int32_t j = 0; j < 4; ++j) ASSERT_GT(s.g.segments.size[static_cast<size_t>(j)], 1.5f);
        }
    for (int32_t j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(s.g.segments.size[static_cast<size_t>(j)], finals[j]) << sizes[j];
}

TEST(ContactStage3, LaterFlyersSeeTheEarlierFlyersShrink) {
    Scene s(3, 4, 2);
    s.segment(1.0f, 1.0f, 2.4f);
    contactStep(s.g, 0);  // 2.4 -> 1.9, pushes: distance 1.41 < 2.4
    contactStep(s.g, 1);  // no longer thick: untouched
    EXPECT_FLOAT_EQ(s.g.segments.size[0], 1.9f);
    EXPECT_LT(s.g.flyers.health[0], 100.0f);
    EXPECT_EQ(s.g.flyers.health[1], 100.0f);
    EXPECT_EQ(s.g.flyers.vx[1], 0.0f);
}

TEST(ContactRing, TestsEverySlotUpToTheLimitAndNoFurther) {
    Scene s(1, 20);
    s.g.segmentLimit = 10;
    s.nextSlot = 10;
    s.segment(5.0f, 0.0f, 6.0f);  // slot 10: the last tested
    s.segment(5.0f, 0.0f, 6.0f);  // slot 11: beyond the limit
    s.nextSlot = 0;
    s.segment(5.0f, 0.0f, 6.0f);  // slot 0: tested like any other
    contactStep(s.g, 0);
    EXPECT_NEAR(s.g.flyers.health[0], 100.0 - 0.6, 1e-4);
}

TEST(ContactRing, TouchesAnywhereInALongRingAreAllFound) {
    // Slots at the ends of runs of slots and in a short last run, on a ring whose
    // length is not a round number; the rest lie far away or are thin.
    Scene s(1, 100);
    for (int32_t j = 0; j < 100; ++j) s.segment(j % 2 ? 200.0f : 5.0f, 0.0f, j % 2 ? 6.0f : 1.0f);
    const int32_t touching[] = {0, 31, 32, 63, 64, 95, 96, 99};
    for (int32_t j : touching) {
        s.g.segments.x[static_cast<size_t>(j)] = 405.0f;
        s.g.segments.size[static_cast<size_t>(j)] = 6.0f;
    }
    contactStep(s.g, 0);
    EXPECT_NEAR(s.g.flyers.health[0], 100.0 - 0.3 * 8, 1e-4);
    EXPECT_NEAR(s.g.flyers.vx[0], -0.8, 1e-5);
}

}  // namespace
}  // namespace orvane::testing
