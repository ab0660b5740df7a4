// Soak: a very long headless game with random play and forced kills, checking the invariants every frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "game/driver.h"
#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "tests/common/allocation_counter.h"

namespace orvane {
namespace {

long soakFrames() {
    // The test's own length knob: CI runs the full million, a developer may run fewer.
    if (const char* v = std::getenv("ORVANE_SOAK_FRAMES")) return std::atol(v);
    return 1000000;
}

// Returns an empty string when every invariant holds, else the first one broken.
std::string brokenInvariant(const GameState& g) {
    int32_t active = 0;
    for (int32_t i = 0; i <= g.tipLimit; ++i) active += g.tips.free[static_cast<size_t>(i)] == 0;
    if (active != g.extraTips + 1) return "active tips != extraTips + 1";
    if (g.extraTips < 0 || g.extraTips > g.tipAllowance) return "extraTips outside 0..tipAllowance";
    if (g.tipAllowance > g.tipFloor + 1) return "tipAllowance > tipFloor + 1";
    if (g.tipAllowance > 10 || g.tipFloor < 1 || g.tipFloor > 9) return "allowance or floor out of range";
    if (g.stage < 1 || g.stage > 5) return "stage out of range";
    if (g.lastFlyer < 0 || g.lastFlyer > kLastFlyerSlot) return "lastFlyer out of the table";
    if (g.stageKillsSeen < 0 || g.stageKills < g.stageKillsSeen) return "kills seen that were not counted";
    if (g.segmentCursor < 1 || g.segmentCursor > g.segmentLimit) return "segmentCursor out of the ring";
    if (g.animClock < 0 || g.animClock >= 360000 || g.animClock % 10 != 0) return "animClock off its steps";
    for (int n = 1; n <= 4; ++n)
        if (!(g.ringAlpha[static_cast<size_t>(n)] >= 0.0f && g.ringAlpha[static_cast<size_t>(n)] <= 1.0f))
            return "ring alpha outside 0..1";
    return {};
}

TEST(Soak, AMillionFramesOfRandomPlayHoldEveryInvariant) {
    const long total = soakFrames();
    plat::headless::reset();
    auto g = std::make_unique<GameState>();
    startGame(*g, DisplayChoice::window800x600);
    runFrame(*g);

    std::mt19937 rng(12345);
    int32_t px = 400, py = 300;
    bool button = false;
    long wraps = 0, stage5At = -1, fullAt = -1;
    int32_t lastClock = g->animClock;
    const auto began = std::chrono::steady_clock::now();

    orvane::testing::armAllocationCounter(true);
    for (long frame = 1; frame < total; ++frame) {
        // A restless player: drifts, jumps, sometimes chases the newest flyer.
        if (rng() % 600 == 0) {
            px = static_cast<int32_t>(rng() % 1000) - 100;
            py = static_cast<int32_t>(rng() % 800) - 100;
        } else if (rng() % 3 == 0 && g->flyers.alive[static_cast<size_t>(g->lastFlyer)]) {
            px = static_cast<int32_t>(g->flyers.x[static_cast<size_t>(g->lastFlyer)]);
            py = static_cast<int32_t>(g->flyers.y[static_cast<size_t>(g->lastFlyer)]);
        } else {
            px += static_cast<int32_t>(rng() % 21) - 10;
            py += static_cast<int32_t>(rng() % 21) - 10;
        }
        if (rng() % 120 == 0) button = !button;
        plat::headless::setPointer(px, py);
        plat::headless::setLeftButton(button);
        plat::headless::advanceClock(16 + static_cast<int64_t>(rng() % 3));

        // Forced kills: now and then one living flyer loses its health, so the table fills up.
        // One at a time, as several kills in one frame could carry a stage past its fifth kill.
        if (frame % 400 == 0)
            for (int32_t i = g->lastFlyer; i >= 0; --i)
                if (g->flyers.alive[static_cast<size_t>(i)]) {
                    g->flyers.health[static_cast<size_t>(i)] = 0.0f;
                    break;
                }

        runFrame(*g);

        if (g->animClock < lastClock) ++wraps;
        lastClock = g->animClock;
        if (stage5At < 0 && g->stage == 5) stage5At = frame;
        if (fullAt < 0 && g->lastFlyer == kLastFlyerSlot) fullAt = frame;
        const std::string broken = brokenInvariant(*g);
        if (!broken.empty()) {
            orvane::testing::armAllocationCounter(false);
            FAIL() << "frame " << frame << ": " << broken;
        }
    }
    orvane::testing::armAllocationCounter(false);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("soak: %ld frames in %.1f s wall; animClock wrapped %ld times; stage 5 at frame %ld; "
                "lastFlyer 1099 at frame %ld\n",
                total, seconds, wraps, stage5At, fullAt);
    std::printf("soak: ended in stage %d with %d kills in it, lastFlyer %d\n", g->stage, g->stageKills, g->lastFlyer);

    EXPECT_EQ(orvane::testing::allocationsCounted(), 0) << "the frame loop allocated";
    if (total >= 1000000) {
        EXPECT_GE(wraps, 20);
        EXPECT_EQ(g->stage, 5);
        EXPECT_EQ(g->lastFlyer, kLastFlyerSlot);
    }
}

}  // namespace
}  // namespace orvane
