#pragma once

#include "core/grid/largearray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tabulor {

// The grid's row order: grid row -> row id, kept as a gap buffer. The report engines insert and
// remove rows while walking the grid (sub-totals from the bottom up, function rows removed one by
// one); with the gap following the walk, each insert or remove moves only the ids between two
// neighbouring edits instead of everything below the row.
class GridRowOrder {
public:
    std::size_t size() const { return m_buffer.size() - GapLength(); }
    std::size_t capacity() const { return m_buffer.capacity(); }

    std::uint32_t operator[](std::size_t row) const { return m_buffer[Physical(row)]; }
    std::uint32_t& operator[](std::size_t row) { return m_buffer[Physical(row)]; }

    void reserve(std::size_t rows)
    {
        if (rows > size()) {
            MoveGap(size());
            m_buffer.resize(m_gapStart);
            m_gapEnd = m_gapStart;
            m_buffer.reserve(rows);
        }
    }

    // Room for `extra` more rows, growing by half at least so repeated calls stay linear.
    void grow(std::size_t extra)
    {
        const std::size_t needed = size() + extra;
        if (needed > m_buffer.capacity())
            reserve(std::max(needed, m_buffer.capacity() + m_buffer.capacity() / 2));
    }

    void push_back(std::uint32_t id) { insert(size(), id); }

    void insert(std::size_t row, std::uint32_t id)
    {
        if (GapLength() == 0)
            Widen();
        MoveGap(row);
        m_buffer[m_gapStart++] = id;
    }

    void erase(std::size_t row)
    {
        MoveGap(row);
        ++m_gapEnd;
    }

    // Shrinks to `rows` rows (growing goes through push_back).
    void truncate(std::size_t rows)
    {
        if (rows >= size())
            return;
        MoveGap(rows);
        m_buffer.resize(m_gapStart);
        m_gapEnd = m_gapStart;
    }

    // The ids of rows first .. first + count - 1 as one contiguous array (moves the gap aside).
    std::uint32_t* Contiguous(std::size_t first, std::size_t count)
    {
        if (first < m_gapStart && first + count > m_gapStart)
            MoveGap(first + count);
        return m_buffer.data() + Physical(first);
    }

private:
    std::size_t GapLength() const { return m_gapEnd - m_gapStart; }
    std::size_t Physical(std::size_t row) const { return row < m_gapStart ? row : row + GapLength(); }

    void MoveGap(std::size_t row)
    {
        if (row < m_gapStart) {
            const std::size_t n = m_gapStart - row;
            std::memmove(m_buffer.data() + m_gapEnd - n, m_buffer.data() + row, n * sizeof(std::uint32_t));
            m_gapStart -= n;
            m_gapEnd -= n;
        } else if (row > m_gapStart) {
            const std::size_t n = row - m_gapStart;
            std::memmove(m_buffer.data() + m_gapStart, m_buffer.data() + m_gapEnd, n * sizeof(std::uint32_t));
            m_gapStart += n;
            m_gapEnd += n;
        }
    }

    void Widen()
    {
        // Grow by half (at least 64 slots); the new room becomes the gap at the old gap's place.
        const std::size_t old = m_buffer.size();
        // Reserved room (the loader reserves the row count it expects) is used up first.
        const std::size_t extra = m_buffer.capacity() > old ? m_buffer.capacity() - old
                                                            : std::max<std::size_t>(64, old / 2);
        const std::size_t tail = old - m_gapEnd;
        m_buffer.resize(old + extra);
        std::memmove(m_buffer.data() + m_gapEnd + extra, m_buffer.data() + m_gapEnd, tail * sizeof(std::uint32_t));
        m_gapEnd += extra;
    }

    LargeArray<std::uint32_t> m_buffer;
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

} // namespace tabulor
