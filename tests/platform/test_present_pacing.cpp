// The present's schedule: 60 a second, late frames restart it, nothing is run to catch up.
#include <gtest/gtest.h>

#include "platform/common/frame_pacer.h"

namespace {

constexpr int64_t kMs = 1'000'000;

TEST(FramePacer, HoldsSixtyAFrameWithoutDrift) {
    plat::FramePacer p(60.0);
    EXPECT_EQ(p.presentAt(0), 0);
    // Quick frames wait for their slot; after 600 frames the schedule is exactly 10 s on.
    int64_t shown = 0;
    for (int i = 1; i <= 600; ++i) shown = p.presentAt(shown + 2 * kMs);
    EXPECT_EQ(shown, 10'000 * kMs);
}

TEST(FramePacer, LateFrameRestartsTheSchedule) {
    plat::FramePacer p(60.0);
    p.presentAt(0);
    EXPECT_EQ(p.presentAt(5 * kMs), 16'666'667);
    // Ready 50 ms late: shown at once, and the next slot is one period after it,
    // not the slots that were missed.
    EXPECT_EQ(p.presentAt(83 * kMs), 83 * kMs);
    EXPECT_EQ(p.presentAt(84 * kMs), 83 * kMs + 16'666'667);
    // Exactly on its slot counts as on time.
    EXPECT_EQ(p.presentAt(83 * kMs + 33'333'333), 83 * kMs + 33'333'333);
}

}  // namespace
