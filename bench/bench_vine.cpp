// The vine's frame cost on the headless layer: branching, tip and segment passes over a full ring.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "game/driver.h"
#include "game/stem.h"
#include "game/tips.h"
#include "platform/draw.h"
#include "platform/headless.h"

namespace {

using orvane::GameState;

// The heaviest vine the game reaches: every slot thick and on screen, eleven tips,
// a leaf on one slot in thirty. The scene does not drift, so the load stays put.
GameState& fullVine() {
    static std::unique_ptr<GameState> g = [] {
        plat::headless::reset();
        auto s = std::make_unique<GameState>();
        orvane::startGame(*s, orvane::DisplayChoice::window800x600);
        s->scrollSpeed = 0.0f;
        s->tipAllowance = 10;
        s->tipFloor = 9;
        s->tipSpeed = 2;
        s->pointerX = 400.0f;
        s->pointerY = 300.0f;
        for (int32_t k = 0; k <= 10; ++k) {
            s->tipFree[k] = 0;
            s->tipX[k] = 100.0f + 60.0f * static_cast<float>(k);
            s->tipY[k] = 400.0f;
        }
        s->extraTips = 10;
        for (int32_t j = 0; j <= s->segmentLimit; ++j) {
            s->segX[j] = static_cast<float>(j % 800);
            s->segY[j] = static_cast<float>((j * 7) % 600);
            s->segSize[j] = 20.0f;
            s->segAge[j] = 12.0f;
            s->segAngle[j] = static_cast<float>(j % 360 - 180);
            s->segParent[j] = j % 11;
            s->segHasLeaf[j] = j % 30 == 0;
            s->leafSide[j] = j % 60 == 0 ? -1.0f : 1.0f;
            s->leafTilt[j] = static_cast<float>(j % 30 - 15);
        }
        s->segmentCursor = 1;
        return s;
    }();
    return *g;
}

// Laid segments replace thick ones frame by frame; put the full vine back now and then.
void restore(GameState& g, const GameState& saved) {
    const size_t n = static_cast<size_t>(g.segmentLimit) + 1;
    auto copy = [n](auto& to, const auto& from) { std::copy(from.begin(), from.begin() + n, to.begin()); };
    copy(g.segX, saved.segX);
    copy(g.segY, saved.segY);
    copy(g.segSize, saved.segSize);
    copy(g.segAge, saved.segAge);
    copy(g.segAngle, saved.segAngle);
    copy(g.segParent, saved.segParent);
    copy(g.segDetached, saved.segDetached);
    copy(g.segHasLeaf, saved.segHasLeaf);
    copy(g.leafSide, saved.leafSide);
    copy(g.leafTilt, saved.leafTilt);
    g.tipX = saved.tipX;
    g.tipY = saved.tipY;
    g.tipHeading = saved.tipHeading;
    g.tipFree = saved.tipFree;
    g.extraTips = saved.extraTips;
    g.segmentCursor = saved.segmentCursor;
}

void BM_VineFrame(benchmark::State& state) {
    GameState& g = fullVine();
    static const GameState saved = g;
    int64_t sinceRestore = 0;
    for (auto _ : state) {
        if (++sinceRestore == 100) {
            state.PauseTiming();
            restore(g, saved);
            sinceRestore = 0;
            state.ResumeTiming();
        }
        orvane::branchTips(g);
        orvane::advanceTips(g);
        orvane::updateSegments(g);
        benchmark::DoNotOptimize(plat::drawList().data());
        plat::clearDrawList();
    }
    state.counters["draws"] = static_cast<double>(g.segmentLimit + 1 + (g.segmentLimit + 1) / 30);
}
BENCHMARK(BM_VineFrame)->Unit(benchmark::kMicrosecond);

void BM_BranchPass(benchmark::State& state) {
    GameState& g = fullVine();
    for (auto _ : state) orvane::branchTips(g);
}
BENCHMARK(BM_BranchPass)->Unit(benchmark::kMicrosecond);

void BM_TipPass(benchmark::State& state) {
    GameState& g = fullVine();
    for (auto _ : state) orvane::advanceTips(g);
}
BENCHMARK(BM_TipPass)->Unit(benchmark::kMicrosecond);

void BM_SegmentPass(benchmark::State& state) {
    GameState& g = fullVine();
    for (auto _ : state) {
        orvane::updateSegments(g);
        plat::clearDrawList();
    }
}
BENCHMARK(BM_SegmentPass)->Unit(benchmark::kMicrosecond);

}  // namespace
