// Random draws from one fast generator, seeded once.
#pragma once
#include <cstdint>

namespace plat {

void seedRandom(uint64_t seed);
// A real between the bounds, given in either order: lower included, upper excluded.
float randomReal(double a, double b);
// An integer from a to b, both included.
int32_t randomInt(int32_t a, int32_t b);

}  // namespace plat
