// Shared fixture: a game started on the headless platform, with helpers to run frames.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "game/driver.h"
#include "game/game_state.h"
#include "platform/headless/headless.h"

namespace orvane::testing {

class HeadlessGame : public ::testing::Test {
protected:
    // Pass resetPlatform false to keep display modes or input set up beforehand.
    void start(DisplayChoice display = DisplayChoice::window800x600, bool resetPlatform = true) {
        if (resetPlatform) plat::headless::reset();
        g = std::make_unique<GameState>();
        startGame(*g, display);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runFrame(*g);
    }
    const std::vector<plat::DrawCommand>& draws() const { return plat::headless::presentedDraws(); }
    // The newest living flyer, or -1.
    int32_t newestAlive() const {
        for (int32_t i = g->lastFlyer; i >= 0; --i)
            if (g->flyers.alive[static_cast<size_t>(i)] == 1) return i;
        return -1;
    }
    // Tips in use: slot 0 and the extra ones.
    int32_t activeTips() const {
        int32_t n = 0;
        for (int32_t t = 0; t <= g->tipLimit; ++t) n += g->tips.free[static_cast<size_t>(t)] == 0;
        return n;
    }

    std::unique_ptr<GameState> g;
};

}  // namespace orvane::testing
