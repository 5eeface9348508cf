/*
 * Defines the grid's setters, which pass each change to GridStore (cells, looks, shape) or
 * GridCursor (current cell, selection, scroll) and send observers a GridChange only when that call
 * reports a change. Shape and row edits clamp the cursor afterwards so it stays inside the new
 * shape. Current-cell look setters share EditCurrentLooks: a captureless lambda plus a pointer to
 * the new value, applied to the range picked by FillStyle. While Redraw is off, Notify folds
 * changes into pending flags and one merged cell range. SetRedraw(true) replays them as at most
 * one Reset or Cells change, then Selection, then Scroll.
 */
#include "core/grid/resultsgrid.h"

#include <QByteArray>

#include <algorithm>

namespace tabulor {

namespace {

// The view borrows the array's bytes, so it is only valid while that QByteArray lives. Callers
// pass the temporary from toUtf8(), which lives until the end of the full expression, and that
// covers the call.
std::string_view Utf8View(const QByteArray& utf8)
{
    return std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Each font property uses two bits: setBit marks that the cell overrides the grid font, and
// valueBit holds the override. Both are cleared, then setBit is always set. So turning Bold off
// leaves BoldSet on and Bold off, which still overrides a bold grid font.
void SetFlag(GridCellStyle& style, std::uint8_t setBit, std::uint8_t valueBit, bool on)
{
    style.fontFlags = static_cast<std::uint8_t>((style.fontFlags & ~(setBit | valueBit)) | setBit
                                                | (on ? valueBit : 0));
}

// With setBit clear the cell has no value of its own, and the grid font's value (fallback)
// applies.
bool FlagValue(const GridCellStyle& style, std::uint8_t setBit, std::uint8_t valueBit, bool fallback)
{
    return (style.fontFlags & setBit) ? (style.fontFlags & valueBit) != 0 : fallback;
}

// Returns whether the member changed, so the grid-wide setters notify only on a real change. T
// needs operator==.
template <typename T>
bool Assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

ResultsGrid::ResultsGrid(const volibrary::CellTextCodec& codec)
    : m_codec(codec)
{
    // The flex grid's initial shape: 2 x 2 with one fixed row and one fixed column, the current
    // cell the first one that is not fixed.
    m_store.SetCols(2);
    m_store.SetRows(2);
    m_cursor.SetRow(1);
    m_cursor.SetCol(1);
    m_cursor.SetTopRow(1);
    m_cursor.SetLeftCol(1);
}

ResultsGrid::~ResultsGrid() = default;

// --- Shape ---------------------------------------------------------------------------------------

void ResultsGrid::SetRows(int rows)
{
    // Negative counts become 0. The change is sent before the cursor is clamped, and the clamp
    // sends no Selection change. Growing from 10 to 15 rows reports rows 10..14; shrinking from 10
    // to 4 reports rows 4..9, over all columns.
    rows = std::max(0, rows);
    const int old = Rows();
    if (rows == old)
        return;
    m_store.SetRows(rows);
    if (rows > old)
        Notify(GridChange::Kind::RowsInserted, old, rows - 1, 0, Cols() - 1);
    else
        Notify(GridChange::Kind::RowsRemoved, rows, old - 1, 0, Cols() - 1);
    m_cursor.Clamp();
}

void ResultsGrid::SetCols(int cols)
{
    cols = std::max(0, cols);
    const int old = Cols();
    if (cols == old)
        return;
    m_store.SetCols(cols);
    if (cols > old)
        Notify(GridChange::Kind::ColumnsInserted, 0, Rows() - 1, old, cols - 1);
    else
        Notify(GridChange::Kind::ColumnsRemoved, 0, Rows() - 1, cols, old - 1);
    m_cursor.Clamp();
}

void ResultsGrid::SetFixedRows(int fixedRows)
{
    // A false return from the store means nothing changed, so the cursor and observers are left
    // alone. A fixed-row change touches every cell's look, so the whole grid is reported as
    // Appearance.
    if (!m_store.SetFixedRows(fixedRows))
        return;
    m_cursor.Clamp();
    NotifyAll(GridChange::Kind::Appearance);
}

void ResultsGrid::SetFixedCols(int fixedCols)
{
    if (!m_store.SetFixedCols(fixedCols))
        return;
    m_cursor.Clamp();
    NotifyAll(GridChange::Kind::Appearance);
}

// --- Text ----------------------------------------------------------------------------------------

QString ResultsGrid::TextMatrix(int row, int col) const
{
    const std::string_view text = TextUtf8(row, col);
    // An empty cell gives a null QString, not an empty one.
    return text.empty() ? QString() : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ResultsGrid::SetTextMatrix(int row, int col, const QString& text)
{
    // Checking the cell first skips the UTF-8 conversion for out-of-range writes.
    if (!m_store.ValidCell(row, col))
        return;
    SetTextMatrixUtf8(row, col, Utf8View(text.toUtf8()));
}

void ResultsGrid::SetText(const QString& text)
{
    // With no current cell nothing is written. Otherwise EditRange is the current cell alone, or
    // the whole selection, depending on FillStyle.
    if (!m_cursor.OnCell())
        return;
    const GridRange range = m_cursor.EditRange();
    m_store.FillText(range, Utf8View(text.toUtf8()));
    NotifyCells(range);
}

// --- Rows and columns ----------------------------------------------------------------------------

void ResultsGrid::AppendRows(int count, std::span<const ColumnBlock> columns, int firstCol)
{
    // The row count is read before appending, so the change names exactly the new rows. For
    // example, 100 rows plus count 50 reports rows 100..149.
    const int firstRow = Rows();
    if (m_store.AppendRows(count, columns, firstCol))
        Notify(GridChange::Kind::RowsInserted, firstRow, firstRow + count - 1, 0, Cols() - 1);
}

bool ResultsGrid::AddItem(const QString& text, int index)
{
    if (index == -1)
        index = Rows();
    // A false return means the index was out of range; then nothing is reported and the cursor is
    // untouched.
    if (!m_store.InsertRow(index, Utf8View(text.toUtf8())))
        return false;
    Notify(GridChange::Kind::RowsInserted, index, index, 0, Cols() - 1);
    m_cursor.Clamp();
    return true;
}

bool ResultsGrid::RebuildRows(int firstRow, int lastRow, std::span<const int> plan)
{
    if (!m_store.RebuildRows(firstRow, lastRow, plan))
        return false;
    // Reordered rows repaint in place; a changed row count re-reads the grid.
    if (plan.size() == static_cast<std::size_t>(lastRow - firstRow + 1))
        Notify(GridChange::Kind::RowsMoved, firstRow, lastRow, 0, Cols() - 1);
    else
        NotifyAll(GridChange::Kind::Reset);
    // Clamping comes after the change is sent, since a shorter plan can leave the cursor past the
    // last row. For example, range 5..9 with a 3-entry plan removes two rows.
    m_cursor.Clamp();
    return true;
}

void ResultsGrid::Clear()
{
    // Every cell changes, so observers get a whole-grid Reset instead of a cell range.
    m_store.ClearCells();
    NotifyAll(GridChange::Kind::Reset);
}

void ResultsGrid::Refresh()
{
    NotifyAll(GridChange::Kind::Cells);
}

void ResultsGrid::SetRowHeight(int row, int twips)
{
    // The store returns whether the height actually changed. Only then is the row reported, across
    // all columns.
    if (m_store.SetRowHeight(row, twips))
        Notify(GridChange::Kind::RowFormat, row, row, 0, Cols() - 1);
}

void ResultsGrid::SetColWidth(int col, int twips)
{
    if (m_store.SetColWidth(col, twips))
        Notify(GridChange::Kind::ColumnFormat, 0, Rows() - 1, col, col);
}

void ResultsGrid::SetColAlignment(int col, int alignment)
{
    if (m_store.SetColAlignment(col, alignment))
        Notify(GridChange::Kind::ColumnFormat, 0, Rows() - 1, col, col);
}

void ResultsGrid::SetColAlignmentFixed(int col, int alignment)
{
    if (m_store.SetColAlignmentFixed(col, alignment))
        Notify(GridChange::Kind::ColumnFormat, 0, Rows() - 1, col, col);
}

// --- Current cell and scrolling ------------------------------------------------------------------

void ResultsGrid::SetRow(int row)
{
    // The change names only the new current cell, even though the selection collapses onto it.
    if (m_cursor.SetRow(row))
        Notify(GridChange::Kind::Selection, row, row, Col(), Col());
}

void ResultsGrid::SetCol(int col)
{
    if (m_cursor.SetCol(col))
        Notify(GridChange::Kind::Selection, Row(), Row(), col, col);
}

void ResultsGrid::SetRowSel(int row)
{
    // NotifySelection sends the normalised selection rectangle, not just the moved corner.
    if (m_cursor.SetRowSel(row))
        NotifySelection();
}

void ResultsGrid::SetColSel(int col)
{
    if (m_cursor.SetColSel(col))
        NotifySelection();
}

void ResultsGrid::SetTopRow(int row)
{
    if (m_cursor.SetTopRow(row))
        NotifyScroll();
}

void ResultsGrid::SetLeftCol(int col)
{
    if (m_cursor.SetLeftCol(col))
        NotifyScroll();
}

// --- Cell looks ----------------------------------------------------------------------------------

GridFont ResultsGrid::CellFontAt(int row, int col) const
{
    const GridCellStyle& style = StyleAt(row, col);
    GridFont font = m_font;
    // The style stores a small index into the store's font-name table. An index with no name keeps
    // the grid font's name.
    if (const QString* name = m_store.FontName(style.fontName))
        font.name = *name;
    // A size of 0 means the cell has no size of its own.
    if (style.fontSize > 0.0f)
        font.size = style.fontSize;
    using F = GridCellStyle;
    // For example, with a bold grid font and a cell with BoldSet on but Bold off, the result is
    // not bold.
    font.bold = FlagValue(style, F::BoldSet, F::Bold, font.bold);
    font.italic = FlagValue(style, F::ItalicSet, F::Italic, font.italic);
    font.underline = FlagValue(style, F::UnderlineSet, F::Underline, font.underline);
    font.strikeThrough = FlagValue(style, F::StrikeSet, F::Strike, font.strikeThrough);
    return font;
}

void ResultsGrid::SetStyleAt(int row, int col, const GridCellStyle& style)
{
    if (m_store.SetStyleAt(row, col, style))
        NotifyCells(row, row, col, col);
}

void ResultsGrid::SetCellBackColorAt(int row, int col, std::uint32_t oleColor)
{
    // Copies the stored look, changes one field and writes it back. SetStyleAt notifies only if
    // the store reports a change.
    GridCellStyle style = StyleAt(row, col);
    style.backColor = oleColor;
    SetStyleAt(row, col, style);
}

void ResultsGrid::SetCellForeColorAt(int row, int col, std::uint32_t oleColor)
{
    GridCellStyle style = StyleAt(row, col);
    style.foreColor = oleColor;
    SetStyleAt(row, col, style);
}

// edit is a plain function pointer, so callers pass captureless lambdas and hand over the value
// through arg. arg points at a local of the caller that outlives this call.
void ResultsGrid::EditCurrentLooks(void (*edit)(GridCellStyle&, const void*), const void* arg)
{
    if (!m_cursor.OnCell())
        return;
    const GridRange range = m_cursor.EditRange();
    m_store.EditStyles(range, edit, arg);
    NotifyCells(range);
}

void ResultsGrid::SetCellBackColor(std::uint32_t oleColor)
{
    EditCurrentLooks([](GridCellStyle& s, const void* a) { s.backColor = *static_cast<const std::uint32_t*>(a); },
                     &oleColor);
}

void ResultsGrid::SetCellForeColor(std::uint32_t oleColor)
{
    EditCurrentLooks([](GridCellStyle& s, const void* a) { s.foreColor = *static_cast<const std::uint32_t*>(a); },
                     &oleColor);
}

void ResultsGrid::SetCellFontBold(bool on)
{
    EditCurrentLooks([](GridCellStyle& s, const void* a) {
        SetFlag(s, GridCellStyle::BoldSet, GridCellStyle::Bold, *static_cast<const bool*>(a));
    }, &on);
}

void ResultsGrid::SetCellFontItalic(bool on)
{
    EditCurrentLooks([](GridCellStyle& s, const void* a) {
        SetFlag(s, GridCellStyle::ItalicSet, GridCellStyle::Italic, *static_cast<const bool*>(a));
    }, &on);
}

void ResultsGrid::SetCellFontUnderline(bool on)
{
    EditCurrentLooks([](GridCellStyle& s, const void* a) {
        SetFlag(s, GridCellStyle::UnderlineSet, GridCellStyle::Underline, *static_cast<const bool*>(a));
    }, &on);
}

void ResultsGrid::SetCellFontStrikeThrough(bool on)
{
    EditCurrentLooks([](GridCellStyle& s, const void* a) {
        SetFlag(s, GridCellStyle::StrikeSet, GridCellStyle::Strike, *static_cast<const bool*>(a));
    }, &on);
}

void ResultsGrid::SetCellFontName(const QString& name)
{
    // The name is interned before the edit, so every edited cell stores the same small index
    // rather than the text.
    const std::uint8_t index = m_store.InternFontName(name);
    EditCurrentLooks([](GridCellStyle& s, const void* a) { s.fontName = *static_cast<const std::uint8_t*>(a); },
                     &index);
}

void ResultsGrid::SetCellFontSize(double points)
{
    // Non-positive sizes, and NaN (which fails the > test), become 0, so the cells fall back to
    // the grid font's size.
    const float size = points > 0 ? static_cast<float>(points) : 0.0f;
    EditCurrentLooks([](GridCellStyle& s, const void* a) { s.fontSize = *static_cast<const float*>(a); }, &size);
}

void ResultsGrid::SetCellAlignment(int alignment)
{
    // Alignments outside 0..AlignGeneral are ignored, so the value always fits the int8 field.
    if (alignment < 0 || alignment > AlignGeneral)
        return;
    const auto value = static_cast<std::int8_t>(alignment);
    EditCurrentLooks([](GridCellStyle& s, const void* a) { s.alignment = *static_cast<const std::int8_t*>(a); },
                     &value);
}

void ResultsGrid::SetCellTextStyle(int textStyle)
{
    // Only text styles 0 to 4 are accepted; other values leave every cell unchanged.
    if (textStyle < 0 || textStyle > 4)
        return;
    const auto value = static_cast<std::int8_t>(textStyle);
    EditCurrentLooks([](GridCellStyle& s, const void* a) { s.textStyle = *static_cast<const std::int8_t*>(a); },
                     &value);
}

// --- Grid-wide settings --------------------------------------------------------------------------

void ResultsGrid::SetGridLines(int value)
{
    if (Assign(m_gridLines, value))
        NotifyAll(GridChange::Kind::Appearance);
}

void ResultsGrid::SetForeColor(std::uint32_t oleColor)
{
    if (Assign(m_foreColor, oleColor))
        NotifyAll(GridChange::Kind::Appearance);
}

void ResultsGrid::SetFont(const GridFont& font)
{
    if (Assign(m_font, font))
        NotifyAll(GridChange::Kind::Appearance);
}

// --- Notifications -------------------------------------------------------------------------------

void ResultsGrid::AddObserver(GridObserver* observer)
{
    // Null and already-registered observers are skipped, so each observer hears each change once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void ResultsGrid::RemoveObserver(GridObserver* observer)
{
    // Removes every match; an observer that was never added leaves the list unchanged.
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void ResultsGrid::NotifySelection()
{
    Notify(GridChange::Kind::Selection, SelFirstRow(), SelLastRow(), SelFirstCol(), SelLastCol());
}

void ResultsGrid::NotifyScroll()
{
    Notify(GridChange::Kind::Scroll, TopRow(), TopRow(), LeftCol(), LeftCol());
}

void ResultsGrid::Notify(GridChange::Kind kind, int firstRow, int lastRow, int firstCol, int lastCol)
{
    // With no observers nothing is sent or held back, so changes made while Redraw is off are not
    // replayed later.
    if (m_observers.empty())
        return;
    // Cell changes merge into one bounding box. For example, (2,3) then rows 5..6 in column 1 give
    // rows 2..6 and columns 1..3. Selection and Scroll only set a flag. Every other kind, shape
    // included, becomes a pending Reset.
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

// Turning Redraw off only stops sending. Turning it on flushes what was held back.
void ResultsGrid::SetRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (!on)
        return;
    // The pending state is copied and cleared before anything is sent. An observer that changes
    // the grid while being told then sends its change directly, instead of merging it into the
    // state being replayed.
    const bool reset = m_pendingReset;
    const bool cells = m_pendingCells;
    const bool selection = m_pendingSelection;
    const bool scroll = m_pendingScroll;
    const GridChange range = m_pendingRange;
    m_pendingReset = m_pendingCells = m_pendingSelection = m_pendingScroll = false;
    // A Reset already covers every cell, so held cell changes are dropped. The merged range is
    // clipped to the current shape, because rows or columns may have been removed after it was
    // recorded.
    if (reset)
        NotifyAll(GridChange::Kind::Reset);
    else if (cells)
        NotifyCells(std::max(0, range.firstRow), std::min(Rows() - 1, range.lastRow),
                    std::max(0, range.firstCol), std::min(Cols() - 1, range.lastCol));
    // Selection and Scroll report the cursor's current values, since no coordinates were stored
    // for them.
    if (selection)
        NotifySelection();
    if (scroll)
        NotifyScroll();
}

} // namespace tabulor
