// The frame loop allocates nothing: a counting global operator new, armed after start-up.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/driver.h"
#include "game_fixture.h"
#include "platform/headless/headless.h"
#include "tests/common/allocation_counter.h"

namespace orvane::testing {
namespace {

class NoAllocation : public HeadlessGame {};

TEST_F(NoAllocation, FramesAllocateNothingThroughAWholeRun) {
    start();
    // Warm the headless layer's own lazily made structures before arming.
    frames(1);
    orvane::testing::armAllocationCounter(true);
    for (int frame = 0; frame < 3000; ++frame) {
        plat::headless::setPointer(frame % 800, (frame * 7) % 600);
        plat::headless::setLeftButton(frame % 90 < 30);
        plat::headless::advanceClock(16);
        runFrame(*g);
    }
    orvane::testing::armAllocationCounter(false);
    EXPECT_EQ(orvane::testing::allocationsCounted(), 0);
}

}  // namespace
}  // namespace orvane::testing
