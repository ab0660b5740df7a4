// The millisecond clock of the real platform, counted from the platform's start.
#include <chrono>

#include "platform/clock.h"

namespace plat {
namespace {
const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
}  // namespace

int64_t milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace plat
