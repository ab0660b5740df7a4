// One frame's contact step for ten living flyers against a full ring of thick stem.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "game/contact.h"
#include "game/game_state.h"

namespace {

constexpr int32_t kFlyers = 10;

// A full ring laid the way tips lay it: several wandering paths, a pixel or two a
// segment, over an 800 x 600 display; every slot thick. The flyers sit on the stem.
orvane::GameState makeScene(int32_t stage, bool onStem) {
    orvane::GameState g;
    g.W = 800;
    g.H = 600;
    g.stage = stage;
    g.segmentLimit = 15000;
    const size_t slots = static_cast<size_t>(g.segmentLimit) + 1;
    g.segments.x.assign(slots, 0.0f);
    g.segments.y.assign(slots, 0.0f);
    g.segments.size.assign(slots, 0.0f);
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double x = 400.0, y = 600.0, heading = -90.0;
    for (size_t j = 0; j < slots; ++j) {
        if (j % 1500 == 0) {  // a new tip somewhere on the display
            x = 50.0 + 700.0 * unit(rng);
            y = 50.0 + 500.0 * unit(rng);
            heading = 360.0 * unit(rng);
        }
        heading += (unit(rng) - 0.5) * 20.0;
        x += std::cos(heading * 3.14159265358979 / 180.0) * 1.5;
        y += std::sin(heading * 3.14159265358979 / 180.0) * 1.5;
        if (x < 0 || x > 800) heading = 180.0 - heading;
        if (y < 0 || y > 600) heading = -heading;
        g.segments.x[j] = static_cast<float>(x);
        g.segments.y[j] = static_cast<float>(y);
        g.segments.size[j] = static_cast<float>(3.0 + 17.0 * unit(rng));
    }
    for (auto* v : {&g.flyers.x, &g.flyers.y, &g.flyers.vx, &g.flyers.vy, &g.flyers.health})
        v->assign(orvane::kFlyerSlots, 0.0f);
    for (int32_t i = 0; i < kFlyers; ++i) {
        const size_t on = static_cast<size_t>(i) * 1499 + 700;
        // Off the stem: same x, far above the display, so only the y test turns slots away.
        g.flyers.x[static_cast<size_t>(i)] = g.segments.x[on] + 3.0f;
        g.flyers.y[static_cast<size_t>(i)] = onStem ? g.segments.y[on] - 2.0f : -400.0f;
        g.flyers.health[static_cast<size_t>(i)] = 100.0f;
    }
    return g;
}

// How many flyer-segment pairs of the scene lie within the given distance (thick stem only).
int64_t touchingPairs(const orvane::GameState& g, double within) {
    int64_t n = 0;
    for (int32_t i = 0; i < kFlyers; ++i)
        for (int32_t j = 0; j <= g.segmentLimit; ++j) {
            const double dx = g.segments.x[static_cast<size_t>(j)] - g.flyers.x[static_cast<size_t>(i)];
            const double dy = g.segments.y[static_cast<size_t>(j)] - g.flyers.y[static_cast<size_t>(i)];
            if (g.segments.size[static_cast<size_t>(j)] > 2.0f && std::sqrt(dx * dx + dy * dy) < within) ++n;
        }
    return n;
}

void contactFrame(benchmark::State& state) {
    const orvane::GameState fresh = makeScene(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    orvane::GameState g = fresh;
    for (auto _ : state) {
        // Stages 3 to 5 eat and shove the stem; start every frame from the same ring.
        g.segments.x = fresh.segments.x;
        g.segments.y = fresh.segments.y;
        g.segments.size = fresh.segments.size;
        g.flyers.health = fresh.flyers.health;
        const auto begin = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < kFlyers; ++i) orvane::contactStep(g, i);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(g.flyers.vx.data());
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.counters["touching"] = static_cast<double>(touchingPairs(fresh, 30.0));
    state.counters["within15"] = static_cast<double>(touchingPairs(fresh, 15.0));
}

BENCHMARK(contactFrame)
    ->ArgNames({"stage", "onStem"})
    ->Args({1, 1})
    ->Args({5, 1})
    ->Args({1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace
