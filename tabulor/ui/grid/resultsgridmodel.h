#pragma once

#include "core/grid/gridchange.h"
#include "core/grid/gridfont.h"

#include <QAbstractTableModel>
#include <QFont>

namespace tabulor {
class ResultsGrid;
}

namespace volibrary {
class CellTextCodec;
}

namespace tabulor::ui {

// Presents a ResultsGrid to a QTableView without copying it: model row r is grid row r + 1 (row 0
// of the grid is the header), model column c is grid column c, and every value is read from the
// grid when the view asks for a visible cell.
//
// The grid reports its changes after the fact, while Qt wants structural changes announced
// before. The model therefore serves its row and column counts from its own copy of the shape and
// moves that copy only between the begin/end calls, so a view never sees a count the model has
// not announced.
//
// Rows appended at the end (a load streaming in, block after block) are announced in batches:
// the first append schedules one announcement for when the event loop next runs, and every
// other change announces the pending rows first. A 1,000,000-row load thus costs the view a few
// dozen insertions instead of ten thousand, and it never resets per block.
class ResultsGridModel : public QAbstractTableModel, public GridObserver
{
    Q_OBJECT

public:
    explicit ResultsGridModel(ResultsGrid& grid, QObject* parent = nullptr);
    ~ResultsGridModel() override;

    ResultsGrid& Grid() const { return m_grid; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void GridChanged(const GridChange& change) override;
    // Announces rows appended since the last announcement (normally done by the event loop).
    void AnnounceAppendedRows();

    // Flex-grid alignment 0..9 as Qt alignment flags; 9 (general) needs the text.
    static Qt::Alignment AlignmentFlags(int flexAlignment, const QString& text,
                                        const volibrary::CellTextCodec& codec);

signals:
    // Things a view shows outside the cells: widths, heights, selection, scrolling, look.
    void ColumnFormatChanged(int firstCol, int lastCol);
    void RowFormatChanged(int firstRow, int lastRow);
    void SelectionChanged();
    void ScrollChanged();
    void AppearanceChanged();
    void ShapeReset();

private:
    QFont FontOf(const GridFont& font) const;
    void SyncShape();

    ResultsGrid& m_grid;
    bool m_announceScheduled = false;
    int m_rows = 0; // model rows (grid rows below the header)
    int m_cols = 0;
    mutable GridFont m_cachedGridFont;
    mutable QFont m_cachedFont;
    mutable bool m_fontCached = false;
};

} // namespace tabulor::ui
