// One fast generator (xoshiro128**) for every random draw of the game.
#include "platform/interface/random.h"

#include <cmath>

namespace plat {
namespace {

// The one generator's state, shared by every draw and used as it stands until seedRandom. An
// all-zero state would make next() return 0 forever.
uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};

// k must lie in 1..31, because k = 0 would shift by 32. The callers here use 7 and 11.
inline uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

inline uint32_t next() {
    const uint32_t result = rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

// Each call advances x and returns a mixed 64-bit word. Two calls fill the 128 bits of state.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void seedRandom(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = splitmix(x);
    const uint64_t b = splitmix(x);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state never leaves zero, so one bit is forced on.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

float randomReal(double a, double b) {
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    // The largest draw, 4294967295, gives just under 1.
    const double u = next() * (1.0 / 4294967296.0);  // [0, 1)
    const float r = static_cast<float>(lo + (hi - lo) * u);
    // Rounding to 32 bits must not reach the excluded upper bound.
    if (r >= static_cast<float>(hi) && hi > lo) return std::nextafter(static_cast<float>(hi), static_cast<float>(lo));
    return r;
}

// The bounds may come in either order, and both are included. The span is worked out in 64 bits,
// so a full 32-bit range (span 2^32) does not overflow.
int32_t randomInt(int32_t a, int32_t b) {
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    // Multiply-shift maps 32 random bits onto the span without a division.
    const uint64_t pick = (static_cast<uint64_t>(next()) * span) >> 32;
    // pick lies in 0..span-1. Example: a = -2, b = 3 gives span 6; a draw of 2^31 gives pick 3 and
    // returns 1.
    return static_cast<int32_t>(lo + static_cast<int64_t>(pick));
}

}  // namespace plat
