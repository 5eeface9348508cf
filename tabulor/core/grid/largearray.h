#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tabulor {

// Memory for the grid's large stores (largearray.cpp). Blocks of 2 MiB and more are marked for
// transparent huge pages, so a load of a million rows touches a few hundred pages instead of
// tens of thousands: every first touch of a page is a fault, and the faults were the largest
// single cost of loading rows into the grid. Without huge pages (switched off, or a kernel
// without them) the marking is ignored and the memory is ordinary. Smaller blocks come from
// malloc as usual.
namespace largearray {
// Grows `block` (nullptr for none) of `oldBytes` to at least `bytes`; `bytes` becomes the size
// held. `zeroTail` tells whether the bytes past `oldBytes` read as zero. The old contents stay.
void* Grow(void* block, std::size_t oldBytes, std::size_t& bytes, bool& zeroTail);
void Free(void* block, std::size_t bytes) noexcept;
// A block that never grows (a text chunk), 2 MiB aligned from 2 MiB on; freed with FreeBlock.
void* AllocateBlock(std::size_t bytes);
void FreeBlock(void* block) noexcept;
} // namespace largearray

// Frees a block from largearray::AllocateBlock (for unique_ptr).
struct LargeBlockDeleter {
    void operator()(void* block) const noexcept { largearray::FreeBlock(block); }
};

// A growable array of plain values for the grid's per-row stores (a million rows and more).
// Unlike a std::vector it grows without copying: blocks of 2 MiB and more are mapped memory that
// the kernel moves by its page tables (mremap) and marks for transparent huge pages, and their
// new room reads as zero without being written, so growing a store by a block of rows touches
// only the pages the rows fill. (A vector copied every element at each growth, and every first
// touch of a page is a fault: the faults were the largest single cost of loading rows.)
template <typename T>
class LargeArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    LargeArray() = default;
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;
    LargeArray(LargeArray&& other) noexcept { Swap(other); }
    LargeArray& operator=(LargeArray&& other) noexcept
    {
        LargeArray moved(std::move(other));
        Swap(moved);
        return *this;
    }
    ~LargeArray() { largearray::Free(m_data, m_bytes); }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_bytes / sizeof(T); }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    void reserve(std::size_t n)
    {
        if (n > capacity())
            Reallocate(n);
    }

    void resize(std::size_t n, const T& value = T())
    {
        if (n > capacity())
            Reallocate(std::max(n, capacity() + capacity() / 2));
        if (n > m_size) {
            // Room past m_zeroFrom was never written and reads as zero already.
            const std::size_t fillEnd = IsZero(value) ? std::min(n, m_zeroFrom) : n;
            if (fillEnd > m_size)
                std::fill(m_data + m_size, m_data + fillEnd, value);
            m_zeroFrom = std::max(m_zeroFrom, n);
        }
        m_size = n;
    }

    void clear() { m_size = 0; }
    void assign(std::size_t n, const T& value)
    {
        clear();
        resize(n, value);
    }
    void swap(LargeArray& other) noexcept { Swap(other); }

private:
    static bool IsZero(const T& value)
    {
        static const T zero{};
        return std::memcmp(&value, &zero, sizeof(T)) == 0;
    }

    void Reallocate(std::size_t n)
    {
        std::size_t bytes = n * sizeof(T);
        bool zeroTail = false;
        m_data = static_cast<T*>(largearray::Grow(m_data, m_bytes, bytes, zeroTail));
        if (!zeroTail)
            m_zeroFrom = bytes / sizeof(T) + 1; // nothing known to be zero
        else
            m_zeroFrom = std::max(m_size, std::min(m_zeroFrom, m_bytes / sizeof(T)));
        m_bytes = bytes;
    }

    void Swap(LargeArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_zeroFrom, other.m_zeroFrom);
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_bytes = 0;     // held
    std::size_t m_zeroFrom = 0;  // elements from here to the capacity read as zero
};

} // namespace tabulor
