// A replacement global operator new that counts calls while armed.
#include "tests/common/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Both are atomics with relaxed ordering, so an allocation on any thread counts while the counter
// is armed.
std::atomic<bool> armed{false};
std::atomic<long> allocations{0};
}  // namespace

// The call is counted before allocating, so a request that ends in bad_alloc still counts. A zero
// size asks malloc for one byte, because malloc(0) may return null and would then throw.
void* operator new(std::size_t size) {
    if (armed.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Both forms call free, because this operator new takes its memory from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace orvane::testing {

// Arming zeroes the count; disarming keeps it, so allocationsCounted reads the armed stretch's
// total afterwards.
void armAllocationCounter(bool on) {
    if (on) allocations = 0;
    armed = on;
}
long allocationsCounted() { return allocations.load(); }

}  // namespace orvane::testing
