// Large arrays that read as zero from creation without writing a byte: the system hands out zeroed pages.
#pragma once
#include <cstddef>
#include <new>
#include <utility>

namespace plat {

// Zeroed memory of at least `bytes`; large blocks come straight from the system, so a page
// costs nothing until it is first touched. Throws std::bad_alloc.
void* allocateZeroed(std::size_t bytes);
// Gives back a block of allocateZeroed with the same size.
void freeZeroed(void* p, std::size_t bytes) noexcept;

// A std::vector allocator over allocateZeroed. Growing the vector by resize() leaves new
// elements as the memory holds them, zero, instead of writing every page to say so.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(allocateZeroed(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeZeroed(p, n * sizeof(T)); }

    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const ZeroedAllocator<U>&) const noexcept {
        return false;
    }
};

}  // namespace plat
