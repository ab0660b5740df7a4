// The vine's frame cost on the headless layer: branching, tip and segment passes over a full ring.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/heavy_state.h"
#include "game/driver.h"
#include "game/stem.h"
#include "game/tips.h"
#include "platform/headless/headless.h"
#include "platform/interface/draw.h"

namespace {

using orvane::GameState;

// The heaviest vine: every slot thick and on screen, eleven tips, a leaf on one slot in thirty.
GameState& fullVine() {
    static std::unique_ptr<GameState> g = [] {
        plat::headless::reset();
        auto s = std::make_unique<GameState>();
        orvane::startGame(*s, orvane::DisplayChoice::window800x600);
        orvane::bench::makeHeaviest(*s);
        s->tipSpeed = 2;
        s->pointerX = 400.0f;
        s->pointerY = 300.0f;
        return s;
    }();
    return *g;
}

// Laid segments replace thick ones frame by frame; the vine is rebuilt every 100 frames.
template <typename Pass>
void runPasses(benchmark::State& state, Pass pass) {
    size_t draws = 0;
    GameState& g = fullVine();
    orvane::bench::makeHeaviest(g);
    int64_t frames = 0;
    for (auto _ : state) {
        if (++frames % 100 == 0) {
            state.PauseTiming();
            orvane::bench::makeHeaviest(g);
            state.ResumeTiming();
        }
        pass(g);
        draws = plat::drawList().size();
        plat::clearDrawList();
    }
    state.counters["draws"] = static_cast<double>(draws);
}

void BM_VineFrame(benchmark::State& state) {
    runPasses(state, [](GameState& g) {
        orvane::branchTips(g);
        orvane::advanceTips(g);
        orvane::updateSegments(g);
    });
}
BENCHMARK(BM_VineFrame)->Unit(benchmark::kMicrosecond);

void BM_BranchPass(benchmark::State& state) { runPasses(state, orvane::branchTips); }
BENCHMARK(BM_BranchPass)->Unit(benchmark::kMicrosecond);

void BM_TipPass(benchmark::State& state) { runPasses(state, orvane::advanceTips); }
BENCHMARK(BM_TipPass)->Unit(benchmark::kMicrosecond);

void BM_SegmentPass(benchmark::State& state) { runPasses(state, orvane::updateSegments); }
BENCHMARK(BM_SegmentPass)->Unit(benchmark::kMicrosecond);

}  // namespace
