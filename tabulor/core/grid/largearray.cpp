#include "core/grid/largearray.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace tabulor::largearray {

namespace {

constexpr std::size_t MappedBytes = std::size_t(2) << 20; // from here on: mapped, huge pages

void* Map(std::size_t bytes)
{
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void AdviseHugePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    ::madvise(block, bytes, MADV_HUGEPAGE); // advice only: failing leaves ordinary pages
#endif
}

} // namespace

void* Grow(void* block, std::size_t oldBytes, std::size_t& bytes, bool& zeroTail)
{
    if (bytes < MappedBytes) {
        // Small stores (most grids) stay on the ordinary heap.
        void* grown = std::realloc(block, bytes);
        if (grown == nullptr)
            throw std::bad_alloc();
        zeroTail = false;
        return grown;
    }
    bytes = (bytes + MappedBytes - 1) & ~(MappedBytes - 1);
    zeroTail = true;
    if (oldBytes >= MappedBytes) {
        // The kernel moves the pages (no copy) and maps zero pages for the new room.
        void* grown = ::mremap(block, oldBytes, bytes, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED)
            throw std::bad_alloc();
        AdviseHugePages(grown, bytes);
        return grown;
    }
    void* grown = Map(bytes);
    AdviseHugePages(grown, bytes);
    if (oldBytes > 0)
        std::memcpy(grown, block, oldBytes);
    std::free(block);
    return grown;
}

void* AllocateBlock(std::size_t bytes)
{
    if (bytes < MappedBytes) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    // Whole huge pages: the advice then covers only memory that belongs to this block.
    const std::size_t rounded = (bytes + MappedBytes - 1) & ~(MappedBytes - 1);
    void* block = std::aligned_alloc(MappedBytes, rounded);
    if (block == nullptr)
        throw std::bad_alloc();
    AdviseHugePages(block, rounded);
    return block;
}

void FreeBlock(void* block) noexcept
{
    std::free(block);
}

void Free(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (bytes >= MappedBytes)
        ::munmap(block, bytes);
    else
        std::free(block);
}

} // namespace tabulor::largearray
