/*
 * Keeps one column's per-row style indexes, first sparsely in an open-addressing table with linear
 * probing and then, once styled cells become common, in a dense array indexed by row id. Get and
 * Set test the dense form first. Once dense, the column returns to the table form only through
 * ClearAll. Set keeps the table at most half full by doubling it through Rehash, and Erase deletes
 * by backward shifting, so that Probe's rule of stopping at the first empty slot stays correct.
 * Index 0 is never stored: setting 0 removes an entry or does nothing.
 */
#include "core/grid/gridstylecolumn.h"

#include <algorithm>

namespace tabulor {

namespace {

std::size_t HashRowId(std::uint32_t rowId)
{
    // Multiplies and folds high bits into low ones, because callers keep only the low bits through
    // a power-of-two mask.
    return static_cast<std::size_t>((rowId * 0x9E3779B1u) ^ (rowId >> 15));
}

} // namespace

std::size_t GridStyleColumn::Probe(std::uint32_t rowId) const
{
    // The mask works only for a power-of-two size, and the loop ends only because a table at most
    // half full always holds an empty slot.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = HashRowId(rowId) & mask;
    while (m_slots[i].key != EmptyKey && m_slots[i].key != rowId)
        i = (i + 1) & mask;
    return i;
}

std::uint16_t GridStyleColumn::Get(std::uint32_t rowId) const
{
    if (!m_dense.empty())
        return rowId < m_dense.size() ? m_dense[rowId] : 0;
    // This also covers the table never having been allocated, where the mask would wrap around.
    if (m_count == 0)
        return 0;
    const Slot& slot = m_slots[Probe(rowId)];
    return slot.key == rowId ? slot.value : 0;
}

void GridStyleColumn::Set(std::uint32_t rowId, std::uint16_t styleIndex)
{
    if (!m_dense.empty()) {
        if (rowId >= m_dense.size()) {
            if (styleIndex == 0)
                return;
            // Grows by at least half to amortise: with size 1000, capacity 800 and row 1200 the
            // new size is max(1201, 800, 1500) = 1500.
            m_dense.resize(std::max<std::size_t>({std::size_t(rowId) + 1, m_rowIdCapacity,
                                                  m_dense.size() + m_dense.size() / 2}), 0);
        }
        m_dense[rowId] = styleIndex;
        return;
    }
    if (m_slots.empty()) {
        if (styleIndex == 0)
            return;
        // The first styled cell allocates 16 slots.
        Rehash(16);
    }
    const std::size_t i = Probe(rowId);
    if (m_slots[i].key == rowId) {
        if (styleIndex == 0)
            Erase(i);
        else
            m_slots[i].value = styleIndex;
        return;
    }
    if (styleIndex == 0)
        return;
    m_slots[i] = Slot{rowId, styleIndex};
    ++m_count;
    // A slot costs 8 bytes at half load, a dense entry 2: beyond 1/16 of the rows dense is smaller.
    if (m_count > 4096 && m_count * 16 > m_rowIdCapacity) {
        MakeDense();
        return;
    }
    // For example, a 9th entry in 16 slots doubles the table to 32.
    if (m_count * 2 > m_slots.size())
        Rehash(m_slots.size() * 2);
}

void GridStyleColumn::Erase(std::size_t slot)
{
    // Backward-shift deletion keeps probe chains intact without tombstones.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = slot;
    std::size_t i = (slot + 1) & mask;
    while (m_slots[i].key != EmptyKey) {
        const std::size_t home = HashRowId(m_slots[i].key) & mask;
        // Move the entry into the hole unless its home lies cyclically in (hole, i].
        const bool homeBetween = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!homeBetween) {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
        i = (i + 1) & mask;
    }
    // The last hole left by the shifting becomes empty.
    m_slots[hole] = Slot{};
    --m_count;
}

void GridStyleColumn::Rehash(std::size_t slotCount)
{
    std::vector<Slot> old;
    old.swap(m_slots);
    // Keys are unique, so each Probe in the fresh table stops at an empty slot.
    m_slots.assign(slotCount, Slot{});
    for (const Slot& slot : old)
        if (slot.key != EmptyKey)
            m_slots[Probe(slot.key)] = slot;
}

void GridStyleColumn::MakeDense()
{
    // The array covers the grid's row-id capacity and also every key, even one beyond that
    // capacity.
    std::size_t size = m_rowIdCapacity;
    for (const Slot& slot : m_slots)
        if (slot.key != EmptyKey)
            size = std::max<std::size_t>(size, std::size_t(slot.key) + 1);
    m_dense.assign(size, 0);
    for (const Slot& slot : m_slots)
        if (slot.key != EmptyKey)
            m_dense[slot.key] = slot.value;
    m_slots.clear();
    m_slots.shrink_to_fit();
    // The count now stays 0 while dense, since Empty and Get test the dense array first.
    m_count = 0;
}

void GridStyleColumn::ClearAll()
{
    m_dense.clear();
    m_dense.shrink_to_fit();
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_count = 0;
}

} // namespace tabulor
