#pragma once

#include <QTableView>

namespace tabulor {
class ResultsGrid;
}

namespace tabulor::ui {

class ResultsGridModel;

// The view of the results grid (`grdResultsGrid`): a virtual QTableView over ResultsGridModel.
// FixedCols columns stay frozen at the left (a second view over the same model lies on top of
// them), columns of width 10 twips or less are hidden, the selection and the scroll position are
// mirrored both ways into Row/Col/RowSel/ColSel and TopRow/LeftCol, and one wheel notch moves the
// top row by exactly one.
class ResultsGridView : public QTableView
{
    Q_OBJECT

public:
    static constexpr int HiddenWidthTwips = 10;

    explicit ResultsGridView(ResultsGrid& grid, QWidget* parent = nullptr);
    ~ResultsGridView() override;

    ResultsGrid& Grid() const { return m_grid; }
    ResultsGridModel* GridModel() const { return m_model; }
    QTableView* FrozenView() const { return m_frozen; }

    // Re-reads widths, heights, frozen columns, selection and scroll position from the grid.
    void SyncAll();

signals:
    void GridDoubleClicked();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void SyncColumns(int firstCol, int lastCol);
    void SyncRows(int firstRow, int lastRow);
    void SyncFrozen();
    void SyncSelectionFromGrid();
    void SyncSelectionToGrid();
    void SyncScrollFromGrid();
    void SyncAppearance();
    void PlaceFrozen();

    ResultsGrid& m_grid;
    ResultsGridModel* m_model = nullptr;
    QTableView* m_frozen = nullptr;
    bool m_syncing = false;
};

} // namespace tabulor::ui
