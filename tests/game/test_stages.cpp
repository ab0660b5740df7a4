// Stage pacing: the first flyer's entry with banner 1, kills seen, the stage advance, and banners 2 to 5.
#include <gtest/gtest.h>

#include <vector>

#include "game/stages.h"
#include "game/sun.h"
#include "game_fixture.h"
#include "platform/interface/draw.h"

namespace orvane::testing {
namespace {

class Stages : public HeadlessGame {
protected:
    // The alpha that one draw of banner n (1..5) was made with in the current draw list.
    float drawnAlpha(int32_t n) const {
        const plat::Image* image = g->images.banner[static_cast<size_t>(n - 1)];
        for (const plat::DrawCommand& c : plat::drawList())
            if (c.image == image) return c.state.alpha;
        ADD_FAILURE() << "banner " << n << " not drawn";
        return -1.0f;
    }
    // One kill counted in the flyer update, then the next frame's steps 9 to 11.
    void killAndSee(int32_t kills = 1) {
        g->stageKills += kills;
        seeKills(*g);
        fadeSunRings(*g);
        advanceStage(*g);
    }
};

// Splits a run of drawn alphas into rising (below 1 before the first full one), full and fading.
struct Phases {
    int rising = 0, full = 0, fading = 0, after = 0;
};
Phases phasesOf(const std::vector<float>& alphas) {
    Phases p;
    size_t k = 0;
    while (k < alphas.size() && alphas[k] < 1.0f) ++p.rising, ++k;
    while (k < alphas.size() && alphas[k] >= 1.0f) ++p.full, ++k;
    while (k < alphas.size() && alphas[k] > 0.0f && alphas[k] < 1.0f) ++p.fading, ++k;
    while (k < alphas.size() && alphas[k] <= 0.0f) ++p.after, ++k;
    EXPECT_EQ(k, alphas.size()) << "alphas do not follow rise, hold, fade";
    return p;
}

TEST_F(Stages, Banner1WaitsUntilTheTitleIsMoreThan100PixelsBelowTheBottom) {
    start();
    g->titleY = static_cast<float>(g->H + 100);  // exactly at the limit: not yet
    for (int frame = 0; frame < 5; ++frame) {
        plat::clearDrawList();
        titleExitAndBanner1(*g);
        EXPECT_EQ(drawnAlpha(1), 0.0f);
    }
    EXPECT_EQ(g->banner1In, 0.0f);
    EXPECT_EQ(g->flyers.alive[0], 0);
    EXPECT_FLOAT_EQ(g->banner1Out, 3.0f);
}

TEST_F(Stages, Banner1RisesHoldsFor201FramesAndFadesOver100WhileTheFirstFlyerIsHeldAtTheTop) {
    start();
    g->titleY = static_cast<float>(g->H) + 100.5f;
    std::vector<float> alphas;
    std::vector<int> placed;  // frames in which flyer 0 was put back at the top
    for (int frame = 1; frame <= 800; ++frame) {
        g->flyers.y[0] = 123.0f;  // as if it had moved since
        g->flyers.alive[0] = 0;
        plat::clearDrawList();
        titleExitAndBanner1(*g);
        alphas.push_back(drawnAlpha(1));
        if (g->flyers.y[0] == -100.0f) {
            EXPECT_EQ(g->flyers.alive[0], 1);
            placed.push_back(frame);
        }
        const plat::DrawCommand& c = plat::drawList().back();
        EXPECT_EQ(c.x, static_cast<float>(g->W - 100));
        EXPECT_EQ(c.y, 100.0f);
        EXPECT_EQ(plat::drawState().alpha, 1.0f);
    }
    ASSERT_EQ(placed.size(), 101u);
    EXPECT_EQ(placed.front(), 1);
    EXPECT_EQ(placed.back(), 101);
    EXPECT_FLOAT_EQ(alphas[0], 0.01f);
    EXPECT_FLOAT_EQ(alphas[100], 3.0f);  // the 101st frame already shows the hold value
    const Phases p = phasesOf(alphas);
    EXPECT_EQ(p.rising, 100);
    EXPECT_EQ(p.full, 201);
    EXPECT_EQ(p.fading, 100);
    EXPECT_LE(g->banner1Out, 0.0f);
    EXPECT_GT(g->banner1Out, -0.01f);  // stops at its first value at or below 0
}

TEST_F(Stages, BannersTwoToFiveShowInTheirOwnStageOnly) {
    for (int32_t n = 2; n <= 5; ++n) {
        start();
        g->stage = n;
        std::vector<float> alphas;
        int fallingFrom = 0, doneFrom = 0;
        for (int frame = 1; frame <= 500; ++frame) {
            plat::clearDrawList();
            updateBanners(*g);
            alphas.push_back(drawnAlpha(n));
            const BannerState state = g->bannerState[static_cast<size_t>(n)];
            if (!fallingFrom && state == BannerState::falling) fallingFrom = frame;
            if (!doneFrom && state == BannerState::done) doneFrom = frame;
            for (int32_t other = 2; other <= 5; ++other) {
                if (other != n) {
                    EXPECT_EQ(drawnAlpha(other), 0.0f);
                }
            }
        }
        EXPECT_EQ(fallingFrom, 101) << n;
        EXPECT_FLOAT_EQ(alphas[100], 2.99f) << n;
        EXPECT_EQ(doneFrom, 401) << n;
        EXPECT_EQ(g->bannerAlpha[static_cast<size_t>(n)], 0.0f) << n;
        const Phases p = phasesOf(alphas);
        EXPECT_EQ(p.rising, 100) << n;
        EXPECT_EQ(p.full, 200) << n;
        EXPECT_EQ(p.fading, 100) << n;
    }
}

TEST_F(Stages, AllFourLaterBannersAreDrawnInOrderAtTheTopRightAfterTheirUpdates) {
    start();
    g->stage = 3;
    plat::clearDrawList();
    updateBanners(*g);
    const auto& list = plat::drawList();
    ASSERT_EQ(list.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(list[k].image, g->images.banner[k + 1]);
        EXPECT_EQ(list[k].x, static_cast<float>(g->W - 100));
        EXPECT_EQ(list[k].y, 100.0f);
        EXPECT_EQ(list[k].state.rotation, 0.0f);
        EXPECT_EQ(list[k].state.scaleX, 1.0f);
    }
    EXPECT_FLOAT_EQ(list[1].state.alpha, 0.01f);
    EXPECT_EQ(plat::drawState().alpha, 1.0f);
}

TEST_F(Stages, ABannerCutShortStaysRisingAtItsAlpha) {
    start();
    g->stage = 2;
    for (int frame = 0; frame < 40; ++frame) updateBanners(*g);
    g->stage = 3;
    const float held = g->bannerAlpha[2];
    for (int frame = 0; frame < 500; ++frame) {
        plat::clearDrawList();
        updateBanners(*g);
    }
    EXPECT_NEAR(held, 0.4f, 1e-5);
    EXPECT_EQ(g->bannerAlpha[2], held);
    EXPECT_EQ(g->bannerState[2], BannerState::rising);
    EXPECT_EQ(drawnAlpha(2), held);
    EXPECT_EQ(g->bannerState[3], BannerState::done);
}

TEST_F(Stages, EachSeenKillAdmitsAFlyerAndRaisesTheTipAllowanceUpToTen) {
    start();
    // After k seen kills: allowance min(k, 10); floor 1 until the allowance passes 2, then allowance - 1.
    for (int32_t k = 1; k <= 14; ++k) {
        g->stageKills += 1;
        seeKills(*g);
        const int32_t allowance = k < 10 ? k : 10;
        EXPECT_EQ(g->tipAllowance, allowance) << k;
        EXPECT_EQ(g->tipFloor, allowance > 2 ? allowance - 1 : 1) << k;
        EXPECT_LE(g->tipAllowance, g->tipFloor + 1) << k;
        EXPECT_EQ(g->lastFlyer, k);
        EXPECT_EQ(g->flyers.alive[static_cast<size_t>(k)], 1);
        EXPECT_EQ(g->flyers.y[static_cast<size_t>(k)], -100.0f);
        EXPECT_EQ(g->stageKillsSeen, g->stageKills);
    }
    // A frame without a kill admits nobody.
    seeKills(*g);
    EXPECT_EQ(g->lastFlyer, 14);
}

TEST_F(Stages, KillsCountedInOneFrameAreSeenAsOne) {
    start();
    killAndSee(3);
    EXPECT_EQ(g->lastFlyer, 1);
    EXPECT_EQ(g->tipAllowance, 1);
    EXPECT_EQ(g->stageKillsSeen, 3);
    EXPECT_EQ(g->flyers.alive[2], 0);
}

TEST_F(Stages, TheFifthKillAdmitsAFlyerAndAdvancesTheStageInTheSameFrame) {
    start();
    for (int32_t k = 1; k <= 4; ++k) killAndSee();
    EXPECT_EQ(g->stage, 1);
    killAndSee();
    EXPECT_EQ(g->stage, 2);
    EXPECT_EQ(g->lastFlyer, 5);
    EXPECT_EQ(g->flyers.alive[5], 1);
    EXPECT_EQ(g->tipAllowance, 5);
    EXPECT_EQ(g->stageKills, 0);
    EXPECT_EQ(g->stageKillsSeen, 0);
    killAndSee();  // the new stage's first kill is seen as usual
    EXPECT_EQ(g->lastFlyer, 6);
    EXPECT_EQ(g->stageKills, 1);
}

TEST_F(Stages, StageAdvanceNeedsExactlyFiveKillsAndStopsAtFive) {
    struct Case {
        int32_t stage, killsBefore, killsAdded, stageAfter, killsAfter;
    };
    const Case cases[] = {
        {4, 4, 1, 5, 0},  // into the last stage
        {5, 4, 1, 5, 5},  // the last stage never ends
        {5, 6, 1, 5, 7},
        {2, 4, 2, 2, 6},  // two kills in one frame jump past 5: never advances again
    };
    for (const Case& c : cases) {
        start();
        g->stage = c.stage;
        g->stageKills = g->stageKillsSeen = c.killsBefore;
        g->lastFlyer = 10;
        killAndSee(c.killsAdded);
        EXPECT_EQ(g->stage, c.stageAfter) << c.stage << " " << c.killsBefore;
        EXPECT_EQ(g->stageKills, c.killsAfter) << c.stage << " " << c.killsBefore;
        EXPECT_EQ(g->lastFlyer, 11) << "every seen kill brings a flyer";
    }
}

// Banner 1's rise makes the first flyer alive in each of its frames and leaves its health alone:
// spent, it is killed and counted again each frame, and each of those kills lets one more in.
TEST_F(Stages, AFirstFlyerSpentWhileBanner1RisesIsKilledAgainEveryFrame) {
    start();
    g->titleY = static_cast<float>(g->H + 101);
    g->flyers.health[0] = 0.0f;
    for (int32_t frame = 1; frame <= 4; ++frame) {
        frames(1);
        ASSERT_LT(g->banner1In, 1.0f);
        EXPECT_EQ(g->stageKills, frame) << "frame " << frame;
        EXPECT_EQ(g->lastFlyer, frame - 1) << "frame " << frame;  // seen the frame after
        EXPECT_EQ(g->tipAllowance, frame - 1) << "frame " << frame;
        EXPECT_EQ(g->flyers.alive[0], 0) << "frame " << frame;
        EXPECT_EQ(g->flyers.deathTime[0], 0.0f) << "frame " << frame;
    }
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(g->flyers.alive[static_cast<size_t>(i)], 1) << i;
}

TEST_F(Stages, TheFlyerTableEndsAtItsLastSlot) {
    start();
    g->lastFlyer = kLastFlyerSlot - 1;
    g->tipAllowance = 4;
    g->tipFloor = 3;
    killAndSee();
    EXPECT_EQ(g->lastFlyer, kLastFlyerSlot);
    EXPECT_EQ(g->flyers.alive[kLastFlyerSlot], 1);
    for (int k = 0; k < 3; ++k) killAndSee();
    // Nobody else enters, but the kills still count for the vine and are seen.
    EXPECT_EQ(g->lastFlyer, kLastFlyerSlot);
    EXPECT_EQ(g->tipAllowance, 8);
    EXPECT_EQ(g->tipFloor, 7);
    EXPECT_EQ(g->stageKillsSeen, g->stageKills);
    EXPECT_EQ(g->flyers.x.size(), static_cast<size_t>(kFlyerSlots));
}

}  // namespace
}  // namespace orvane::testing
