// The vine's frame drawn by the real layer in a 1024x768 window: full ring, eleven tips, unpaced.
#include <benchmark/benchmark.h>

#include "bench/heavy_state.h"
#include "game/driver.h"
#include "game/stem.h"
#include "game/tips.h"
#include "platform/interface/draw.h"
#include "platform/interface/video.h"
#include "platform/sdl/sdl_internal.h"

namespace {

// A game of its own; the program's main checks the display first.
orvane::GameState& vineGame() {
    static orvane::GameState* g = [] {
        auto* s = new orvane::GameState;
        orvane::startGame(*s, orvane::DisplayChoice::window1024x768);
        return s;
    }();
    return *g;
}

// Branching, tips and segments over the heaviest vine, then present and clear, as fast as it goes.
void BM_RenderVineFrame(benchmark::State& state) {
    orvane::GameState& g = vineGame();
    orvane::bench::makeHeaviest(g);
    g.tipSpeed = 2;
    g.pointerX = static_cast<float>(g.W / 2);
    g.pointerY = static_cast<float>(g.H / 2);
    plat::sdl::setPresentPacing(false);
    plat::clearBackBuffer();
    int64_t frames = 0;
    size_t draws = 0;
    for (auto _ : state) {
        // Laid segments replace thick ones; rebuild the full vine now and then.
        if (++frames % 100 == 0) {
            state.PauseTiming();
            orvane::bench::makeHeaviest(g);
            state.ResumeTiming();
        }
        orvane::branchTips(g);
        orvane::advanceTips(g);
        orvane::updateSegments(g);
        draws = plat::drawList().size();
        plat::present();
        plat::clearBackBuffer();
    }
    const plat::sdl::FrameStats stats = plat::sdl::lastFrameStats();
    state.counters["draws"] = static_cast<double>(draws);
    state.counters["quads_to_gl"] = stats.quads;
    state.counters["gl_draw_calls"] = stats.drawCalls;
    plat::sdl::setPresentPacing(true);
}
BENCHMARK(BM_RenderVineFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
