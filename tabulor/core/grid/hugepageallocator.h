#pragma once

#include <cstddef>

namespace tabulor {

// Memory for the grid's large arrays (cell text chunks, the per-row text references, the row
// order). Blocks of 2 MiB and more are 2 MiB aligned and marked for transparent huge pages, so a
// load of a million rows touches a few dozen pages instead of tens of thousands: every first
// touch of a page is a fault, and the faults were the largest single cost of loading rows into
// the grid. Without huge pages (switched off, or a kernel without them) the marking is ignored
// and the block is ordinary memory. Smaller blocks come from malloc as usual.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block) noexcept;

template <typename T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { FreeLargeBlock(p); }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Frees a block from AllocateLargeBlock (for unique_ptr).
struct LargeBlockDeleter {
    void operator()(void* block) const noexcept { FreeLargeBlock(block); }
};

} // namespace tabulor
