/*
 * Serves a ResultsGrid to Qt views by reading text, colours, fonts and alignment straight from the
 * grid whenever a role is asked for, with grid row 0 serving as the horizontal header. GridChanged
 * is the single entry for grid notifications: it turns each one into Qt begin/end calls,
 * dataChanged or headerDataChanged, or a plain signal that the view handles. m_rows and m_cols are
 * the only counts the view sees, and they change only inside announcements. Rows appended at the
 * end wait for a queued AnnounceAppendedRows, and any other kind of change flushes them first. A
 * one-entry QFont cache for the grid font is dropped on Appearance and Reset.
 */
#include "ui/grid/resultsgridmodel.h"

#include "core/grid/resultsgrid.h"
#include "ui/common/twips.h"

#include <volibrary/text/celltextcodec.h>

#include <QBrush>

namespace tabulor::ui {

ResultsGridModel::ResultsGridModel(ResultsGrid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
    // The header row is not a model row; max(0, …) turns an empty grid (Rows() 0) into 0 rows
    // instead of -1.
    m_rows = std::max(0, m_grid.Rows() - 1);
    m_cols = m_grid.Cols();
    // Registration is paired with RemoveObserver in the destructor, so the grid never notifies a
    // destroyed model.
    m_grid.AddObserver(this);
}

ResultsGridModel::~ResultsGridModel()
{
    m_grid.RemoveObserver(this);
}

int ResultsGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : m_rows;
}

int ResultsGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

Qt::Alignment ResultsGridModel::AlignmentFlags(int flexAlignment, const QString& text,
                                               const volibrary::CellTextCodec& codec)
{
    // General alignment puts numbers right: numbers as the grid's codec reads them, so a
    // "1.234,50" cell under de-DE is one and a "05.01.2024" date is not.
    if (flexAlignment < 0 || flexAlignment > 8)
        return Qt::AlignVCenter | (codec.LooksNumeric(QStringView(text)) ? Qt::AlignRight : Qt::AlignLeft);
    // Alignments 0..8 encode horizontal * 3 + vertical. For example, 4 gives horizontal[1] |
    // vertical[1] (centre, centre), and 7 gives horizontal[2] | vertical[1] (right, centre). Any
    // value outside 0..8 takes the general branch above.
    static constexpr Qt::AlignmentFlag horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag vertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[flexAlignment / 3] | vertical[flexAlignment % 3];
}

QFont ResultsGridModel::FontOf(const GridFont& font) const
{
    // Most cells use the grid font: keep its QFont so painting a page builds no fonts at all.
    if (m_fontCached && font == m_cachedGridFont)
        return m_cachedFont;
    QFont qfont(font.name);
    // A size of 0 or less keeps QFont's default point size.
    if (font.size > 0)
        qfont.setPointSizeF(font.size);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeThrough);
    // Only the grid's own font is stored, so per-cell fonts never replace the cached entry and are
    // rebuilt on each request.
    if (font == m_grid.Font()) {
        m_cachedGridFont = font;
        m_cachedFont = qfont;
        m_fontCached = true;
    }
    return qfont;
}

QVariant ResultsGridModel::data(const QModelIndex& index, int role) const
{
    // The bounds come from the announced counts, not from the grid. Rows already in the grid but
    // not yet announced stay invisible until AnnounceAppendedRows.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols)
        return {};
    // This shifts past the header row: model row 0 reads grid row 1.
    const int row = index.row() + 1;
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_grid.TextMatrix(row, col);
    case Qt::BackgroundRole: {
        // A colour value of 0 is taken to mean the cell has no colour of its own.
        const std::uint32_t own = m_grid.CellBackColorAt(row, col);
        if (own != 0)
            return QBrush(FromOleColour(own));
        if (col < m_grid.FixedCols())
            return QBrush(FromOleColour(m_grid.BackColorFixed()));
        // An empty value lets the view paint its default background for non-fixed cells.
        return {};
    }
    case Qt::ForegroundRole: {
        const std::uint32_t own = m_grid.CellForeColorAt(row, col);
        if (own != 0)
            return QBrush(FromOleColour(own));
        if (col < m_grid.FixedCols())
            return QBrush(FromOleColour(m_grid.ForeColorFixed()));
        // The foreground always gets a brush, falling back to the grid's ForeColor.
        return QBrush(FromOleColour(m_grid.ForeColor()));
    }
    case Qt::FontRole:
        // Unstyled cells ask for the grid font, which usually comes from the cache.
        if (!m_grid.HasStyleAt(row, col))
            return FontOf(m_grid.Font());
        return FontOf(m_grid.CellFontAt(row, col));
    case Qt::TextAlignmentRole: {
        const int alignment = m_grid.CellAlignmentAt(row, col);
        // Only general alignment reads the cell text, to decide between right and left. Other
        // alignments pass an empty string and skip that read.
        if (alignment == ResultsGrid::AlignGeneral)
            return QVariant::fromValue(AlignmentFlags(alignment, m_grid.TextMatrix(row, col), m_grid.TextCodec()));
        return QVariant::fromValue(AlignmentFlags(alignment, QString(), m_grid.TextCodec()));
    }
    default:
        return {};
    }
}

QVariant ResultsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical sections and out-of-range columns get the base class defaults.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_cols)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        // The header captions are grid row 0.
        return m_grid.TextMatrix(0, section);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentFlags(m_grid.CellAlignmentAt(0, section), QString(), m_grid.TextCodec()));
    case Qt::FontRole:
        return FontOf(m_grid.CellFontAt(0, section));
    case Qt::BackgroundRole:
        return QBrush(FromOleColour(m_grid.BackColorFixed()));
    case Qt::ForegroundRole:
        return QBrush(FromOleColour(m_grid.ForeColorFixed()));
    default:
        return {};
    }
}

Qt::ItemFlags ResultsGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // There is no ItemIsEditable flag: the model is read-only.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Brings the announced shape up to the grid's shape by inserting or removing at the end only,
// columns first and then rows. It is the fallback when a row change cannot be announced as one
// block at its own position.
void ResultsGridModel::SyncShape()
{
    const int rows = std::max(0, m_grid.Rows() - 1);
    const int cols = m_grid.Cols();
    if (cols > m_cols) {
        // Example: m_cols 3 and grid Cols() 5 announce new columns 3..4.
        beginInsertColumns({}, m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns({}, cols, m_cols - 1);
        m_cols = cols;
        endRemoveColumns();
    }
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void ResultsGridModel::AnnounceAppendedRows()
{
    // The flag is cleared first so that the next append schedules a new announcement. The method
    // does nothing if the rows have already been announced, for example by SyncShape.
    m_announceScheduled = false;
    const int rows = std::max(0, m_grid.Rows() - 1);
    if (rows <= m_rows)
        return;
    beginInsertRows({}, m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

void ResultsGridModel::GridChanged(const GridChange& change)
{
    using Kind = GridChange::Kind;
    // An append is an insertion at or past the last announced model row while the grid really
    // holds more rows. Example: with m_rows 100, firstRow 101 gives 100 >= 100.
    if (change.kind == Kind::RowsInserted && std::max(change.firstRow, 1) - 1 >= m_rows
        && m_grid.Rows() - 1 > m_rows) {
        // Appended at the end: announced with the next batch.
        if (!m_announceScheduled) {
            m_announceScheduled = true;
            // The queued call runs when the event loop next gets control. Every block appended
            // before then merges into that one insertion.
            QMetaObject::invokeMethod(this, &ResultsGridModel::AnnounceAppendedRows,
                                      Qt::QueuedConnection);
        }
        return;
    }
    // Cells of rows not yet announced (formatted as a block arrives) are read when announced.
    if (change.kind == Kind::Cells && m_announceScheduled && change.firstRow - 1 >= m_rows)
        return;
    // Whatever else changed refers to rows the view must already know.
    if (m_announceScheduled)
        AnnounceAppendedRows();
    // From here on, pending appended rows are already announced, so m_rows matches the grid except
    // for this change.
    switch (change.kind) {
    case Kind::Cells: {
        // Cell ranges use grid rows, where 0 is the header and grid rows 1..m_rows are model rows
        // 0..m_rows-1. Example: rows 0..5 and columns 2..3 update header sections 2..3 and model
        // rows 0..4.
        const int firstRow = std::max(change.firstRow, 0);
        const int lastRow = std::min(change.lastRow, m_rows);
        if (firstRow == 0)
            emit headerDataChanged(Qt::Horizontal, std::max(change.firstCol, 0),
                                   std::min(change.lastCol, m_cols - 1));
        // When lastRow is 0, the change touched only the header, so no cell range is emitted.
        if (lastRow >= 1 && lastRow >= firstRow && m_cols > 0)
            emit dataChanged(index(std::max(firstRow, 1) - 1, std::max(change.firstCol, 0)),
                             index(lastRow - 1, std::min(change.lastCol, m_cols - 1)));
        break;
    }
    case Kind::RowsInserted: {
        const int first = std::max(change.firstRow, 1) - 1;
        const int rows = std::max(0, m_grid.Rows() - 1);
        // The count is the grid's growth over the announced rows, not the range in the change.
        const int count = rows - m_rows;
        // If the grid did not grow, or the insertion point lies past the end, SyncShape reconciles
        // the counts at the end instead.
        if (count <= 0 || first > m_rows) {
            SyncShape();
            break;
        }
        // Example: m_rows 10, grid Rows() 13 (12 model rows) and firstRow 4 give rows 3..4.
        beginInsertRows({}, first, first + count - 1);
        m_rows = rows;
        endInsertRows();
        break;
    }
    case Kind::RowsRemoved: {
        const int first = std::max(change.firstRow, 1) - 1;
        const int rows = std::max(0, m_grid.Rows() - 1);
        const int count = m_rows - rows;
        // If the removal would reach past the announced rows, it falls back to SyncShape.
        if (count <= 0 || first + count > m_rows) {
            SyncShape();
            break;
        }
        // Example: m_rows 10, grid Rows() 8 (7 model rows) and firstRow 2 remove model rows 1..3.
        beginRemoveRows({}, first, first + count - 1);
        m_rows = rows;
        endRemoveRows();
        break;
    }
    case Kind::ColumnsInserted:
    case Kind::ColumnsRemoved:
        // Columns carry widths and frozen state the view must re-read: a reset is simplest and
        // columns are few.
        beginResetModel();
        m_rows = std::max(0, m_grid.Rows() - 1);
        m_cols = m_grid.Cols();
        endResetModel();
        emit ShapeReset();
        break;
    case Kind::RowsMoved:
        // The shape is unchanged but any cell may show another row's data, so everything repaints.
        if (m_rows > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
        break;
    case Kind::RowFormat:
        // These are still grid row numbers, header included; the view converts them.
        emit RowFormatChanged(change.firstRow, change.lastRow);
        break;
    case Kind::ColumnFormat:
        emit ColumnFormatChanged(change.firstCol, change.lastCol);
        break;
    case Kind::Selection:
        emit SelectionChanged();
        break;
    case Kind::Scroll:
        emit ScrollChanged();
        break;
    case Kind::Appearance:
        // The grid font may have changed, so the cached QFont is rebuilt on the next font request.
        m_fontCached = false;
        if (m_rows > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
        // With no columns this still emits the range 0..0.
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, m_cols - 1));
        emit AppearanceChanged();
        break;
    case Kind::Reset:
        beginResetModel();
        m_rows = std::max(0, m_grid.Rows() - 1);
        m_cols = m_grid.Cols();
        // A reset also drops the cached font, since the grid's font may have changed.
        m_fontCached = false;
        endResetModel();
        emit ShapeReset();
        break;
    }
}

} // namespace tabulor::ui
