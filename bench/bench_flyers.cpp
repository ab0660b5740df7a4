// Flyer update and drawing passes over a full table (1099 dead, the last slot alive), headless.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "game/driver.h"
#include "game/flyers.h"
#include "platform/headless/headless.h"
#include "platform/interface/draw.h"

namespace {

using namespace orvane;

// The table as a long game leaves it: every slot in use, the newest one alive in stage 5,
// the dead ones with the kinds of the stages they died in and a spread of death clocks.
GameState& fullTable() {
    static GameState* g = [] {
        plat::headless::reset();
        auto* s = new GameState();
        startGame(*s, DisplayChoice::window800x600);
        s->stage = 5;
        s->lastFlyer = kLastFlyerSlot;
        for (int32_t i = 0; i < kFlyerSlots; ++i) {
            s->flyers.alive[i] = 0;
            s->flyers.kind[i] = std::min(i / 5, 4);
            s->flyers.deathTime[i] = static_cast<float>((i * 37) % 400);
            s->flyers.y[i] = static_cast<float>((i * 13) % 600);
        }
        s->flyers.alive[kLastFlyerSlot] = 1;
        s->flyers.x[kLastFlyerSlot] = 400.0f;
        s->flyers.y[kLastFlyerSlot] = 200.0f;
        return s;
    }();
    return *g;
}

void BM_FlyerDrawPasses(benchmark::State& state) {
    GameState& g = fullTable();
    size_t draws = 0;
    for (auto _ : state) {
        plat::clearDrawList();
        drawFlyers(g);
        draws = plat::drawList().size();
        benchmark::DoNotOptimize(plat::drawList().data());
    }
    plat::clearDrawList();
    state.counters["draws_per_frame"] = static_cast<double>(draws);
}
BENCHMARK(BM_FlyerDrawPasses)->Unit(benchmark::kMicrosecond);

// The update with its one contact pass over the whole ring for the living flyer.
void BM_FlyerUpdate(benchmark::State& state) {
    GameState& g = fullTable();
    for (auto _ : state) {
        const float x = g.flyers.x[kLastFlyerSlot], y = g.flyers.y[kLastFlyerSlot];
        updateFlyers(g);
        // Hold the scene still so every iteration does the same work.
        state.PauseTiming();
        g.flyers.x[kLastFlyerSlot] = x;
        g.flyers.y[kLastFlyerSlot] = y;
        g.flyers.health[kLastFlyerSlot] = 100.0f;
        for (int32_t i = 0; i < kLastFlyerSlot; ++i) g.flyers.y[i] = static_cast<float>((i * 13) % 600);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FlyerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
