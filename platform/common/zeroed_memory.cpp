// Zeroed memory from the system: anonymous mappings for large blocks, calloc for small ones.
#include "platform/interface/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace plat {
namespace {
// Below this a mapping's page rounding and system call cost more than they save.
constexpr std::size_t kMappedFrom = std::size_t{1} << 16;
}  // namespace

void* allocateZeroed(std::size_t bytes) {
    if (bytes < kMappedFrom) {
        void* p = std::calloc(bytes == 0 ? 1 : bytes, 1);
        if (p == nullptr) throw std::bad_alloc();
        return p;
    }
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void freeZeroed(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes < kMappedFrom) std::free(p);
    else ::munmap(p, bytes);
}

}  // namespace plat
