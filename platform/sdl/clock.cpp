// The millisecond clocks of the real platform: one from the platform's start, one from the machine's.
#include <time.h>

#include <chrono>

#include "platform/interface/clock.h"

namespace plat {
namespace {
const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
}  // namespace

int64_t milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

uint32_t systemMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Wraps every 49.7 days like any 32-bit tick count.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

}  // namespace plat
