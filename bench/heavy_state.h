// The heaviest state the rules allow, shared by the worst-frame benchmarks.
#pragma once
#include <cstdint>

#include "game/game_state.h"

namespace orvane::bench {

// A started game turned into the worst frame: the ring full, thick and on screen,
// eleven active tips, a leaf on one slot in thirty, stage 5 with ten living flyers
// inside the vine, 1,089 dead flyers, every banner and the sun drawn.
inline void makeHeaviest(GameState& g) {
    const int32_t W = g.W, H = g.H;
    g.stage = 5;
    g.tipAllowance = 10;
    g.tipFloor = 9;
    g.extraTips = 10;
    g.titleY = static_cast<float>(H) + 400.0f;
    g.banner1In = 1.01f;
    g.banner1Out = 2.0f;
    for (int32_t n = 2; n <= 5; ++n) {
        g.bannerAlpha[static_cast<size_t>(n)] = 0.5f;
        g.bannerState[static_cast<size_t>(n)] = BannerState::rising;
    }
    for (int32_t k = 0; k <= 10; ++k) {
        g.tips.free[static_cast<size_t>(k)] = 0;
        g.tips.x[static_cast<size_t>(k)] = static_cast<float>(W / 12 * (k + 1));
        g.tips.y[static_cast<size_t>(k)] = static_cast<float>(H / 2);
    }
    for (int32_t j = 0; j <= g.segmentLimit; ++j) {
        const size_t s = static_cast<size_t>(j);
        // Slots spread over the display, with a dense band where the flyers are.
        g.segments.x[s] = static_cast<float>((j * 37) % W);
        g.segments.y[s] = static_cast<float>((j * 13) % (H - 150) + 100);
        g.segments.size[s] = 20.0f;
        g.segments.age[s] = 12.0f;
        g.segments.angle[s] = static_cast<float>(j % 360 - 180);
        g.segments.parent[s] = j % 11;
        g.segments.detached[s] = 0;
        g.segments.hasLeaf[s] = j % 30 == 0;
        g.segments.leafSide[s] = j % 60 == 0 ? -1.0f : 1.0f;
        g.segments.leafTilt[s] = static_cast<float>(j % 30 - 15);
    }
    g.segmentCursor = 1;
    g.lastFlyer = kLastFlyerSlot;
    g.stageKills = g.stageKillsSeen = 20;
    for (int32_t i = 0; i <= kLastFlyerSlot; ++i) {
        const size_t s = static_cast<size_t>(i);
        const bool living = i >= kLastFlyerSlot - 9;
        g.flyers.alive[s] = living ? 1 : 0;
        g.flyers.kind[s] = living ? 4 : i % 5;
        g.flyers.health[s] = living ? 1.0e9f : 0.0f;  // they stay alive for the whole run
        g.flyers.deathTime[s] = living ? 0.0f : static_cast<float>(i % 300);
        g.flyers.x[s] = static_cast<float>((i * 53) % W);
        g.flyers.y[s] = static_cast<float>(living ? H / 2 : (i * 29) % H);
    }
    for (int32_t n = 1; n <= 4; ++n) g.ringAlpha[static_cast<size_t>(n)] = 1.0f;
}

}  // namespace orvane::bench
