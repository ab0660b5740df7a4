// A whole game on the headless platform: a scripted player chases each flyer with the pointer until stage 5.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "game_fixture.h"
#include "platform/headless/headless.h"

namespace orvane::testing {
namespace {

class WholeGame : public HeadlessGame {};

TEST_F(WholeGame, AScriptedPlayerReachesStageFiveAndKeepsKilling) {
    start();
    plat::headless::setLeftButton(true);  // the vine grows faster
    constexpr int kFrameBound = 60000;      // about 17 game minutes; the run needs far fewer
    constexpr int kStage5Kills = 3;

    std::array<int, 6> stageFrom{};      // frame in which each stage began
    std::array<int, 6> fallingFrom{};    // frame in which banner N began to fall
    std::array<int, 6> doneFrom{};       // frame in which banner N was done
    std::vector<int32_t> deadKind(kFlyerSlots, -1);
    stageFrom[1] = 1;
    int32_t lastFlyerBefore = 0;
    int32_t killFrames = 0;  // frames in which a kill was seen
    int frame = 1;
    for (; frame <= kFrameBound; ++frame) {
        const int32_t target = newestAlive();
        if (target >= 0) {
            plat::headless::setPointer(static_cast<int32_t>(g->flyers.x[static_cast<size_t>(target)]),
                                       static_cast<int32_t>(g->flyers.y[static_cast<size_t>(target)]));
        }
        const int32_t stageBefore = g->stage;
        runFrame(*g);

        // Stages come in order, one at a time.
        ASSERT_TRUE(g->stage == stageBefore || g->stage == stageBefore + 1) << "frame " << frame;
        if (g->stage != stageBefore) stageFrom[static_cast<size_t>(g->stage)] = frame;

        // One flyer enters per frame in which a kill is seen; everyone alive wears this stage's kind.
        ASSERT_LE(g->lastFlyer - lastFlyerBefore, 1) << "frame " << frame;
        if (g->lastFlyer != lastFlyerBefore) ++killFrames;
        lastFlyerBefore = g->lastFlyer;
        for (int32_t i = 0; i <= g->lastFlyer; ++i) {
            const size_t s = static_cast<size_t>(i);
            if (g->flyers.alive[s] == 1) {
                ASSERT_EQ(g->flyers.kind[s], g->stage - 1) << "flyer " << i << " frame " << frame;
            } else if (i > 0 || g->banner1In > 1.0f) {
                // The dead keep the look of the stage they died in.
                if (deadKind[s] < 0) deadKind[s] = g->flyers.kind[s];
                ASSERT_EQ(g->flyers.kind[s], deadKind[s]) << "flyer " << i << " frame " << frame;
            }
        }

        // The tip rules hold in every frame.
        ASSERT_EQ(activeTips(), g->extraTips + 1) << "frame " << frame;
        ASSERT_GE(g->extraTips, 0) << "frame " << frame;
        ASSERT_LE(g->extraTips, g->tipAllowance) << "frame " << frame;
        ASSERT_LE(g->tipAllowance, g->tipFloor + 1) << "frame " << frame;
        ASSERT_EQ(g->tipAllowance, killFrames < 10 ? killFrames : 10) << "frame " << frame;
        for (int32_t r = 1; r <= 4; ++r) {
            ASSERT_GE(g->ringAlpha[static_cast<size_t>(r)], 0.0f);
            ASSERT_LE(g->ringAlpha[static_cast<size_t>(r)], 1.0f);
        }

        for (size_t n = 2; n <= 5; ++n) {
            if (!fallingFrom[n] && g->bannerState[n] == BannerState::falling) fallingFrom[n] = frame;
            if (!doneFrom[n] && g->bannerState[n] == BannerState::done) doneFrom[n] = frame;
        }
        if (g->stage == 5 && g->stageKills >= kStage5Kills) break;
    }
    ASSERT_LE(frame, kFrameBound) << "stage 5 with " << kStage5Kills << " kills not reached";

    for (size_t n = 2; n <= 5; ++n) {
        ASSERT_GT(stageFrom[n], stageFrom[n - 1]) << "stage " << n;
        // Each later banner rises 100 frames from the start of its stage, holds and fades over 300 more.
        EXPECT_EQ(fallingFrom[n], stageFrom[n] + 100) << "banner " << n;
        EXPECT_EQ(doneFrom[n], stageFrom[n] + 400) << "banner " << n;
    }
    // Stage 5 goes on: the kill just counted brings the next flyer in.
    const int32_t lastFlyer = g->lastFlyer;
    runFrame(*g);
    EXPECT_EQ(g->lastFlyer, lastFlyer + 1);
    EXPECT_EQ(g->stage, 5);
    EXPECT_LE(g->banner1Out, 0.0f);
    std::printf("[ whole game ] stages began in frames 1, %d, %d, %d, %d; %d kills of stage 5 by frame %d "
                "(%.1f game minutes to stage 5)\n",
                stageFrom[2], stageFrom[3], stageFrom[4], stageFrom[5], g->stageKills, frame,
                stageFrom[5] / 3600.0);
}

}  // namespace
}  // namespace orvane::testing
