// The frame loop allocates nothing: a counting global operator new, armed after start-up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/driver.h"
#include "game_fixture.h"
#include "platform/headless.h"

namespace {
std::atomic<bool> armed{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (armed.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace orvane::testing {
namespace {

class NoAllocation : public HeadlessGame {};

TEST_F(NoAllocation, FramesAllocateNothingThroughAWholeRun) {
    start();
    // Warm the headless layer's own lazily made structures before arming.
    frames(1);
    armed = true;
    for (int frame = 0; frame < 3000; ++frame) {
        plat::headless::setPointer(frame % 800, (frame * 7) % 600);
        plat::headless::setLeftButton(frame % 90 < 30);
        plat::headless::advanceClock(16);
        runFrame(*g);
    }
    armed = false;
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace orvane::testing
