// The benchmark's frame figures: which frames count, and the statistics over them.
#include <gtest/gtest.h>

#include <sstream>

#include "bench/frame_stats.h"

namespace {

using framestats::Swap;

constexpr int64_t kMs = 1'000'000;

// Swaps at the given times (ms), each with the given running fault count.
std::vector<Swap> swapsAt(const std::vector<std::pair<int64_t, int64_t>>& msAndFaults) {
    std::vector<Swap> swaps;
    for (const auto& [ms, faults] : msAndFaults) swaps.push_back({ms * kMs, faults});
    return swaps;
}

TEST(FrameStats, ReadsTheShimsLines) {
    std::istringstream in("1000 5\n2000 7\n");
    const auto swaps = framestats::readSwaps(in);
    ASSERT_EQ(swaps.size(), 2u);
    EXPECT_EQ(swaps[1].ns, 2000);
    EXPECT_EQ(swaps[1].faults, 7);
}

TEST(FrameStats, StatisticsOverFramesOfKnownLength) {
    struct Case {
        std::vector<int64_t> frameMs;  // lengths of the game's frames, in order
        double median, p95, longest;
    };
    const Case cases[] = {
        {{10, 30, 20}, 20, 30, 30},
        {{40, 10, 30, 20}, 25, 40, 40},
        // Twenty frames: the 95th percentile is the 19th smallest, not the longest.
        {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7, 99}, 5, 7, 99},
    };
    for (const auto& c : cases) {
        // Two display-opening swaps and the game's first frame, then the timed frames.
        std::vector<Swap> swaps = swapsAt({{0, 0}, {1, 0}, {500, 0}});
        for (int64_t ms : c.frameMs) swaps.push_back({swaps.back().ns + ms * kMs, 0});
        const auto f = framestats::figures(swaps, 0, INT64_MAX);
        EXPECT_EQ(f.frames, c.frameMs.size());
        EXPECT_DOUBLE_EQ(f.medianMs, c.median);
        EXPECT_DOUBLE_EQ(f.p95Ms, c.p95);
        EXPECT_DOUBLE_EQ(f.longestMs, c.longest);
    }
}

TEST(FrameStats, CountsOnlyGameFramesEndingInTheWindow) {
    // Opening the display (0, 100), the first game frame at 1000, then frames of 10, 20, 30, 40 ms.
    const auto swaps = swapsAt({{0, 0}, {100, 0}, {1000, 0}, {1010, 0}, {1030, 0}, {1060, 0}, {1100, 0}});
    // Everything: the 900 ms gap before the first game frame is start-up, not a frame.
    EXPECT_DOUBLE_EQ(framestats::figures(swaps, 0, INT64_MAX).longestMs, 40);
    // A window [1030, 1100) holds the frames ending at 1030 and 1060.
    const auto f = framestats::figures(swaps, 1030 * kMs, 1100 * kMs);
    EXPECT_EQ(f.frames, 2u);
    EXPECT_DOUBLE_EQ(f.longestMs, 30);
    EXPECT_EQ(framestats::figures(swaps, 2000 * kMs, INT64_MAX).frames, 0u);
}

TEST(FrameStats, FaultsPerFrameCountFromTheSwapBeforeTheWindow) {
    // Start-up faults (5000 by the first game frame) and the frame before the window (100) stay out.
    const auto swaps = swapsAt({{0, 10}, {100, 20}, {1000, 5000}, {1010, 5100}, {1020, 5103}, {1030, 5109}});
    EXPECT_DOUBLE_EQ(framestats::figures(swaps, 1020 * kMs, INT64_MAX).faultsPerFrame, 4.5);
    EXPECT_DOUBLE_EQ(framestats::figures(swaps, 1030 * kMs, INT64_MAX).faultsPerFrame, 6);
}

TEST(FrameStats, SteadyFiguresStartAfterTheWarmupFromTheFirstGameFrame) {
    EXPECT_EQ(framestats::steadyStart(swapsAt({{0, 0}, {100, 0}, {700, 0}, {717, 0}}), 2000 * kMs), 2700 * kMs);
    EXPECT_EQ(framestats::steadyStart(swapsAt({{0, 0}, {100, 0}}), 2000 * kMs), INT64_MAX);
}

}  // namespace
