// Our renderer against SDL2's own ("opengl" driver) on the same recorded frames, where a frame's drawing
// time goes, and a late-game frame, all in real 1024x768 windows (run under a display 2048 wide, e.g. Xvfb).
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "bench/game_state_file.h"
#include "bench/heavy_state.h"
#include "game/driver.h"
#include "platform/common/opaque_bounds.h"
#include "platform/interface/draw.h"
#include "platform/sdl/render_probes.h"
#include "platform/sdl/sdl_internal.h"

namespace {

using orvane::GameState;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Our side: a game of its own on the real platform, its window at the left of the screen.
struct Ours {
    GameState game;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
Ours& ours() {
    static Ours* o = [] {
        auto* s = new Ours;
        orvane::startGame(s->game, orvane::DisplayChoice::window1024x768);
        s->window = SDL_GL_GetCurrentWindow();
        s->context = SDL_GL_GetCurrentContext();
        SDL_SetWindowPosition(s->window, 0, 0);
        return s;
    }();
    return *o;
}
void makeOursCurrent() { SDL_GL_MakeCurrent(ours().window, ours().context); }

const char* latePath() { return std::getenv("ORVANE_LATE_STATE"); }

// The state of stage 5's first frame, written by logic_bench's late-game benchmark.
bool loadLateGame(benchmark::State& state) {
    const char* path = latePath();
    if (path == nullptr) {
        state.SkipWithError("set ORVANE_LATE_STATE to the file logic_bench wrote (bench/run_benchmarks.sh does)");
        return false;
    }
    try {
        orvane::bench::loadState(ours().game, path);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    return true;
}

enum ListKind : int64_t { kWorst = 0, kLate = 1 };

// The draw list of one whole frame of the game, recorded as our renderer received it.
const std::vector<plat::DrawCommand>* recordedList(benchmark::State& state, ListKind kind) {
    static std::map<int64_t, std::vector<plat::DrawCommand>> lists;
    auto found = lists.find(kind);
    if (found != lists.end()) return &found->second;
    GameState& g = ours().game;
    if (kind == kWorst) orvane::bench::makeHeaviest(g);
    else if (!loadLateGame(state)) return nullptr;
    makeOursCurrent();
    plat::sdl::setPresentPacing(false);
    std::vector<plat::DrawCommand>& list = lists[kind];
    plat::sdl::captureNextDraws(&list);
    orvane::runFrame(g);
    plat::sdl::setPresentPacing(true);
    return &list;
}

// One frame of ours: clear, the list through our renderer, swap.
double oursFrame(const std::vector<plat::DrawCommand>& list) {
    makeOursCurrent();
    const Clock::time_point t0 = Clock::now();
    plat::sdl::rendererClear();
    plat::sdl::rendererDraw(list);
    SDL_GL_SwapWindow(ours().window);
    return secondsSince(t0);
}

// SDL2's own renderer as a user of it would draw the same list: a texture per picture, every
// draw a quad of SDL_RenderGeometry with the same corners, colour and texture corners, alpha
// blending, linear filtering; runs of one picture go in one call. Its window sits right of ours.
struct SdlBaseline {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::map<const plat::Image*, SDL_Texture*> textures;
    std::map<const plat::Image*, plat::PixelRect> cuts;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::string error;
};

SdlBaseline& baseline() {
    static SdlBaseline* b = [] {
        auto* s = new SdlBaseline;
        int driver = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) driver = i;
        }
        // SDL's GL renderer wants a context of its own kind, not our 3.3 core one.
        SDL_GL_ResetAttributes();
        s->window = SDL_CreateWindow("SDL2 renderer baseline", 1024, 0, 1024, 768, SDL_WINDOW_OPENGL);
        if (driver < 0) s->error = "SDL2 has no \"opengl\" render driver here";
        else if (s->window == nullptr) s->error = std::string("cannot open the baseline window: ") + SDL_GetError();
        else s->renderer = SDL_CreateRenderer(s->window, driver, SDL_RENDERER_ACCELERATED);
        if (s->error.empty() && s->renderer == nullptr)
            s->error = std::string("cannot create SDL2's opengl renderer: ") + SDL_GetError();
        makeOursCurrent();
        return s;
    }();
    return *b;
}

SDL_Texture* textureOf(SdlBaseline& b, const plat::Image* img) {
    auto found = b.textures.find(img);
    if (found != b.textures.end()) return found->second;
    SDL_Texture* t =
        SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
    if (t != nullptr) {
        SDL_UpdateTexture(t, nullptr, img->rgba.data(), img->width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    b.textures[img] = t;
    b.cuts[img] = plat::opaqueBounds(img->rgba.data(), img->width, img->height, 1);
    return t;
}

// One frame through SDL2's renderer. With `cut`, quads are cut to the pictures' opaque
// bounds as ours are, to tell that saving apart from the rest.
double sdlFrame(const std::vector<plat::DrawCommand>& list, bool cut) {
    SdlBaseline& b = baseline();
    const Clock::time_point t0 = Clock::now();
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
    SDL_Texture* runTexture = nullptr;
    auto send = [&] {
        if (runTexture != nullptr && !b.vertices.empty())
            SDL_RenderGeometry(b.renderer, runTexture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                               b.indices.data(), static_cast<int>(b.vertices.size() / 4 * 6));
        b.vertices.clear();
    };
    for (const plat::DrawCommand& c : list) {
        if (c.image == nullptr || c.image->width <= 0) continue;
        SDL_Texture* t = textureOf(b, c.image);
        if (t == nullptr) continue;
        if (t != runTexture) {
            send();
            runTexture = t;
        }
        const plat::Quad whole = plat::quadCorners(c);
        float fx[4] = {0, 1, 1, 0}, fy[4] = {0, 0, 1, 1};
        if (cut) {
            const plat::PixelRect r = b.cuts[c.image];
            const float w = static_cast<float>(c.image->width), h = static_cast<float>(c.image->height);
            const float x0 = r.x0 / w, x1 = r.x1 / w, y0 = r.y0 / h, y1 = r.y1 / h;
            const float cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
            std::copy(cx, cx + 4, fx);
            std::copy(cy, cy + 4, fy);
        }
        const float a = std::isnan(c.state.alpha) ? 0.0f : std::clamp(c.state.alpha, 0.0f, 1.0f);
        const SDL_Color colour{static_cast<Uint8>(std::clamp(c.state.r, 0, 255)),
                               static_cast<Uint8>(std::clamp(c.state.g, 0, 255)),
                               static_cast<Uint8>(std::clamp(c.state.b, 0, 255)),
                               static_cast<Uint8>(std::lround(a * 255.0f))};
        for (int i = 0; i < 4; ++i) {
            const float x = whole.x[0] + fx[i] * (whole.x[1] - whole.x[0]) + fy[i] * (whole.x[3] - whole.x[0]);
            const float y = whole.y[0] + fx[i] * (whole.y[1] - whole.y[0]) + fy[i] * (whole.y[3] - whole.y[0]);
            b.vertices.push_back(SDL_Vertex{{x, y}, colour, {fx[i], fy[i]}});
        }
    }
    send();
    SDL_RenderPresent(b.renderer);
    return secondsSince(t0);
}

// Two triangles a quad, for as many quads as the list has draws.
void prepareIndices(SdlBaseline& b, const std::vector<plat::DrawCommand>& list) {
    b.indices.resize(list.size() * 6);
    for (size_t q = 0; q < list.size(); ++q) {
        const int v = static_cast<int>(q * 4);
        const int quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy(quad, quad + 6, b.indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
}

void countList(benchmark::State& state, const std::vector<plat::DrawCommand>& list) {
    const plat::sdl::FrameStats f = plat::sdl::lastFrameStats();
    state.counters["draws"] = static_cast<double>(list.size());
    state.counters["gl_draw_calls"] = f.drawCalls;
    state.counters["quads_to_gl"] = f.quads;
}

// The same recorded frame, ours and SDL2's in turn (each first every other frame, so a load
// that comes and goes on the machine weighs on both alike). The time is ours; sdl_ms and
// ours_ms are the medians of the repetition's frames, ratio = ours_ms / sdl_ms.
void BM_OursAgainstSdl(benchmark::State& state) {
    const ListKind kind = static_cast<ListKind>(state.range(0));
    const bool cut = state.range(1) != 0;
    const std::vector<plat::DrawCommand>* list = recordedList(state, kind);
    if (list == nullptr) return;
    SdlBaseline& b = baseline();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    prepareIndices(b, *list);
    for (int i = 0; i < 2; ++i) {  // textures and buffers settle in
        oursFrame(*list);
        sdlFrame(*list, cut);
    }
    std::vector<double> oursTimes, sdlTimes;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0, s = 0;
        if (oursFirst) {
            o = oursFrame(*list);
            s = sdlFrame(*list, cut);
        } else {
            s = sdlFrame(*list, cut);
            o = oursFrame(*list);
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(o);
        oursTimes.push_back(o);
        sdlTimes.push_back(s);
    }
    makeOursCurrent();
    const double om = median(oursTimes) * 1e3, sm = median(sdlTimes) * 1e3;
    state.counters["ours_ms"] = om;
    state.counters["sdl_ms"] = sm;
    state.counters["ratio"] = sm > 0 ? om / sm : 0.0;
    countList(state, *list);
    state.SetLabel(std::string(kind == kWorst ? "worst frame" : "stage 5 begins") +
                   (cut ? ", SDL given our cut quads" : ", SDL given whole pictures"));
}
BENCHMARK(BM_OursAgainstSdl)
    ->ArgsProduct({{kWorst, kLate}, {0, 1}})
    ->ArgNames({"late", "cut"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(12)
    ->Repetitions(5);

// The goal's own comparison: the whole worst frame as the game runs it (logic, drawing, swap;
// the heaviest state set back every 60 frames) against SDL2's renderer drawing that frame's
// recorded list, in turn. The time is the whole frame; ratio = its median / SDL2's median.
void BM_WholeWorstFrameAgainstSdl(benchmark::State& state) {
    const std::vector<plat::DrawCommand>* list = recordedList(state, kWorst);
    if (list == nullptr) return;
    SdlBaseline& b = baseline();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    prepareIndices(b, *list);
    GameState& g = ours().game;
    orvane::bench::makeHeaviest(g);
    plat::sdl::setPresentPacing(false);
    auto wholeFrame = [&g] {
        makeOursCurrent();
        const Clock::time_point t0 = Clock::now();
        orvane::runFrame(g);
        return secondsSince(t0);
    };
    wholeFrame();
    sdlFrame(*list, false);
    std::vector<double> oursTimes, sdlTimes;
    int64_t frames = 0;
    for (auto _ : state) {
        if (++frames % 60 == 0) orvane::bench::makeHeaviest(g);  // outside both timings
        double o = 0, s = 0;
        if (frames % 2 == 0) {
            o = wholeFrame();
            s = sdlFrame(*list, false);
        } else {
            s = sdlFrame(*list, false);
            o = wholeFrame();
        }
        state.SetIterationTime(o);
        oursTimes.push_back(o);
        sdlTimes.push_back(s);
    }
    makeOursCurrent();
    plat::sdl::setPresentPacing(true);
    const double om = median(oursTimes) * 1e3, sm = median(sdlTimes) * 1e3;
    state.counters["ours_ms"] = om;
    state.counters["sdl_ms"] = sm;
    state.counters["ratio"] = sm > 0 ? om / sm : 0.0;
    const plat::sdl::FrameStats f = plat::sdl::lastFrameStats();
    state.counters["gl_draw_calls"] = f.drawCalls;
    state.counters["quads_to_gl"] = f.quads;
}
BENCHMARK(BM_WholeWorstFrameAgainstSdl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30)->Repetitions(5);

// Where our frame's drawing time goes: everything; the same GL work with a one-pixel
// scissor (no fill); the vertices built and nothing sent to GL (CPU work only).
void BM_OursProbe(benchmark::State& state) {
    const ListKind kind = static_cast<ListKind>(state.range(0));
    const auto probe = static_cast<plat::sdl::RenderProbe>(state.range(1));
    const std::vector<plat::DrawCommand>* list = recordedList(state, kind);
    if (list == nullptr) return;
    makeOursCurrent();
    plat::sdl::setRenderProbe(probe);
    oursFrame(*list);
    for (auto _ : state) state.SetIterationTime(oursFrame(*list));
    plat::sdl::setRenderProbe(plat::sdl::RenderProbe::full);
    countList(state, *list);
    const char* names[] = {"all", "no fill (1x1 scissor)", "no GL submission (CPU vertex work)"};
    state.SetLabel(std::string(kind == kWorst ? "worst frame, " : "stage 5 begins, ") + names[state.range(1)]);
}
BENCHMARK(BM_OursProbe)
    ->ArgsProduct({{kWorst, kLate}, {0, 1, 2}})
    ->ArgNames({"late", "probe"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5);

// The whole late-game frame as the game runs it (logic, drawing, swap), without the 60 a
// second pacing: from the state in which stage 5 begins, set back every 60 frames.
void BM_LateGameFrameUnpaced(benchmark::State& state) {
    if (!loadLateGame(state)) return;
    GameState& g = ours().game;
    makeOursCurrent();
    plat::sdl::setPresentPacing(false);
    int64_t frames = 0;
    for (auto _ : state) {
        if (++frames % 60 == 0) {
            state.PauseTiming();
            loadLateGame(state);
            state.ResumeTiming();
        }
        orvane::runFrame(g);
    }
    plat::sdl::setPresentPacing(true);
    const plat::sdl::FrameStats f = plat::sdl::lastFrameStats();
    state.counters["gl_draw_calls"] = f.drawCalls;
    state.counters["quads_to_gl"] = f.quads;
}
BENCHMARK(BM_LateGameFrameUnpaced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120)->Repetitions(5);

}  // namespace
