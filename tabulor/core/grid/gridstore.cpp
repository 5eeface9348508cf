/*
 * Stores cells by row id rather than by grid row. m_order maps each grid row to an id, and texts,
 * looks, marks and heights live in per-id stores, so moving rows only moves ids. New ids come from
 * m_freeIds first, else from m_rowIdCount, and GrowRowIds keeps every per-id store sized to the
 * ids handed out. Removed rows have their id wiped and recycled; once free ids pile up,
 * RenumberRowIds rebuilds every store in grid order. Cell looks are interned in m_styles, whose
 * compaction renumbers the indexes held in each column.
 */
#include "core/grid/gridstore.h"

namespace tabulor {

namespace {
// Returned by reference for cells outside the grid, so StyleAt always has an object to point at.
const GridCellStyle kPlainStyle{};
} // namespace

// --- Shape ---------------------------------------------------------------------------------------

void GridStore::SetRows(int rows)
{
    // A negative count acts as 0. Growing reuses free ids before making fresh ones: 5 rows to 8,
    // with one free id and 10 ids handed out, appends the free id, then ids 10 and 11.
    rows = std::max(0, rows);
    const int old = Rows();
    if (rows > old) {
        const auto add = static_cast<std::size_t>(rows - old);
        // Fresh ids in one go; free ids are reused first.
        m_order.grow(add);
        const std::size_t fromFree = std::min(add, m_freeIds.size());
        for (std::size_t i = 0; i < fromFree; ++i) {
            m_order.push_back(m_freeIds.back());
            m_freeIds.pop_back();
        }
        const std::size_t fresh = add - fromFree;
        const auto firstFresh = static_cast<std::uint32_t>(m_rowIdCount);
        GrowRowIds(fresh);
        for (std::size_t i = 0; i < fresh; ++i)
            m_order.push_back(firstFresh + static_cast<std::uint32_t>(i));
    } else if (rows < old) {
        // Each dropped row's id is wiped and parked before the order is cut, since Id(r) reads the
        // order.
        for (int r = rows; r < old; ++r)
            FreeRowId(Id(r));
        m_order.truncate(static_cast<std::size_t>(rows));
        // Shrinking below the fixed count lowers it, keeping FixedRows within 0..Rows as
        // SetFixedRows does.
        m_fixedRows = std::min(m_fixedRows, rows);
        MaybeRenumberRowIds();
    }
}

void GridStore::SetCols(int cols)
{
    cols = std::max(0, cols);
    const int old = Cols();
    // Shrinking destroys the last columns with their text and looks; new columns get style room
    // for m_rowIdCapacity ids, like the existing ones.
    m_columns.resize(static_cast<std::size_t>(cols));
    for (int c = old; c < cols; ++c)
        m_columns[static_cast<std::size_t>(c)].styles.SetRowIdCapacity(m_rowIdCapacity);
    m_fixedCols = std::min(m_fixedCols, cols);
}

bool GridStore::SetFixedRows(int fixedRows)
{
    // Clamped to the current shape, so 5 on a 3-row grid sets 3; false means no change.
    fixedRows = std::clamp(fixedRows, 0, Rows());
    if (fixedRows == m_fixedRows)
        return false;
    m_fixedRows = fixedRows;
    return true;
}

bool GridStore::SetFixedCols(int fixedCols)
{
    fixedCols = std::clamp(fixedCols, 0, Cols());
    if (fixedCols == m_fixedCols)
        return false;
    m_fixedCols = fixedCols;
    return true;
}

void GridStore::ReserveRows(int rows)
{
    if (rows <= 0)
        return;
    m_order.reserve(static_cast<std::size_t>(rows));
    // Appended rows take fresh ids (AppendRows), so room is made beyond the ids handed out.
    const std::size_t ids = m_rowIdCount + static_cast<std::size_t>(std::max(0, rows - Rows()));
    if (ids > m_rowIdCapacity) {
        m_rowIdCapacity = ids;
        ReserveIdStores();
    }
}

// --- Text ----------------------------------------------------------------------------------------

void GridStore::FillText(const GridRange& range, std::string_view text)
{
    // No bounds checks here: the caller must pass a range inside the grid.
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstCol; c <= range.lastCol; ++c)
            m_columns[static_cast<std::size_t>(c)].text.SetText(Id(r), text);
}

void GridStore::ClearCells()
{
    for (Column& column : m_columns) {
        column.text.ClearAll();
        column.styles.ClearAll();
    }
    m_styles.Clear();
}

// --- Row ids -------------------------------------------------------------------------------------

void GridStore::GrowRowIds(std::size_t count)
{
    const std::size_t size = m_rowIdCount + count;
    if (size > m_rowIdCapacity) {
        // Capacity grows by half at least: with 1000 ids full and 1 more needed it becomes 1500,
        // so one-row appends stay amortised linear.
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

void GridStore::ReserveIdStores()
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

std::uint32_t GridStore::NewRowId()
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

void GridStore::FreeRowId(std::uint32_t id)
{
    // A freed id is wiped now so that reusing it later yields an untouched row.
    for (Column& column : m_columns) {
        // Style index 0 is the no-look value that HasStyleAt tests for.
        column.text.Clear(id);
        column.styles.Set(id, 0);
    }
    if (!m_rowData.empty())
        m_rowData[id] = 0;
    if (!m_rowHeight.empty())
        m_rowHeight[id] = DefaultRowHeight;
    m_freeIds.push_back(id);
}

void GridStore::MaybeRenumberRowIds()
{
    // Both limits must hold: more than 4096 free ids, and more free ids than live rows. 5000 free
    // with 3000 rows renumbers; 5000 free with 6000 rows does not.
    if (m_freeIds.size() > 4096 && m_freeIds.size() > m_order.size())
        RenumberRowIds();
}

void GridStore::RenumberRowIds()
{
    // Gives row r the id r again: drops the freed ids' storage and lays every arena out in grid
    // order, so later full passes read memory front to back.
    const std::size_t rows = m_order.size();
    // UINT32_MAX marks ids that are not in the order, that is, free ones, whose looks are then
    // dropped.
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
        // This is overwritten only after the row's old id was read above for its mark and height;
        // the columns were rebuilt already.
        m_order[r] = static_cast<std::uint32_t>(r);
    }
    m_rowData.swap(rowData);
    m_rowHeight.swap(rowHeight);
    m_rowIdCount = rows;
    m_rowIdCapacity = rows;
    for (Column& column : m_columns)
        column.styles.SetRowIdCapacity(rows);
    m_freeIds.clear();
    m_freeIds.shrink_to_fit();
}

// --- Rows ----------------------------------------------------------------------------------------

void GridStore::AppendColumn(Column& column, std::uint32_t firstId, int count, const ColumnBlock& block)
{
    // Fresh ids in a row: no row-order look-up and no size check per cell.
    column.text.ExtendIds(std::size_t(firstId) + static_cast<std::size_t>(count));
    // Fast path when there are no separate null flags: only positive lengths with a pointer are
    // stored, so NULL, empty and pointerless values leave the cell as ExtendIds left it.
    if (block.values && block.lengths && !block.nulls) {
        // The fetch path's form (pointer and length per row, negative for NULL).
        for (int i = 0; i < count; ++i) {
            const std::int64_t length = block.lengths[i];
            if (length > 0 && block.values[i])
                column.text.AppendFresh(firstId + static_cast<std::uint32_t>(i),
                                        std::string_view(block.values[i], static_cast<std::size_t>(length)));
        }
        return;
    }
    // Any other block form goes through ColumnBlockText, which handles strides, NUL ends and null
    // flags per row.
    for (int i = 0; i < count; ++i)
        column.text.AppendFresh(firstId + static_cast<std::uint32_t>(i), ColumnBlockText(block, i));
}

bool GridStore::AppendRows(int count, std::span<const ColumnBlock> columns, int firstCol)
{
    if (count <= 0 || firstCol < 0)
        return false;
    m_order.grow(static_cast<std::size_t>(count));
    // Appended rows take fresh ids so their text lands in id order at the end of each arena.
    const auto firstId = static_cast<std::uint32_t>(m_rowIdCount);
    GrowRowIds(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_order.push_back(firstId + static_cast<std::uint32_t>(i));
    for (std::size_t b = 0; b < columns.size(); ++b) {
        // Block b fills column firstCol + b; the break drops blocks past the last column.
        const std::size_t col = static_cast<std::size_t>(firstCol) + b;
        if (col >= m_columns.size())
            break;
        AppendColumn(m_columns[col], firstId, count, columns[b]);
    }
    return true;
}

bool GridStore::InsertRow(int index, std::string_view text)
{
    if (index < 0 || index > Rows())
        return false;
    // The id may be a recycled one, already wiped by FreeRowId, so columns without a field read
    // empty.
    const std::uint32_t id = NewRowId();
    m_order.insert(static_cast<std::size_t>(index), id);
    std::size_t col = 0;
    std::size_t start = 0;
    // Splits on tabs. With "a<tab>b", column 0 gets a and column 1 gets b, then start passes the
    // end and the loop stops. A trailing tab gives one more, empty field. Fields beyond the last
    // column are dropped.
    while (col < m_columns.size() && start <= text.size()) {
        std::size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos)
            tab = text.size();
        m_columns[col].text.SetText(id, text.substr(start, tab - start));
        start = tab + 1;
        ++col;
    }
    return true;
}

bool GridStore::RebuildRows(int firstRow, int lastRow, std::span<const int> plan)
{
    // The range must start below the fixed rows and end inside the grid; lastRow = firstRow - 1 is
    // an empty range, allowed even at firstRow = Rows() for pure inserts at the end.
    if (firstRow < m_fixedRows || firstRow > Rows() || lastRow >= Rows() || lastRow < firstRow - 1)
        return false;
    const auto count = static_cast<std::size_t>(lastRow - firstRow + 1);
    // Validation runs in full before anything changes, so a duplicate or out-of-range entry leaves
    // the grid as it was.
    std::vector<std::uint8_t> used(count, 0);
    for (const int entry : plan) {
        if (entry < 0)
            continue;
        if (entry < firstRow || entry > lastRow || used[static_cast<std::size_t>(entry - firstRow)])
            return false;
        used[static_cast<std::size_t>(entry - firstRow)] = 1;
    }
    std::vector<std::uint32_t> ids;
    ids.reserve(plan.size());
    // New ids are taken before this call's dropped rows are freed, so no new row reuses one of
    // those ids.
    for (const int entry : plan)
        ids.push_back(entry >= 0 ? Id(entry) : NewRowId());
    // Range rows absent from the plan are wiped and recycled: with range 1..3 and plan {3, -1, 1},
    // row 2's id is freed.
    for (std::size_t i = 0; i < count; ++i) {
        if (!used[i])
            FreeRowId(m_order[static_cast<std::size_t>(firstRow) + i]);
    }
    // Same count: the new ids overwrite the range in place and the rows below keep their
    // positions. The plan above copies Id(3), a new id and Id(1) into rows 1..3.
    if (ids.size() == count) {
        if (count > 0)
            std::copy(ids.begin(), ids.end(), m_order.Contiguous(static_cast<std::size_t>(firstRow), count));
    } else {
        // Cut at the range, append the new ids, then the rows below: one pass.
        std::vector<std::uint32_t> tail;
        // Different count: the rows below are copied aside first, because truncate drops them.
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
    // Renumbering may run here, since freed ids can now outnumber live rows.
    MaybeRenumberRowIds();
    return true;
}

// --- Row and column values -----------------------------------------------------------------------

int GridStore::RowData(int row) const
{
    // An absent mark array means every mark is 0.
    if (!ValidRow(row) || m_rowData.empty())
        return 0;
    return m_rowData[Id(row)];
}

void GridStore::SetRowData(int row, int value)
{
    if (!ValidRow(row))
        return;
    // Setting 0 while marks are absent needs no array; the first non-zero mark builds one for all
    // ids, with room for the whole id capacity.
    if (m_rowData.empty()) {
        if (value == 0)
            return;
        m_rowData.reserve(m_rowIdCapacity);
        m_rowData.assign(m_rowIdCount, 0);
    }
    m_rowData[Id(row)] = value;
}

int GridStore::RowHeight(int row) const
{
    if (!ValidRow(row))
        return 0;
    return m_rowHeight.empty() ? DefaultRowHeight : m_rowHeight[Id(row)];
}

bool GridStore::SetRowHeight(int row, int twips)
{
    if (!ValidRow(row))
        return false;
    // -1 restores the default height, as with the flex grid.
    twips = twips < 0 ? DefaultRowHeight : twips;
    // Built lazily, the same way as marks; returns false when the height stays the same.
    if (m_rowHeight.empty()) {
        if (twips == DefaultRowHeight)
            return false;
        m_rowHeight.reserve(m_rowIdCapacity);
        m_rowHeight.assign(m_rowIdCount, DefaultRowHeight);
    }
    int& height = m_rowHeight[Id(row)];
    if (height == twips)
        return false;
    height = twips;
    return true;
}

int GridStore::ColData(int col) const
{
    return ValidCol(col) ? m_columns[static_cast<std::size_t>(col)].colData : 0;
}

void GridStore::SetColData(int col, int value)
{
    if (ValidCol(col))
        m_columns[static_cast<std::size_t>(col)].colData = value;
}

int GridStore::ColWidth(int col) const
{
    return ValidCol(col) ? m_columns[static_cast<std::size_t>(col)].width : 0;
}

bool GridStore::SetColWidth(int col, int twips)
{
    if (!ValidCol(col))
        return false;
    int& width = m_columns[static_cast<std::size_t>(col)].width;
    // -1 restores the default width, as with the flex grid.
    const int value = twips < 0 ? DefaultColWidth : twips;
    if (width == value)
        return false;
    width = value;
    return true;
}

int GridStore::ColAlignment(int col) const
{
    return ValidCol(col) ? m_columns[static_cast<std::size_t>(col)].alignment : AlignGeneral;
}

bool GridStore::SetColAlignment(int col, int alignment)
{
    // Alignments run 0..AlignGeneral (9); anything else is ignored.
    if (!ValidCol(col) || alignment < 0 || alignment > AlignGeneral)
        return false;
    m_columns[static_cast<std::size_t>(col)].alignment = alignment;
    return true;
}

int GridStore::ColAlignmentFixed(int col) const
{
    return ValidCol(col) ? m_columns[static_cast<std::size_t>(col)].alignmentFixed : AlignGeneral;
}

bool GridStore::SetColAlignmentFixed(int col, int alignment)
{
    if (!ValidCol(col) || alignment < 0 || alignment > AlignGeneral)
        return false;
    m_columns[static_cast<std::size_t>(col)].alignmentFixed = alignment;
    return true;
}

// --- Cell looks ----------------------------------------------------------------------------------

const GridCellStyle& GridStore::StyleAt(int row, int col) const
{
    if (!ValidCell(row, col))
        return kPlainStyle;
    // Index 0 is the no-look entry; its zero fields mean grid and column defaults.
    return m_styles[m_columns[static_cast<std::size_t>(col)].styles.Get(Id(row))];
}

bool GridStore::HasStyleAt(int row, int col) const
{
    return ValidCell(row, col) && m_columns[static_cast<std::size_t>(col)].styles.Get(Id(row)) != 0;
}

int GridStore::CellAlignmentAt(int row, int col) const
{
    if (!ValidCell(row, col))
        return AlignGeneral;
    const GridCellStyle& style = StyleAt(row, col);
    // A negative alignment in the look means it sets none, so fixed rows fall back to
    // ColAlignmentFixed and other rows to ColAlignment.
    if (style.alignment >= 0)
        return style.alignment;
    return row < m_fixedRows ? ColAlignmentFixed(col) : ColAlignment(col);
}

std::uint16_t GridStore::InternStyle(const GridCellStyle& style)
{
    // Intern may compact the table; the callback then rewrites every stored index in every column,
    // so none points at a renumbered entry.
    return m_styles.Intern(style, [this](auto&& renumber) {
        for (Column& column : m_columns)
            column.styles.ForEach([&](std::uint32_t, std::uint16_t& index) { renumber(index); });
    });
}

bool GridStore::SetStyleAt(int row, int col, const GridCellStyle& style)
{
    if (!ValidCell(row, col))
        return false;
    // Interned before Set, since interning can renumber the column indexes that Set then writes
    // beside.
    const std::uint16_t index = InternStyle(style);
    m_columns[static_cast<std::size_t>(col)].styles.Set(Id(row), index);
    return true;
}

void GridStore::EditStyles(const GridRange& range, void (*edit)(GridCellStyle&, const void*), const void* arg)
{
    for (int c = range.firstCol; c <= range.lastCol; ++c) {
        GridStyleColumn& styles = m_columns[static_cast<std::size_t>(c)].styles;
        // Neighbouring cells mostly share a look, so one remembered edit saves the table look-up.
        int cacheFrom = -1;
        std::uint16_t cacheTo = 0;
        for (int r = range.firstRow; r <= range.lastRow; ++r) {
            const std::uint32_t id = Id(r);
            const std::uint16_t from = styles.Get(id);
            // cacheFrom is an int, so -1 never matches a 16-bit index, forcing a look-up on each
            // column's first row.
            if (from != cacheFrom) {
                GridCellStyle style = m_styles[from];
                edit(style, arg);
                const std::uint64_t generation = m_styles.Generation();
                cacheTo = InternStyle(style);
                // A compaction renumbers the table: the remembered source index means nothing now.
                cacheFrom = generation == m_styles.Generation() ? from : -1;
            }
            // Writes only cells whose look actually changes, leaving cells untouched where the
            // edit changes nothing.
            if (cacheTo != from)
                styles.Set(id, cacheTo);
        }
    }
}

std::size_t GridStore::MemoryBytes() const
{
    // Capacity, not size, so reserved but unused room counts too.
    std::size_t bytes = m_order.capacity() * sizeof(std::uint32_t)
                        + m_freeIds.capacity() * sizeof(std::uint32_t)
                        + m_rowData.capacity() * sizeof(std::int32_t)
                        + m_rowHeight.capacity() * sizeof(std::int32_t)
                        + m_styles.MemoryBytes();
    for (const Column& column : m_columns)
        bytes += column.text.MemoryBytes() + column.styles.MemoryBytes();
    return bytes;
}

} // namespace tabulor
