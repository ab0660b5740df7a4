// The whole frame's logic in the heaviest state the rules allow, on the headless layer.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/heavy_state.h"
#include "game/driver.h"
#include "platform/headless/headless.h"
#include "platform/interface/draw.h"

namespace {

using orvane::GameState;

void BM_WorstFrameLogic(benchmark::State& state) {
    plat::headless::reset();
    auto g = std::make_unique<GameState>();
    orvane::startGame(*g, orvane::DisplayChoice::window1024x768);
    int64_t frames = 0;
    size_t draws = 0;
    for (auto _ : state) {
        // The scene drifts and the stem is eaten away; rebuild the worst case every 60 frames.
        if (frames % 60 == 0) {
            state.PauseTiming();
            orvane::bench::makeHeaviest(*g);
            state.ResumeTiming();
        }
        plat::headless::advanceClock(16);
        orvane::runFrame(*g);
        draws = plat::headless::presentedDraws().size();
        ++frames;
    }
    state.counters["draws_per_frame"] = static_cast<double>(draws);
}
BENCHMARK(BM_WorstFrameLogic)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
