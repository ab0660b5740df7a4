// Prints the frame figures of one run from swap_timer's log, for bench/player_runs.sh.
// Usage: frame_report steady LOG SECONDS   one row for the SECONDS after the warm-up
//        frame_report windows LOG SECONDS  one row per window of SECONDS after the warm-up
// Both skip the first 2 s after the game's first frame (start-up, caches, the allocator settling).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "bench/frame_stats.h"

namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kWarmup = 2 * kSecond;

void row(const char* label, const framestats::Figures& f) {
    std::printf("%-12s %7zu %9.2f %9.2f %10.2f %12.2f\n", label, f.frames, f.medianMs, f.p95Ms, f.longestMs,
                f.faultsPerFrame);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "steady") != 0 && std::strcmp(argv[1], "windows") != 0) ||
        std::atof(argv[3]) <= 0) {
        std::fprintf(stderr, "usage: frame_report steady|windows LOG SECONDS\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    const auto swaps = framestats::readSwaps(in);
    const int64_t from = framestats::steadyStart(swaps, kWarmup);
    const auto span = static_cast<int64_t>(std::atof(argv[3]) * kSecond);
    if (from == INT64_MAX || swaps.back().ns < from) {
        std::fprintf(stderr, "frame_report: %s holds %zu swaps, none past the warm-up\n", argv[2], swaps.size());
        return 1;
    }
    if (std::strcmp(argv[1], "steady") == 0) {
        row("", framestats::figures(swaps, from, from + span));
        return 0;
    }
    char label[32];
    for (int64_t t = from; t <= swaps.back().ns; t += span) {
        // The last window may be cut short by the end of the run: its label says where.
        const int64_t end = std::min(t + span, swaps.back().ns);
        std::snprintf(label, sizeof label, "%.3g-%.3g min", static_cast<double>(t - from) / 60e9,
                      static_cast<double>(end - from) / 60e9);
        const auto f = framestats::figures(swaps, t, t + span);
        if (f.frames > 0) row(label, f);
    }
    return 0;
}
