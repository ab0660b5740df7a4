// Rendered frame time of the two flyer passes over a full table, in a real 1024x768 window (run under a display).
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "game/driver.h"
#include "game/flyers.h"
#include "platform/interface/draw.h"
#include "platform/interface/video.h"
#include "platform/sdl/sdl_internal.h"

namespace {

using namespace orvane;

GameState game;

// A full table: 1099 dead flyers with the kinds of the stages they died in, the last slot
// alive. Either every one lies in the window (the worst a frame can hold) or the dead have
// sunk below it, as they do a few seconds after death.
void layOut(bool deadOnScreen) {
    GameState& g = game;
    g.stage = 5;
    g.lastFlyer = kLastFlyerSlot;
    for (int32_t i = 0; i < kFlyerSlots; ++i) {
        g.flyers.alive[i] = 0;
        g.flyers.kind[i] = std::min(i / 5, 4);
        g.flyers.deathTime[i] = static_cast<float>((i * 37) % 300);
        g.flyers.x[i] = static_cast<float>((i * 97) % g.W);
        g.flyers.y[i] = deadOnScreen ? static_cast<float>((i * 53) % g.H) : static_cast<float>(g.H + 200 + i);
    }
    g.flyers.alive[kLastFlyerSlot] = 1;
    g.flyers.x[kLastFlyerSlot] = static_cast<float>(g.W / 2);
    g.flyers.y[kLastFlyerSlot] = 200.0f;
}

// One frame of flyers: clear, both passes, draw through the GL renderer and swap, without
// the present's 60-a-second pacing so the time is the work itself.
void BM_RenderFlyerPasses(benchmark::State& state) {
    const bool deadOnScreen = state.range(0) != 0;
    layOut(deadOnScreen);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    size_t draws = 0;
    for (auto _ : state) {
        plat::clearBackBuffer();
        drawFlyers(game);
        draws = plat::drawList().size();
        plat::sdl::rendererDraw(plat::drawList());
        SDL_GL_SwapWindow(window);
    }
    const plat::sdl::FrameStats stats = plat::sdl::lastFrameStats();
    state.counters["draws"] = static_cast<double>(draws);
    state.counters["quads_to_gl"] = stats.quads;
    state.counters["gl_draw_calls"] = stats.drawCalls;
    state.SetLabel(deadOnScreen ? "all 1100 in the window" : "dead sunk below, one living in the window");
}
BENCHMARK(BM_RenderFlyerPasses)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "render_bench draws in a real window: run it under a display, e.g. Xvfb\n");
        return 1;
    }
    try {
        // The game's own start-up: images from data/ beside this program, a 1024x768 window.
        startGame(game, DisplayChoice::window1024x768);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_bench: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
