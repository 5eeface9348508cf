// ResultsGrid: row ids and the rows themselves (bulk load, AddItem, RebuildRows).
#include "core/grid/resultsgrid.h"

#include <cstring>

namespace tabulor {

// --- Row ids -------------------------------------------------------------------------------------

void ResultsGrid::GrowRowIds(std::size_t count)
{
    // Capacity grows by at least half. With 100 ids at capacity 100, asking for one more gives
    // max(101, 150) = 150, and every id store is reserved to match.
    const std::size_t size = m_rowIdCount + count;
    if (size > m_rowIdCapacity) {
        m_rowIdCapacity = std::max(size, m_rowIdCapacity * 3 / 2);
        ReserveIdStores();
    }
    m_rowIdCount = size;
    // Marks and heights exist only once some row has a non-default one.
    if (!m_rowData.empty())
        m_rowData.resize(size, 0);
    if (!m_rowHeight.empty())
        m_rowHeight.resize(size, DefaultRowHeight);
}

void ResultsGrid::ReserveIdStores()
{
    if (!m_rowData.empty())
        m_rowData.reserve(m_rowIdCapacity);
    if (!m_rowHeight.empty())
        m_rowHeight.reserve(m_rowIdCapacity);
    for (Column& column : m_columns) {
        column.text.ReserveIds(m_rowIdCapacity);
        column.styles.SetRowIdCapacity(m_rowIdCapacity);
    }
}

// Freed ids are reused, last freed first. Only when none is free does the id space grow by one,
// and the new id is the old count.
std::uint32_t ResultsGrid::NewRowId()
{
    if (!m_freeIds.empty()) {
        const std::uint32_t id = m_freeIds.back();
        m_freeIds.pop_back();
        return id;
    }
    const auto id = static_cast<std::uint32_t>(m_rowIdCount);
    GrowRowIds(1);
    return id;
}

void ResultsGrid::FreeRowId(std::uint32_t id)
{
    // A freed id is wiped now so that reusing it later yields an untouched row.
    for (Column& column : m_columns) {
        column.text.Clear(id);
        column.styles.Set(id, 0);
    }
    if (!m_rowData.empty())
        m_rowData[id] = 0;
    if (!m_rowHeight.empty())
        m_rowHeight[id] = DefaultRowHeight;
    m_freeIds.push_back(id);
}

void ResultsGrid::MaybeRenumberRowIds()
{
    // Renumbering is a full pass over every column, so it runs only when more than 4096 ids are
    // free and the free ids outnumber the live rows, e.g. 5000 free beside 3000 rows.
    if (m_freeIds.size() > 4096 && m_freeIds.size() > m_order.size())
        RenumberRowIds();
}

void ResultsGrid::RenumberRowIds()
{
    // Gives row r the id r again: drops the freed ids' storage and lays every arena out in grid
    // order, so later full passes read memory front to back.
    const std::size_t rows = m_order.size();
    // UINT32_MAX marks ids that no row holds, which are the freed ones. Their styles are not
    // copied into the new column.
    std::vector<std::uint32_t> positionOfId(m_rowIdCount, UINT32_MAX);
    for (std::size_t r = 0; r < rows; ++r)
        positionOfId[m_order[r]] = static_cast<std::uint32_t>(r);
    for (Column& column : m_columns) {
        GridTextColumn text;
        text.ReserveIds(rows);
        for (std::size_t r = 0; r < rows; ++r)
            text.AppendText(static_cast<std::uint32_t>(r), column.text.Text(m_order[r]));
        column.text = std::move(text);
        GridStyleColumn styles;
        styles.SetRowIdCapacity(rows);
        column.styles.ForEach([&](std::uint32_t id, std::uint16_t& index) {
            if (positionOfId[id] != UINT32_MAX)
                styles.Set(positionOfId[id], index);
        });
        column.styles = std::move(styles);
    }
    LargeArray<std::int32_t> rowData;
    LargeArray<std::int32_t> rowHeight;
    rowData.resize(m_rowData.empty() ? 0 : rows);
    rowHeight.resize(m_rowHeight.empty() ? 0 : rows);
    for (std::size_t r = 0; r < rows; ++r) {
        if (!m_rowData.empty())
            rowData[r] = m_rowData[m_order[r]];
        if (!m_rowHeight.empty())
            rowHeight[r] = m_rowHeight[m_order[r]];
        // Each m_order[r] is read by both arrays before it is overwritten in the same pass.
        m_order[r] = static_cast<std::uint32_t>(r);
    }
    m_rowData.swap(rowData);
    m_rowHeight.swap(rowHeight);
    m_rowIdCount = rows;
    // Capacity now equals the row count, so the next new id starts a fresh 3/2 growth in
    // GrowRowIds.
    m_rowIdCapacity = rows;
    for (Column& column : m_columns)
        column.styles.SetRowIdCapacity(rows);
    m_freeIds.clear();
    m_freeIds.shrink_to_fit();
}

void ResultsGrid::ReserveRows(int rows)
{
    if (rows <= 0)
        return;
    m_order.reserve(static_cast<std::size_t>(rows));
    // Appended rows take fresh ids (AppendRows), so room is made beyond the ids handed out.
    const std::size_t ids = m_rowIdCount + static_cast<std::size_t>(std::max(0, rows - Rows()));
    // Example: with 100 ids handed out and 80 rows, reserving 120 rows makes room for 100 + 40 =
    // 140 ids.
    if (ids > m_rowIdCapacity) {
        m_rowIdCapacity = ids;
        ReserveIdStores();
    }
}

// --- Bulk load -----------------------------------------------------------------------------------

void ResultsGrid::AppendColumn(Column& column, std::uint32_t firstId, int count, const ColumnBlock& block)
{
    // Fresh ids in a row: no row-order look-up and no size check per cell.
    column.text.ExtendIds(std::size_t(firstId) + static_cast<std::size_t>(count));
    if (block.values && block.lengths && !block.nulls) {
        // The fetch path's form (pointer and length per row, negative for NULL).
        for (int i = 0; i < count; ++i) {
            const std::int64_t length = block.lengths[i];
            // Zero-length and NULL entries are skipped, which leaves those fresh ids with no text.
            if (length > 0 && block.values[i])
                column.text.AppendFresh(firstId + static_cast<std::uint32_t>(i),
                                        std::string_view(block.values[i], static_cast<std::size_t>(length)));
        }
        return;
    }
    // Any other block form goes through ColumnBlockText one cell at a time.
    for (int i = 0; i < count; ++i)
        column.text.AppendFresh(firstId + static_cast<std::uint32_t>(i), ColumnBlockText(block, i));
}

void ResultsGrid::AppendRows(int count, std::span<const ColumnBlock> columns, int firstCol)
{
    // Blocks past the last column are dropped by the break below. Columns that get no block keep
    // no text for the new rows.
    if (count <= 0 || firstCol < 0)
        return;
    const int firstRow = Rows();
    m_order.grow(static_cast<std::size_t>(count));
    // Appended rows take fresh ids so their text lands in id order at the end of each arena.
    const auto firstId = static_cast<std::uint32_t>(m_rowIdCount);
    GrowRowIds(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_order.push_back(firstId + static_cast<std::uint32_t>(i));
    for (std::size_t b = 0; b < columns.size(); ++b) {
        const std::size_t col = static_cast<std::size_t>(firstCol) + b;
        if (col >= m_columns.size())
            break;
        AppendColumn(m_columns[col], firstId, count, columns[b]);
    }
    // The change is reported across every column, even when only some of them received blocks.
    Notify(GridChange::Kind::RowsInserted, firstRow, firstRow + count - 1, 0, Cols() - 1);
}

// --- Rows ----------------------------------------------------------------------------------------

bool ResultsGrid::AddItem(const QString& cells, int index)
{
    // Cells are separated by tabs. Splitting the UTF-8 bytes is sound because a tab byte never
    // occurs inside a multi-byte character.
    const QByteArray utf8 = cells.toUtf8();
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // -1 means append. Any other index outside 0..Rows() fails before a row id is taken.
    if (index == -1)
        index = Rows();
    if (index < 0 || index > Rows())
        return false;
    const std::uint32_t id = NewRowId();
    m_order.insert(static_cast<std::size_t>(index), id);
    std::size_t col = 0;
    std::size_t start = 0;
    // Because start may equal the size, a trailing tab gives the next column an empty cell. For
    // example, "a\t" fills column 0 with "a" and column 1 with "". Fields beyond the last column
    // are ignored.
    while (col < m_columns.size() && start <= text.size()) {
        std::size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos)
            tab = text.size();
        m_columns[col].text.SetText(id, text.substr(start, tab - start));
        start = tab + 1;
        ++col;
    }
    Notify(GridChange::Kind::RowsInserted, index, index, 0, Cols() - 1);
    ClampPositions();
    return true;
}

bool ResultsGrid::RebuildRows(int firstRow, int lastRow, std::span<const int> plan)
{
    // The range may be empty (lastRow == firstRow - 1), which makes the call a pure insertion at
    // firstRow. Fixed rows can never be rebuilt.
    if (firstRow < m_fixedRows || firstRow > Rows() || lastRow >= Rows() || lastRow < firstRow - 1)
        return false;
    const auto count = static_cast<std::size_t>(lastRow - firstRow + 1);
    std::vector<std::uint8_t> used(count, 0);
    // Each plan entry is either a row inside the range, used at most once, or a negative value for
    // a new empty row. All checks run before anything changes, so a bad plan leaves the grid
    // untouched.
    for (const int entry : plan) {
        if (entry < 0)
            continue;
        if (entry < firstRow || entry > lastRow || used[static_cast<std::size_t>(entry - firstRow)])
            return false;
        used[static_cast<std::size_t>(entry - firstRow)] = 1;
    }
    std::vector<std::uint32_t> ids;
    ids.reserve(plan.size());
    for (const int entry : plan)
        ids.push_back(entry >= 0 ? m_order[static_cast<std::size_t>(entry)] : NewRowId());
    // Range rows missing from the plan are freed, which wipes their text, styles, marks and
    // heights.
    for (std::size_t i = 0; i < count; ++i) {
        if (!used[i])
            FreeRowId(m_order[static_cast<std::size_t>(firstRow) + i]);
    }
    // When the plan has the same length as the range, the ids are written in place and the rows
    // below keep their positions, so a move is reported. Otherwise the tail shifts and a reset is
    // reported.
    if (ids.size() == count) {
        if (count > 0)
            std::copy(ids.begin(), ids.end(), m_order.Contiguous(static_cast<std::size_t>(firstRow), count));
    } else {
        // Cut at the range, append the new ids, then the rows below: one pass.
        std::vector<std::uint32_t> tail;
        tail.reserve(m_order.size() - static_cast<std::size_t>(lastRow + 1));
        for (std::size_t r = static_cast<std::size_t>(lastRow + 1); r < m_order.size(); ++r)
            tail.push_back(m_order[r]);
        m_order.truncate(static_cast<std::size_t>(firstRow));
        m_order.grow(ids.size() + tail.size());
        for (const std::uint32_t id : ids)
            m_order.push_back(id);
        for (const std::uint32_t id : tail)
            m_order.push_back(id);
    }
    // This runs only after m_order is final, because renumbering lays the ids out in m_order's
    // order.
    MaybeRenumberRowIds();
    if (ids.size() == count)
        Notify(GridChange::Kind::RowsMoved, firstRow, lastRow, 0, Cols() - 1);
    else
        Notify(GridChange::Kind::Reset, 0, Rows() - 1, 0, Cols() - 1);
    ClampPositions();
    return true;
}

} // namespace tabulor
