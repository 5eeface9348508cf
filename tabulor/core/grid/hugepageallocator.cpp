#include "core/grid/hugepageallocator.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace tabulor {

namespace {
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;
} // namespace

void* AllocateLargeBlock(std::size_t bytes)
{
    if (bytes < HugePageBytes) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    // Whole huge pages: the advice then covers only memory that belongs to this block.
    const std::size_t rounded = (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
    void* block = std::aligned_alloc(HugePageBytes, rounded);
    if (block == nullptr)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(block, rounded, MADV_HUGEPAGE); // advice only: failing leaves ordinary pages
#endif
    return block;
}

void FreeLargeBlock(void* block) noexcept
{
    std::free(block);
}

} // namespace tabulor
