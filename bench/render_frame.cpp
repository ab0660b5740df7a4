// Cost of the real platform with the real data set: track decoding and whole game frames through OpenGL.
// Run under a display (e.g. Xvfb); frames are measured paced and unpaced.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/heavy_state.h"
#include "game/data_files.h"
#include "game/driver.h"
#include "platform/common/ogg_decode.h"
#include "platform/interface/system.h"
#include "platform/sdl/sdl_internal.h"

namespace {

std::string trackPath() { return plat::programFolder() + "/data/" + orvane::data::music; }

void BM_DecodeWholeTrack(benchmark::State& state) {
    for (auto _ : state) {
        const plat::DecodedSound s = plat::decodeOggFile(trackPath());
        benchmark::DoNotOptimize(s.samples.data());
    }
}
BENCHMARK(BM_DecodeWholeTrack)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// What loading the music costs before the game can go on: reading, checking every
// page, and decoding the head; the rest is decoded on a thread of its own.
void BM_TrackHeadAtLoad(benchmark::State& state) {
    std::vector<int16_t> head(3 * 44100 * 2);
    for (auto _ : state) {
        plat::OggDecoder dec(trackPath());
        benchmark::DoNotOptimize(dec.decode(head.data(), 3 * 44100));
    }
}
BENCHMARK(BM_TrackHeadAtLoad)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// A game of its own: the program's main (beside the flyer benchmarks) checks the display.
orvane::GameState& game() {
    static orvane::GameState* g = [] {
        auto* s = new orvane::GameState;
        orvane::startGame(*s, orvane::DisplayChoice::window1024x768);
        return s;
    }();
    return *g;
}

void report(benchmark::State& state) {
    const plat::sdl::FrameStats f = plat::sdl::lastFrameStats();
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["quads"] = f.quads;
    state.counters["atlas_pages"] = f.atlasPages;
}

// The opening frames of a game, paced as the game runs them: about 16.7 ms each
// when the frame fits in its 60th of a second.
void BM_GameFramePaced(benchmark::State& state) {
    orvane::GameState& g = game();
    plat::sdl::setPresentPacing(true);
    for (auto _ : state) orvane::runFrame(g);
    report(state);
}
BENCHMARK(BM_GameFramePaced)->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3);

// A game a minute on (3600 frames grown with the pointer at rest), drawn as fast as it goes.
void BM_GrownGameFrameUnpaced(benchmark::State& state) {
    orvane::GameState& g = game();
    plat::sdl::setPresentPacing(false);
    static bool grown = false;
    if (!grown) {
        for (int i = 0; i < 3600; ++i) orvane::runFrame(g);
        grown = true;
    }
    for (auto _ : state) orvane::runFrame(g);
    report(state);
    plat::sdl::setPresentPacing(true);
}
BENCHMARK(BM_GrownGameFrameUnpaced)->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3);

// The heaviest frame the rules allow (full ring on screen, every flyer), drawn as fast as it goes.
void worstFrame(benchmark::State& state, bool paced) {
    orvane::GameState& g = game();
    plat::sdl::setPresentPacing(paced);
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames++ % 60 == 0) {
            state.PauseTiming();
            orvane::bench::makeHeaviest(g);
            state.ResumeTiming();
        }
        orvane::runFrame(g);
    }
    report(state);
    plat::sdl::setPresentPacing(true);
}
void BM_WorstFrameUnpaced(benchmark::State& state) { worstFrame(state, false); }
void BM_WorstFramePaced(benchmark::State& state) { worstFrame(state, true); }
BENCHMARK(BM_WorstFrameUnpaced)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(3);
BENCHMARK(BM_WorstFramePaced)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(3);

}  // namespace
