#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabulor {

// The style index (into the grid's style table, 0 = default look) of every cell of one column,
// keyed by row id. Starts sparse: a small open-addressing table holds only styled cells, so a
// million-row column with a few highlighted cells costs almost nothing. When styled cells become
// common (function rows, hide-duplicates colouring) it turns into a dense array of 2 bytes a row,
// which is then cheaper than the table.
class GridStyleColumn {
public:
    std::uint16_t Get(std::uint32_t rowId) const;
    void Set(std::uint32_t rowId, std::uint16_t styleIndex);
    void ClearAll();
    // Called when the grid's row-id space grows, so the dense form can size itself.
    void SetRowIdCapacity(std::size_t capacity) { m_rowIdCapacity = capacity; }
    bool Empty() const { return m_dense.empty() && m_count == 0; }
    bool IsDense() const { return !m_dense.empty(); }

    // Calls f(rowId, styleIndex&) for every styled cell; f may change the index (not to 0).
    template <typename F>
    void ForEach(F&& f)
    {
        if (!m_dense.empty()) {
            for (std::size_t id = 0; id < m_dense.size(); ++id)
                if (m_dense[id] != 0)
                    f(static_cast<std::uint32_t>(id), m_dense[id]);
            return;
        }
        for (Slot& slot : m_slots)
            if (slot.key != EmptyKey)
                f(slot.key, slot.value);
    }

    std::size_t MemoryBytes() const
    {
        return m_dense.capacity() * sizeof(std::uint16_t) + m_slots.capacity() * sizeof(Slot);
    }

private:
    static constexpr std::uint32_t EmptyKey = 0xFFFFFFFFu;
    struct Slot {
        std::uint32_t key = EmptyKey;
        std::uint16_t value = 0;
    };

    std::size_t Probe(std::uint32_t rowId) const;
    void Erase(std::size_t slot);
    void Rehash(std::size_t slotCount);
    void MakeDense();

    std::vector<std::uint16_t> m_dense;
    std::vector<Slot> m_slots; // power-of-two size, linear probing, at most half full
    std::size_t m_count = 0;
    std::size_t m_rowIdCapacity = 0;
};

} // namespace tabulor
