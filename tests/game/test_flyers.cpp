// The Flyer table: its fill, the update's order and edges, and the two drawing passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/driver.h"
#include "game/flyers.h"
#include "game_fixture.h"
#include "platform/interface/random.h"

namespace orvane::testing {
namespace {

class Flyers : public HeadlessGame {
protected:
    // A started game with no thick stem anywhere, so only the flyer's own rules act.
    void startClear() {
        start();
        std::fill(g->segments.size.begin(), g->segments.size.end(), 0.0f);
        g->animClock = 0;
    }
    void living(int32_t i, float x, float y, float vx = 0.0f, float vy = 0.0f, float health = 100.0f) {
        g->flyers.alive[i] = 1;
        g->flyers.x[i] = x;
        g->flyers.y[i] = y;
        g->flyers.vx[i] = vx;
        g->flyers.vy[i] = vy;
        g->flyers.health[i] = health;
        g->lastFlyer = std::max(g->lastFlyer, i);
    }
    float centreX() const { return static_cast<float>(g->W / 2); }
    size_t countDraws(const plat::Image* image) const {
        return static_cast<size_t>(std::count_if(plat::drawList().begin(), plat::drawList().end(),
                                                 [&](const plat::DrawCommand& c) { return c.image == image; }));
    }
};

float afterDrag(double v) { return static_cast<float>(static_cast<double>(static_cast<float>(v)) * static_cast<double>(0.99f)); }

TEST_F(Flyers, FillPreparesAllSlotsAlikeBelowTheScreen) {
    start();
    for (int32_t i = 0; i < kFlyerSlots; ++i) {
        ASSERT_EQ(g->flyers.y[i], 10600.0f) << i;
        ASSERT_GE(g->flyers.x[i], 0.0f) << i;
        ASSERT_LT(g->flyers.x[i], 800.0f) << i;
        ASSERT_GE(g->flyers.vx[i], -3.0f) << i;
        ASSERT_LT(g->flyers.vx[i], 3.0f) << i;
        ASSERT_GE(g->flyers.vy[i], -3.0f) << i;
        ASSERT_LT(g->flyers.vy[i], 3.0f) << i;
        ASSERT_GE(g->flyers.phase[i], 0.0f) << i;
        ASSERT_LT(g->flyers.phase[i], 360.0f) << i;
        ASSERT_EQ(g->flyers.health[i], 100.0f) << i;
        ASSERT_EQ(g->flyers.kind[i], i);
        ASSERT_EQ(g->flyers.alive[i], 0) << i;
        ASSERT_EQ(g->flyers.deathTime[i], 0.0f) << i;
    }
    // Each slot takes its four draws in order: x, vx, vy, phase; the last slots too.
    plat::seedRandom(1234);
    fillFlyers(*g);
    plat::seedRandom(1234);
    for (int32_t i = 0; i < kFlyerSlots; ++i) {
        ASSERT_EQ(g->flyers.x[i], plat::randomReal(0, 800)) << i;
        ASSERT_EQ(g->flyers.vx[i], plat::randomReal(-3, 3)) << i;
        ASSERT_EQ(g->flyers.vy[i], plat::randomReal(-3, 3)) << i;
        ASSERT_EQ(g->flyers.phase[i], plat::randomReal(0, 360)) << i;
    }
}

TEST_F(Flyers, EdgesAreStrictAndTurnTheFlyerBack) {
    struct Case {
        float x, y;
        float placedX, placedY;  // where the edge tests leave it, before the move
        bool flipX, flipY;
    };
    const Case cases[] = {
        {800.0f, 300.0f, 800.0f, 300.0f, false, false},   {800.5f, 300.0f, 799.0f, 300.0f, true, false},
        {0.0f, 300.0f, 0.0f, 300.0f, false, false},       {-0.5f, 300.0f, 1.0f, 300.0f, true, false},
        {400.0f, 600.0f, 400.0f, 600.0f, false, false},   {400.0f, 600.5f, 400.0f, 599.0f, false, true},
        {400.0f, -410.0f, 400.0f, -410.0f, false, false}, {400.0f, -410.5f, 400.0f, -409.0f, false, true},
        {900.0f, 700.0f, 799.0f, 599.0f, true, true},     {-3.0f, -500.0f, 1.0f, -409.0f, true, true},
    };
    for (const Case& c : cases) {
        startClear();
        living(0, c.x, c.y, 2.0f, 2.0f);
        updateFlyers(*g);
        EXPECT_NEAR(g->flyers.x[0] - g->flyers.vx[0], c.placedX, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(g->flyers.y[0] - g->flyers.vy[0] - g->scrollSpeed, c.placedY, 1e-3) << c.x << "," << c.y;
        EXPECT_EQ(g->flyers.vx[0] < 0.0f, c.flipX) << c.x << "," << c.y;
        EXPECT_EQ(g->flyers.vy[0] < 0.0f, c.flipY) << c.x << "," << c.y;
    }
}

TEST_F(Flyers, AttractionPullsTowardTheTopCentreOnASwayingCourse) {
    struct Case {
        int32_t animClock;
        float dx, dy;       // flyer relative to (W/2, 200)
        double direction;   // atan2 of the offset plus the sway, degrees
    };
    const Case cases[] = {
        {0, 100.0f, 0.0f, 0.0},      // sway 0: the brief's case, straight left
        {10, 100.0f, 0.0f, 0.0},     // 10/15 is still 0
        {0, -100.0f, 0.0f, 180.0},   // pulled right
        {0, 0.0f, 100.0f, 90.0},     // pulled up
        {20, 100.0f, 0.0f, 50.0 * std::sin(M_PI / 180.0)},  // 20/15 is 1: sway 50 sin 1
        {1350, 100.0f, 0.0f, 50.0},  // sin 90
        {4050, 100.0f, 0.0f, -50.0}, // sin 270
    };
    for (const Case& c : cases) {
        startClear();
        g->animClock = c.animClock;
        living(0, centreX() + c.dx, 200.0f + c.dy);
        updateFlyers(*g);
        const double a = c.direction * M_PI / 180.0;
        EXPECT_NEAR(g->flyers.vx[0], afterDrag(-std::cos(a) * 0.05f), 1e-8) << c.animClock << " " << c.dx << "," << c.dy;
        EXPECT_NEAR(g->flyers.vy[0], afterDrag(-std::sin(a) * 0.05f), 1e-8) << c.animClock << " " << c.dx << "," << c.dy;
    }
    // The brief's case exactly: nothing at all in y.
    startClear();
    living(0, centreX() + 100.0f, 200.0f);
    updateFlyers(*g);
    EXPECT_EQ(g->flyers.vx[0], afterDrag(-0.05f));
    EXPECT_EQ(g->flyers.vy[0], 0.0f);
}

TEST_F(Flyers, TheCentreIsTheIntegerHalfOfAnOddWidth) {
    startClear();
    g->W = 801;
    living(0, 400.0f, 300.0f);  // straight below (400, 200)
    updateFlyers(*g);
    EXPECT_NEAR(g->flyers.vx[0], 0.0f, 1e-12);  // a half-pixel centre would pull it by about 2.5e-4
    EXPECT_LT(g->flyers.vy[0], 0.0f);
}

TEST_F(Flyers, AFlyerDiesAtTheDeathTestAndFinishesItsUpdate) {
    struct Case {
        float health;
        bool dies;
    };
    const Case cases[] = {{0.0f, true}, {-0.3f, true}, {std::numeric_limits<float>::quiet_NaN(), true},
                          {0.001f, false}, {100.0f, false}};
    for (const Case& c : cases) {
        startClear();
        living(0, centreX() + 100.0f, 200.0f, 0.0f, 0.0f, c.health);
        g->flyers.phase[0] = 10.0f;
        g->flyers.deathTime[0] = 42.0f;
        updateFlyers(*g);
        EXPECT_EQ(g->flyers.alive[0], c.dies ? 0 : 1) << c.health;
        EXPECT_EQ(g->stageKills, c.dies ? 1 : 0) << c.health;
        EXPECT_EQ(g->flyers.deathTime[0], c.dies ? 0.0f : 43.0f) << c.health;
        // Drag, move, phase and sinking all still ran in the frame of death.
        const float vx = afterDrag(-0.05f);
        EXPECT_EQ(g->flyers.vx[0], vx) << c.health;
        EXPECT_EQ(g->flyers.x[0], static_cast<float>(centreX() + 100.0 + vx)) << c.health;
        EXPECT_EQ(g->flyers.y[0], 200.5f) << c.health;
        EXPECT_EQ(g->flyers.phase[0], static_cast<float>(10.0 - vx)) << c.health;
    }
}

TEST_F(Flyers, EveryDeathInOneUpdateCounts) {
    startClear();
    g->stageKills = 2;
    living(0, 100.0f, 100.0f, 0.0f, 0.0f, 0.0f);
    living(1, 200.0f, 100.0f, 0.0f, 0.0f, 50.0f);
    living(2, 300.0f, 100.0f, 0.0f, 0.0f, -1.0f);
    updateFlyers(*g);
    EXPECT_EQ(g->stageKills, 4);
    EXPECT_EQ(g->flyers.alive[1], 1);
}

TEST_F(Flyers, DeadFlyersOnlySinkAndCountTheirTime) {
    startClear();
    g->stage = 3;
    g->lastFlyer = 2;
    living(1, 300.0f, 100.0f, 1.0f, 1.0f);
    g->flyers.alive[0] = 0;
    g->flyers.x[0] = 900.0f;  // beyond the right edge: a dead flyer meets no edge
    g->flyers.y[0] = 100.0f;
    g->flyers.vx[0] = 2.5f;
    g->flyers.vy[0] = -1.0f;
    g->flyers.health[0] = -5.0f;
    g->flyers.phase[0] = 77.0f;
    g->flyers.deathTime[0] = 5.0f;
    g->flyers.kind[0] = 0;
    const float untouchedY = g->flyers.y[3];
    updateFlyers(*g);
    EXPECT_EQ(g->flyers.x[0], 900.0f);
    EXPECT_EQ(g->flyers.y[0], 100.5f);
    EXPECT_EQ(g->flyers.vx[0], 2.5f);
    EXPECT_EQ(g->flyers.vy[0], -1.0f);
    EXPECT_EQ(g->flyers.health[0], -5.0f);
    EXPECT_EQ(g->flyers.phase[0], 77.0f);
    EXPECT_EQ(g->flyers.deathTime[0], 6.0f);
    EXPECT_EQ(g->flyers.kind[0], 0);  // keeps the look of the stage it died in
    EXPECT_EQ(g->flyers.kind[1], 2);  // the living one takes the stage's kind
    EXPECT_EQ(g->stageKills, 0);
    // Slot 2 is in use although never alive; slot 3 is not.
    EXPECT_EQ(g->flyers.deathTime[2], 1.0f);
    EXPECT_EQ(g->flyers.y[3], untouchedY);
    EXPECT_EQ(g->flyers.deathTime[3], 0.0f);
}

TEST_F(Flyers, PhaseWrapsOnlyAboveThirtySixMillion) {
    struct Case {
        float phase;
        bool wraps;
    };
    const Case cases[] = {{36000000.0f, false}, {std::nextafter(36000000.0f, 1e9f), true}, {35999996.0f, false},
                          {1e9f, true}};
    for (const Case& c : cases) {
        startClear();
        living(0, centreX() + 100.0f, 200.0f, 3.0f, 4.0f);
        g->flyers.phase[0] = c.phase;
        updateFlyers(*g);
        const double speed = std::hypot(static_cast<double>(g->flyers.vx[0]), static_cast<double>(g->flyers.vy[0]));
        if (c.wraps)
            EXPECT_EQ(g->flyers.phase[0], static_cast<float>(speed)) << c.phase;
        else
            EXPECT_EQ(g->flyers.phase[0], static_cast<float>(static_cast<double>(c.phase) + speed)) << c.phase;
    }
}

TEST_F(Flyers, EachKindIsDrawnByItsRoutineWithItsImages) {
    startClear();
    const GameImages& im = g->images;
    struct Want {
        const plat::Image* body;
        const plat::Image* part;
        size_t draws;
    };
    const Want want[] = {{im.body, im.wing, 7},   {im.body2, im.wisp, 23}, {im.body2, im.pendant, 11},
                         {im.body2, im.ring, 21}, {im.body2, im.wing4, 45}, {im.body2, im.wing4, 45},
                         {im.body2, im.wing4, 45}};
    for (int32_t i = 0; i < 7; ++i) {
        living(i, 100.0f + i, 100.0f);
        g->flyers.kind[i] = i;  // 5 and 6 stand for any other value
    }
    g->flyers.kind[6] = -1;
    plat::clearDrawList();
    drawFlyers(*g);
    const auto& list = plat::drawList();
    size_t at = 0;
    for (int32_t i = 0; i < 7; ++i) {
        ASSERT_LT(at + want[i].draws - 1, list.size());
        EXPECT_EQ(list[at].image, want[i].body) << "kind " << i;
        EXPECT_EQ(list[at].x, 100.0f + i) << "kind " << i;
        EXPECT_EQ(list[at + 1].image, want[i].part) << "kind " << i;
        if (want[i].part == im.wing4) {
            EXPECT_EQ(list[at + want[i].draws - 1].image, im.tail);
        }
        at += want[i].draws;
    }
    EXPECT_EQ(at, list.size());
}

TEST_F(Flyers, DeadAreDrawnOverLivingAndTintedByTheirDeathTime) {
    startClear();
    const GameImages& im = g->images;
    g->lastFlyer = 4;
    for (int32_t i = 0; i <= 4; ++i) g->flyers.kind[i] = 0;
    g->flyers.alive[0] = 0;
    g->flyers.deathTime[0] = 100.0f;
    living(1, 10.0f, 10.0f);
    g->flyers.deathTime[1] = 300.0f;  // a living flyer is drawn amber whatever its clock says
    g->flyers.alive[2] = 0;
    g->flyers.deathTime[2] = 0.0f;
    living(3, 30.0f, 30.0f);
    g->flyers.alive[4] = 0;
    g->flyers.deathTime[4] = 200.0f;
    g->flyers.alive[5] = 1;  // above lastFlyer: not drawn
    plat::clearDrawList();
    drawFlyers(*g);
    std::vector<plat::DrawCommand> bodies;
    for (const plat::DrawCommand& c : plat::drawList())
        if (c.image == im.body) bodies.push_back(c);
    ASSERT_EQ(bodies.size(), 5u);
    struct Want {
        int32_t slot, r, g;
    };
    const Want order[] = {{1, 255, 186}, {3, 255, 186}, {0, 155, 86}, {2, 255, 186}, {4, 55, -14}};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(bodies[k].x, g->flyers.x[order[k].slot]) << k;
        EXPECT_EQ(bodies[k].y, g->flyers.y[order[k].slot]) << k;
        EXPECT_EQ(bodies[k].state.r, order[k].r) << k;
        EXPECT_EQ(bodies[k].state.g, order[k].g) << k;
    }
}

TEST_F(Flyers, BeforeTheTitleLeavesSlotZeroWaitsBelowAndIsDrawnDead) {
    start();
    frames(10);
    EXPECT_EQ(g->lastFlyer, 0);
    EXPECT_EQ(g->flyers.alive[0], 0);
    EXPECT_EQ(g->flyers.deathTime[0], 10.0f);
    EXPECT_EQ(g->flyers.y[0], 10605.0f);
    std::vector<plat::DrawCommand> flyerDraws;
    for (const plat::DrawCommand& c : draws())
        if (c.image == g->images.body || c.image == g->images.body2) flyerDraws.push_back(c);
    ASSERT_EQ(flyerDraws.size(), 1u);
    EXPECT_EQ(flyerDraws[0].x, g->flyers.x[0]);
    EXPECT_EQ(flyerDraws[0].y, 10605.0f);
    EXPECT_EQ(flyerDraws[0].state.r, 245);
    EXPECT_EQ(flyerDraws[0].state.g, 176);
    // The dead pass is the last thing drawn in the frame.
    EXPECT_EQ(draws()[draws().size() - 7].image, g->images.body);
}

TEST_F(Flyers, HealthSpentInContactKillsAtTheNextFramesDeathTest) {
    start();
    // As the title exit would: slot 0 alive at the top.
    living(0, 400.0f, -100.0f);
    frames(1);
    EXPECT_EQ(g->flyers.alive[0], 1);
    g->flyers.health[0] = 0.0f;  // spent after this frame's contact step
    const float y = g->flyers.y[0];
    frames(1);
    EXPECT_EQ(g->flyers.alive[0], 0);
    EXPECT_EQ(g->flyers.deathTime[0], 0.0f);
    EXPECT_EQ(g->stageKills, 1);
    EXPECT_NE(g->flyers.y[0], static_cast<float>(y + g->scrollSpeed));  // it still moved by itself
    // Drawn by the dead pass in its frame of death, still amber.
    bool seen = false;
    for (const plat::DrawCommand& c : draws())
        if (c.image == g->images.body && c.x == g->flyers.x[0] && c.y == g->flyers.y[0]) {
            EXPECT_EQ(c.state.r, 255);
            EXPECT_EQ(c.state.g, 186);
            seen = true;
        }
    EXPECT_TRUE(seen);
}

TEST_F(Flyers, NoPassReachesPastTheLastSlotWhateverLastFlyerSays) {
    startClear();
    for (int32_t i = 0; i < kFlyerSlots; ++i) g->flyers.kind[i] = 0;
    g->lastFlyer = 5000;
    updateFlyers(*g);
    for (int32_t i = 0; i < kFlyerSlots; ++i) ASSERT_EQ(g->flyers.deathTime[i], 1.0f) << i;
    plat::clearDrawList();
    drawFlyers(*g);
    EXPECT_EQ(countDraws(g->images.body), static_cast<size_t>(kFlyerSlots));
}

TEST_F(Flyers, ContactRunsForEveryFlyerAliveAtTheStartOfItsUpdateAfterTheDeathTest) {
    struct Case {
        int32_t alive;
        float health;
        float healthAfter;
        int32_t aliveAfter;
    };
    // One thick segment 10 pixels to the right: stage 1 pushes by 0.1 and takes 0.3.
    const Case cases[] = {
        {1, 0.0f, -0.3f, 0},   // found dead, still touched in its frame of death
        {1, 0.2f, -0.1f, 1},   // spent here, judged at the next frame's death test
        {0, 0.0f, 0.0f, 0},    // dead before the update: the vine no longer reaches it
    };
    for (const Case& c : cases) {
        startClear();
        g->stage = 1;
        living(0, 400.0f, 200.0f, 0.0f, 0.0f, c.health);
        g->flyers.alive[0] = c.alive;
        g->segments.x[5] = 410.0f;
        g->segments.y[5] = 200.0f;
        g->segments.size[5] = 10.0f;
        updateFlyers(*g);
        EXPECT_NEAR(g->flyers.health[0], c.healthAfter, 1e-6) << c.alive << " " << c.health;
        EXPECT_EQ(g->flyers.alive[0], c.aliveAfter) << c.alive << " " << c.health;
        if (c.alive) {
            // Pull and push both come before the drag.
            EXPECT_NEAR(g->flyers.vx[0], -0.15 * 0.99, 1e-6) << c.health;
        }
    }
}

// A whole run with every flyer shot down the moment it is seen: the table fills to its last
// slot, every flyer that enters is a whole one, and kills past the end admit nobody.
TEST_F(Flyers, ForcedKillsFillTheTableToItsLastSlotAndNoFurther) {
    start();
    int32_t newest = 0;
    int frame = 0;
    int framesAtEnd = 0;
    while (framesAtEnd < 300) {
        ASSERT_LT(++frame, 20000) << "the table never filled; lastFlyer " << g->lastFlyer;
        if (g->lastFlyer == kLastFlyerSlot) {
            // Keep kills coming past the end by bringing an old slot back already spent.
            const int32_t old = frame % kLastFlyerSlot;
            g->flyers.alive[old] = 1;
            g->flyers.health[old] = 0.0f;
            ++framesAtEnd;
        }
        frames(1);
        ASSERT_LE(g->lastFlyer, kLastFlyerSlot);
        ASSERT_GE(g->lastFlyer, newest);
        if (g->lastFlyer > newest) {
            // It entered this frame and ran its first update without dying by itself.
            ASSERT_EQ(g->flyers.alive[g->lastFlyer], 1) << "slot " << g->lastFlyer;
            ASSERT_EQ(g->flyers.health[g->lastFlyer], 100.0f) << "slot " << g->lastFlyer;
            ASSERT_EQ(g->flyers.kind[g->lastFlyer], g->stage - 1) << "slot " << g->lastFlyer;
            newest = g->lastFlyer;
        }
        // One kill a frame once the first flyer is free, so each stage takes exactly five.
        if (g->banner1In > 1.0f) {
            for (int32_t i = g->lastFlyer; i >= 0; --i)
                if (g->flyers.alive[i] == 1) {
                    g->flyers.health[i] = 0.0f;
                    break;
                }
        }
    }
    EXPECT_EQ(g->lastFlyer, kLastFlyerSlot);
    EXPECT_EQ(g->stage, 5);
    EXPECT_EQ(g->tipAllowance, 10);
    EXPECT_EQ(g->flyers.kind[kLastFlyerSlot], 4);
    // Every slot is drawn each frame, the newest included.
    size_t bodies = 0;
    for (const plat::DrawCommand& c : draws())
        if (c.image == g->images.body || c.image == g->images.body2) ++bodies;
    EXPECT_EQ(bodies, static_cast<size_t>(kFlyerSlots));
}

}  // namespace
}  // namespace orvane::testing
