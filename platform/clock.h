// The millisecond clock.
#pragma once
#include <cstdint>

namespace plat {

int64_t milliseconds();

}  // namespace plat
