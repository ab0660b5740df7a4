// A late game: the scripted player chases each flyer until stage 5 begins; its frame logic is measured here
// and, with ORVANE_LATE_STATE set to a path, the state is written there for the real-window benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/game_state_file.h"
#include "game/driver.h"
#include "platform/headless/headless.h"

namespace {

using orvane::GameState;

// The newest living flyer, or -1.
int32_t newestAlive(const GameState& g) {
    for (int32_t i = g.lastFlyer; i >= 0; --i)
        if (g.flyers.alive[static_cast<size_t>(i)] == 1) return i;
    return -1;
}

// The pointer on the newest living flyer each frame and the button held, until stage 5
// begins: the player of the whole-game test, at the real window's size. Returns the frame.
int playToStageFive(GameState& g) {
    plat::headless::setLeftButton(true);
    for (int frame = 1; frame <= 60000; ++frame) {
        const int32_t target = newestAlive(g);
        if (target >= 0)
            plat::headless::setPointer(static_cast<int32_t>(g.flyers.x[static_cast<size_t>(target)]),
                                       static_cast<int32_t>(g.flyers.y[static_cast<size_t>(target)]));
        plat::headless::advanceClock(16);
        orvane::runFrame(g);
        if (g.stage == 5) return frame;
    }
    return -1;
}

std::unique_ptr<GameState> lateGame(int& frame) {
    plat::headless::reset();
    auto g = std::make_unique<GameState>();
    orvane::startGame(*g, orvane::DisplayChoice::window1024x768);
    frame = playToStageFive(*g);
    return g;
}

void BM_LateGameFrameLogic(benchmark::State& state) {
    int frame = 0;
    std::unique_ptr<GameState> g = lateGame(frame);
    if (frame < 0) {
        state.SkipWithError("the scripted player did not reach stage 5");
        return;
    }
    if (const char* path = std::getenv("ORVANE_LATE_STATE")) {
        try {
            orvane::bench::saveState(*g, path);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    auto start = std::make_unique<GameState>(*g);
    int64_t frames = 0;
    size_t draws = 0;
    for (auto _ : state) {
        // Back to the state of stage 5's first frame now and then, so the run stays typical.
        if (frames % 60 == 0) {
            state.PauseTiming();
            *g = *start;
            state.ResumeTiming();
        }
        plat::headless::advanceClock(16);
        orvane::runFrame(*g);
        draws = plat::headless::presentedDraws().size();
        ++frames;
    }
    state.counters["stage5_from_frame"] = frame;
    state.counters["draws_per_frame"] = static_cast<double>(draws);
}
BENCHMARK(BM_LateGameFrameLogic)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

}  // namespace
