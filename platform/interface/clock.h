// The millisecond clocks.
#pragma once
#include <cstdint>

namespace plat {

// Milliseconds since the platform started: the game takes its differences from this one.
int64_t milliseconds();
// The system's millisecond count since the machine started, as the 32-bit count a system
// tick counter gives. Its origin lies before the program, so it differs from run to run:
// the game seeds its random draws from it.
uint32_t systemMilliseconds();

}  // namespace plat
