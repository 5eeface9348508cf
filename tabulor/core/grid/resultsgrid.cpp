#include "core/grid/resultsgrid.h"

namespace tabulor {

ResultsGrid::ResultsGrid(const volibrary::CellTextCodec& codec)
    : m_codec(codec)
{
    m_styles.push_back(GridCellStyle{});
    m_styleIndex.emplace(GridCellStyle{}, 0);
    // The flex grid's initial shape: 2 x 2 with one fixed row and one fixed column.
    SetCols(2);
    SetRows(2);
    m_row = m_rowSel = m_topRow = 1;
    m_col = m_colSel = m_leftCol = 1;
}

ResultsGrid::~ResultsGrid() = default;

// --- Shape ---------------------------------------------------------------------------------------

void ResultsGrid::ClampPositions()
{
    const int lastRow = std::max(0, Rows() - 1);
    const int lastCol = std::max(0, Cols() - 1);
    m_row = std::clamp(m_row, 0, lastRow);
    m_rowSel = std::clamp(m_rowSel, 0, lastRow);
    m_col = std::clamp(m_col, 0, lastCol);
    m_colSel = std::clamp(m_colSel, 0, lastCol);
    m_topRow = std::clamp(m_topRow, std::min(m_fixedRows, lastRow), lastRow);
    m_leftCol = std::clamp(m_leftCol, std::min(m_fixedCols, lastCol), lastCol);
}

void ResultsGrid::SetRows(int rows)
{
    rows = std::max(0, rows);
    const int old = Rows();
    if (rows == old)
        return;
    if (rows > old) {
        const auto add = static_cast<std::size_t>(rows - old);
        // Fresh ids in one go; free ids are reused first.
        m_order.grow(add);
        std::size_t fromFree = std::min(add, m_freeIds.size());
        for (std::size_t i = 0; i < fromFree; ++i) {
            m_order.push_back(m_freeIds.back());
            m_freeIds.pop_back();
        }
        const std::size_t fresh = add - fromFree;
        const auto firstFresh = static_cast<std::uint32_t>(m_rowIdCount);
        GrowRowIds(fresh);
        for (std::size_t i = 0; i < fresh; ++i)
            m_order.push_back(firstFresh + static_cast<std::uint32_t>(i));
        Notify(GridChange::Kind::RowsInserted, old, rows - 1, 0, Cols() - 1);
    } else {
        for (int r = rows; r < old; ++r)
            FreeRowId(m_order[static_cast<std::size_t>(r)]);
        m_order.truncate(static_cast<std::size_t>(rows));
        if (m_fixedRows > rows)
            m_fixedRows = rows;
        MaybeRenumberRowIds();
        Notify(GridChange::Kind::RowsRemoved, rows, old - 1, 0, Cols() - 1);
    }
    ClampPositions();
}

void ResultsGrid::SetCols(int cols)
{
    cols = std::max(0, cols);
    const int old = Cols();
    if (cols == old)
        return;
    if (cols > old) {
        m_columns.resize(static_cast<std::size_t>(cols));
        for (int c = old; c < cols; ++c)
            m_columns[static_cast<std::size_t>(c)].styles.SetRowIdCapacity(m_rowIdCapacity);
        Notify(GridChange::Kind::ColumnsInserted, 0, Rows() - 1, old, cols - 1);
    } else {
        m_columns.resize(static_cast<std::size_t>(cols));
        if (m_fixedCols > cols)
            m_fixedCols = cols;
        Notify(GridChange::Kind::ColumnsRemoved, 0, Rows() - 1, cols, old - 1);
    }
    ClampPositions();
}

void ResultsGrid::SetFixedRows(int fixedRows)
{
    fixedRows = std::clamp(fixedRows, 0, Rows());
    if (fixedRows == m_fixedRows)
        return;
    m_fixedRows = fixedRows;
    ClampPositions();
    Notify(GridChange::Kind::Appearance, 0, Rows() - 1, 0, Cols() - 1);
}

void ResultsGrid::SetFixedCols(int fixedCols)
{
    fixedCols = std::clamp(fixedCols, 0, Cols());
    if (fixedCols == m_fixedCols)
        return;
    m_fixedCols = fixedCols;
    ClampPositions();
    Notify(GridChange::Kind::Appearance, 0, Rows() - 1, 0, Cols() - 1);
}

void ResultsGrid::SetColPosition(int col, int position)
{
    if (!ValidCol(col) || !ValidCol(position) || col == position)
        return;
    auto first = m_columns.begin();
    if (col < position)
        std::rotate(first + col, first + col + 1, first + position + 1);
    else
        std::rotate(first + position, first + col, first + col + 1);
    Notify(GridChange::Kind::Reset, 0, Rows() - 1, 0, Cols() - 1);
}

// --- Text ----------------------------------------------------------------------------------------

std::string_view ResultsGrid::TextUtf8(int row, int col) const
{
    if (!ValidCell(row, col))
        return {};
    return m_columns[static_cast<std::size_t>(col)].text.Text(m_order[static_cast<std::size_t>(row)]);
}

QString ResultsGrid::TextMatrix(int row, int col) const
{
    const std::string_view text = TextUtf8(row, col);
    return text.empty() ? QString() : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ResultsGrid::SetTextMatrixUtf8(int row, int col, std::string_view text)
{
    if (!ValidCell(row, col))
        return;
    m_columns[static_cast<std::size_t>(col)].text.SetText(m_order[static_cast<std::size_t>(row)], text);
    NotifyCells(row, row, col, col);
}

void ResultsGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (!ValidCell(row, col))
        return;
    const QByteArray utf8 = text.toUtf8();
    SetTextMatrixUtf8(row, col, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void ResultsGrid::SetText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SetCellsText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void ResultsGrid::SetCellsText(std::string_view utf8)
{
    if (!ValidCell(m_row, m_col))
        return;
    if (m_fillStyle == FillSingle) {
        SetTextMatrixUtf8(m_row, m_col, utf8);
        return;
    }
    for (int r = SelFirstRow(); r <= SelLastRow(); ++r)
        for (int c = SelFirstCol(); c <= SelLastCol(); ++c)
            m_columns[static_cast<std::size_t>(c)].text.SetText(m_order[static_cast<std::size_t>(r)], utf8);
    NotifyCells(SelFirstRow(), SelLastRow(), SelFirstCol(), SelLastCol());
}

void ResultsGrid::Clear()
{
    for (Column& column : m_columns) {
        column.text.ClearAll();
        column.styles.ClearAll();
    }
    m_styles.resize(1);
    ++m_styleGeneration;
    m_styleIndex.clear();
    m_styleIndex.emplace(GridCellStyle{}, 0);
    m_fontNames.clear();
    Notify(GridChange::Kind::Reset, 0, Rows() - 1, 0, Cols() - 1);
}

void ResultsGrid::Refresh()
{
    NotifyCells(0, Rows() - 1, 0, Cols() - 1);
}

// --- Row and column values -----------------------------------------------------------------------

int ResultsGrid::RowData(int row) const
{
    if (!ValidRow(row) || m_rowData.empty())
        return 0;
    return m_rowData[m_order[static_cast<std::size_t>(row)]];
}

void ResultsGrid::SetRowData(int row, int value)
{
    if (!ValidRow(row))
        return;
    if (m_rowData.empty()) {
        if (value == 0)
            return;
        m_rowData.reserve(m_rowIdCapacity);
        m_rowData.assign(m_rowIdCount, 0);
    }
    m_rowData[m_order[static_cast<std::size_t>(row)]] = value;
}

int ResultsGrid::RowHeight(int row) const
{
    if (!ValidRow(row))
        return 0;
    return m_rowHeight.empty() ? DefaultRowHeight : m_rowHeight[m_order[static_cast<std::size_t>(row)]];
}

void ResultsGrid::SetRowHeight(int row, int twips)
{
    if (!ValidRow(row))
        return;
    // -1 restores the default height, as with the flex grid.
    twips = twips < 0 ? DefaultRowHeight : twips;
    if (m_rowHeight.empty()) {
        if (twips == DefaultRowHeight)
            return;
        m_rowHeight.reserve(m_rowIdCapacity);
        m_rowHeight.assign(m_rowIdCount, DefaultRowHeight);
    }
    int& height = m_rowHeight[m_order[static_cast<std::size_t>(row)]];
    if (height == twips)
        return;
    height = twips;
    Notify(GridChange::Kind::RowFormat, row, row, 0, Cols() - 1);
}

int ResultsGrid::ColData(int col) const
{
    return ValidCol(col) ? m_columns[static_cast<std::size_t>(col)].colData : 0;
}

void ResultsGrid::SetColData(int col, int value)
{
    if (ValidCol(col))
        m_columns[static_cast<std::size_t>(col)].colData = value;
}

int ResultsGrid::ColWidth(int col) const
{
    return ValidCol(col) ? m_columns[static_cast<std::size_t>(col)].width : 0;
}

void ResultsGrid::SetColWidth(int col, int twips)
{
    if (!ValidCol(col))
        return;
    int& width = m_columns[static_cast<std::size_t>(col)].width;
    // -1 restores the default width, as with the flex grid.
    const int value = twips < 0 ? DefaultColWidth : twips;
    if (width == value)
        return;
    width = value;
    Notify(GridChange::Kind::ColumnFormat, 0, Rows() - 1, col, col);
}

int ResultsGrid::ColAlignment(int col) const
{
    return ValidCol(col) ? m_columns[static_cast<std::size_t>(col)].alignment : AlignGeneral;
}

void ResultsGrid::SetColAlignment(int col, int alignment)
{
    if (!ValidCol(col) || alignment < 0 || alignment > AlignGeneral)
        return;
    m_columns[static_cast<std::size_t>(col)].alignment = alignment;
    Notify(GridChange::Kind::ColumnFormat, 0, Rows() - 1, col, col);
}

int ResultsGrid::ColAlignmentFixed(int col) const
{
    return ValidCol(col) ? m_columns[static_cast<std::size_t>(col)].alignmentFixed : AlignGeneral;
}

void ResultsGrid::SetColAlignmentFixed(int col, int alignment)
{
    if (!ValidCol(col) || alignment < 0 || alignment > AlignGeneral)
        return;
    m_columns[static_cast<std::size_t>(col)].alignmentFixed = alignment;
    Notify(GridChange::Kind::ColumnFormat, 0, Rows() - 1, col, col);
}

// --- Current cell and scrolling ------------------------------------------------------------------

void ResultsGrid::SetRow(int row)
{
    if (!ValidRow(row))
        return;
    m_row = m_rowSel = row;
    Notify(GridChange::Kind::Selection, row, row, m_col, m_col);
}

void ResultsGrid::SetCol(int col)
{
    if (!ValidCol(col))
        return;
    m_col = m_colSel = col;
    Notify(GridChange::Kind::Selection, m_row, m_row, col, col);
}

void ResultsGrid::SetRowSel(int row)
{
    if (!ValidRow(row))
        return;
    m_rowSel = row;
    Notify(GridChange::Kind::Selection, SelFirstRow(), SelLastRow(), SelFirstCol(), SelLastCol());
}

void ResultsGrid::SetColSel(int col)
{
    if (!ValidCol(col))
        return;
    m_colSel = col;
    Notify(GridChange::Kind::Selection, SelFirstRow(), SelLastRow(), SelFirstCol(), SelLastCol());
}

void ResultsGrid::SetTopRow(int row)
{
    if (!ValidRow(row))
        return;
    m_topRow = std::max(row, std::min(m_fixedRows, Rows() - 1));
    Notify(GridChange::Kind::Scroll, m_topRow, m_topRow, m_leftCol, m_leftCol);
}

void ResultsGrid::SetLeftCol(int col)
{
    if (!ValidCol(col))
        return;
    m_leftCol = std::max(col, std::min(m_fixedCols, Cols() - 1));
    Notify(GridChange::Kind::Scroll, m_topRow, m_topRow, m_leftCol, m_leftCol);
}

// --- Grid-wide settings --------------------------------------------------------------------------

namespace {
template <typename T>
bool Assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}
} // namespace

#define TABULOR_GRID_SETTING(Setter, Type, member)                                      \
    void ResultsGrid::Setter(Type value)                                                \
    {                                                                                   \
        if (Assign(member, value))                                                      \
            Notify(GridChange::Kind::Appearance, 0, Rows() - 1, 0, Cols() - 1);         \
    }

TABULOR_GRID_SETTING(SetGridLines, int, m_gridLines)
TABULOR_GRID_SETTING(SetBackColor, std::uint32_t, m_backColor)
TABULOR_GRID_SETTING(SetBackColorFixed, std::uint32_t, m_backColorFixed)
TABULOR_GRID_SETTING(SetForeColor, std::uint32_t, m_foreColor)
TABULOR_GRID_SETTING(SetForeColorFixed, std::uint32_t, m_foreColorFixed)
TABULOR_GRID_SETTING(SetFont, const GridFont&, m_font)
TABULOR_GRID_SETTING(SetMousePointer, int, m_mousePointer)
TABULOR_GRID_SETTING(SetFocusRect, int, m_focusRect)
TABULOR_GRID_SETTING(SetHighLight, int, m_highLight)
TABULOR_GRID_SETTING(SetScrollBars, int, m_scrollBars)

#undef TABULOR_GRID_SETTING

// --- Notifications -------------------------------------------------------------------------------

void ResultsGrid::AddObserver(GridObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void ResultsGrid::RemoveObserver(GridObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void ResultsGrid::Notify(GridChange::Kind kind, int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (m_observers.empty())
        return;
    if (!m_redraw) {
        switch (kind) {
        case GridChange::Kind::Cells:
            if (m_pendingCells) {
                m_pendingRange.firstRow = std::min(m_pendingRange.firstRow, firstRow);
                m_pendingRange.lastRow = std::max(m_pendingRange.lastRow, lastRow);
                m_pendingRange.firstCol = std::min(m_pendingRange.firstCol, firstCol);
                m_pendingRange.lastCol = std::max(m_pendingRange.lastCol, lastCol);
            } else {
                m_pendingCells = true;
                m_pendingRange = GridChange{GridChange::Kind::Cells, firstRow, lastRow, firstCol, lastCol};
            }
            break;
        case GridChange::Kind::Selection:
            m_pendingSelection = true;
            break;
        case GridChange::Kind::Scroll:
            m_pendingScroll = true;
            break;
        default:
            m_pendingReset = true;
            break;
        }
        return;
    }
    const GridChange change{kind, firstRow, lastRow, firstCol, lastCol};
    // By index: an observer may remove itself while being told.
    for (std::size_t i = 0; i < m_observers.size(); ++i)
        m_observers[i]->GridChanged(change);
}

void ResultsGrid::SetRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (!on)
        return;
    const bool reset = m_pendingReset;
    const bool cells = m_pendingCells;
    const bool selection = m_pendingSelection;
    const bool scroll = m_pendingScroll;
    const GridChange range = m_pendingRange;
    m_pendingReset = m_pendingCells = m_pendingSelection = m_pendingScroll = false;
    if (reset)
        Notify(GridChange::Kind::Reset, 0, Rows() - 1, 0, Cols() - 1);
    else if (cells)
        NotifyCells(std::max(0, range.firstRow), std::min(Rows() - 1, range.lastRow),
                    std::max(0, range.firstCol), std::min(Cols() - 1, range.lastCol));
    if (selection)
        Notify(GridChange::Kind::Selection, SelFirstRow(), SelLastRow(), SelFirstCol(), SelLastCol());
    if (scroll)
        Notify(GridChange::Kind::Scroll, m_topRow, m_topRow, m_leftCol, m_leftCol);
}

std::size_t ResultsGrid::MemoryBytes() const
{
    std::size_t bytes = m_order.capacity() * sizeof(std::uint32_t)
                        + m_freeIds.capacity() * sizeof(std::uint32_t)
                        + m_rowData.capacity() * sizeof(std::int32_t)
                        + m_rowHeight.capacity() * sizeof(std::int32_t)
                        + m_styles.capacity() * sizeof(GridCellStyle);
    for (const Column& column : m_columns)
        bytes += column.text.MemoryBytes() + column.styles.MemoryBytes();
    return bytes;
}

} // namespace tabulor
