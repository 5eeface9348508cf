/*
 * Builds the results grid's table widget and keeps it in step with a ResultsGrid in both
 * directions. Model signals (column and row formats, selection, scroll, appearance, reset,
 * inserted rows) drive the Sync* methods, which push grid state into the view. Section resizes,
 * selection changes and scrolling write back into the grid. One m_syncing flag, held through
 * SyncGuard, stops either direction from echoing into the other. A second QTableView shares the
 * model and selection model and is laid over the left edge to show the fixed columns; SyncFrozen
 * attaches or detaches it, and PlaceFrozen sizes it.
 */
#include "ui/grid/resultsgridview.h"

#include "core/grid/resultsgrid.h"
#include "ui/grid/resultsgridmodel.h"
#include "ui/common/twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace tabulor::ui {

namespace {

// Guards the two-way mirroring so a change made for the grid is not echoed back into it.
class SyncGuard
{
public:
    // The earlier value is restored on destruction, so a guard nested inside another leaves the
    // flag set for the outer one.
    explicit SyncGuard(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~SyncGuard() { m_flag = m_was; }
    SyncGuard(const SyncGuard&) = delete;
    SyncGuard& operator=(const SyncGuard&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

} // namespace

ResultsGridView::ResultsGridView(ResultsGrid& grid, QWidget* parent)
    : QTableView(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("grdResultsGrid"));
    // The model is parented to the view and destroyed with it.
    m_model = new ResultsGridModel(grid, this);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-item vertical scrolling makes the scroll bar value a model row index, which the scroll
    // mirroring uses as TopRow - 1.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setMouseTracking(true);
    verticalHeader()->hide();
    // A million rows of one height: fixed sections keep the header from measuring every row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(TwipsToPixelsY(ResultsGrid::DefaultRowHeight, this) + 2);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);

    // This child is placed by PlaceFrozen rather than by a layout.
    m_frozen = new QTableView(this);
    m_frozen->setObjectName(QStringLiteral("grdResultsGridFrozen"));
    // The frozen view gets the model only while there are fixed columns (SyncFrozen): a view
    // over a million rows keeps a header section per row, memory the grid never needs twice.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The frozen view copies the main default height so that its rows line up with the main rows.
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->horizontalHeader()->setMinimumSectionSize(1);
    // The frozen view has no scroll bars of its own; its vertical position follows the main view
    // through the connections below.
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_frozen->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setWordWrap(false);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // This keeps the main viewport below the overlay, so the frozen columns paint on top.
    viewport()->stackUnder(m_frozen);

    // The two-way link cannot loop, because QAbstractSlider emits valueChanged only when the value
    // actually changes.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SyncSelectionToGrid(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { SyncSelectionToGrid(); });
    // A user resize writes the width back in twips. Resizes made by SyncColumns arrive while
    // m_syncing is set and are ignored.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (m_syncing)
            return;
        const SyncGuard guard(m_syncing);
        m_grid.SetColWidth(col, PixelsToTwipsX(size, this));
        // Resizing a fixed column also changes the overlay's column and its total width.
        if (col < m_grid.FixedCols()) {
            m_frozen->setColumnWidth(col, size);
            PlaceFrozen();
        }
    });
    connect(m_frozen, &QTableView::doubleClicked, this, [this] { emit GridDoubleClicked(); });

    connect(m_model, &ResultsGridModel::ColumnFormatChanged, this,
            [this](int first, int last) { SyncColumns(first, last); });
    connect(m_model, &ResultsGridModel::RowFormatChanged, this,
            [this](int first, int last) { SyncRows(first, last); });
    connect(m_model, &ResultsGridModel::SelectionChanged, this, [this] { SyncSelectionFromGrid(); });
    connect(m_model, &ResultsGridModel::ScrollChanged, this, [this] { SyncScrollFromGrid(); });
    connect(m_model, &ResultsGridModel::AppearanceChanged, this, [this] { SyncAppearance(); });
    connect(m_model, &ResultsGridModel::ShapeReset, this, [this] { SyncAll(); });
    // rowsInserted reports model rows, and +1 turns them into grid rows. Example: model rows
    // 100..199 become grid rows 101..200.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        SyncRows(first + 1, last + 1);
    });
    SyncAll();
}

ResultsGridView::~ResultsGridView() = default;

// Appearance comes first (it runs SyncFrozen), then column widths and row heights. Selection and
// scroll come last because they depend on the shape, and the scroll offset uses section positions.
void ResultsGridView::SyncAll()
{
    SyncAppearance();
    SyncColumns(0, m_grid.Cols() - 1);
    SyncRows(1, m_grid.Rows() - 1);
    SyncSelectionFromGrid();
    SyncScrollFromGrid();
}

void ResultsGridView::SyncColumns(int firstCol, int lastCol)
{
    // The guard makes the setColumnWidth calls below skip the write-back in the sectionResized
    // handler.
    const SyncGuard guard(m_syncing);
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, m_model->columnCount() - 1);
    for (int col = firstCol; col <= lastCol; ++col) {
        const int twips = m_grid.ColWidth(col);
        // Example: 10 twips hides the column, while 11 twips shows it at least 1 pixel wide.
        const bool hidden = twips <= HiddenWidthTwips;
        setColumnHidden(col, hidden);
        if (!hidden)
            setColumnWidth(col, std::max(1, TwipsToPixelsX(twips, this)));
    }
    // The frozen copy is taken after the main widths are final.
    SyncFrozen();
}

void ResultsGridView::SyncRows(int firstRow, int lastRow)
{
    // Only rows whose height differs from the default get their own section size: a loaded
    // result of default rows costs nothing here.
    const int standard = ResultsGrid::DefaultRowHeight;
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_grid.Rows() - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int twips = m_grid.RowHeight(row);
        // The second test lets a row that had its own height and is now back to the default get
        // reset.
        if (twips == standard && verticalHeader()->sectionSize(row - 1) == verticalHeader()->defaultSectionSize())
            continue;
        const int size = twips == standard ? verticalHeader()->defaultSectionSize()
                                            : std::max(0, TwipsToPixelsY(twips, this));
        setRowHeight(row - 1, size);
        // The overlay takes heights only while attached; otherwise SyncFrozen copies them when it
        // attaches.
        if (m_frozen->model() == m_model)
            m_frozen->setRowHeight(row - 1, size);
    }
}

void ResultsGridView::SyncFrozen()
{
    const int fixed = std::min(m_grid.FixedCols(), m_model->columnCount());
    const bool frozen = fixed > 0 && m_model->columnCount() > 0;
    if (frozen && m_frozen->model() != m_model) {
        m_frozen->setModel(m_model);
        // setModel gives the overlay a new selection model, so the shared one must be set after it
        // for both views to show one selection.
        m_frozen->setSelectionModel(selectionModel());
        const int standard = ResultsGrid::DefaultRowHeight;
        // On attach, only rows with a non-default height get their own section.
        for (int row = 1; row < m_grid.Rows(); ++row)
            if (m_grid.RowHeight(row) != standard)
                m_frozen->setRowHeight(row - 1, std::max(0, TwipsToPixelsY(m_grid.RowHeight(row), this)));
        // The overlay starts at the main view's scroll position.
        m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    } else if (!frozen && m_frozen->model() == m_model) {
        // Detaching drops the overlay's per-row header sections.
        m_frozen->setModel(nullptr);
    }
    if (!frozen) {
        m_frozen->setVisible(false);
        return;
    }
    // The overlay shows only the visible fixed columns, at the main widths. All other columns are
    // hidden, so its contents are exactly as wide as the fixed part.
    for (int col = 0; col < m_model->columnCount(); ++col) {
        const bool show = col < fixed && !isColumnHidden(col);
        m_frozen->setColumnHidden(col, !show);
        if (show)
            m_frozen->setColumnWidth(col, columnWidth(col));
    }
    m_frozen->setVisible(fixed > 0 && m_model->columnCount() > 0);
    PlaceFrozen();
}

void ResultsGridView::PlaceFrozen()
{
    int width = 0;
    for (int col = 0; col < std::min(m_grid.FixedCols(), m_model->columnCount()); ++col)
        if (!isColumnHidden(col))
            width += columnWidth(col);
    // A matching header height keeps the overlay's rows aligned with the main rows.
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay sits inside the frame and is as tall as the header plus the viewport.
    m_frozen->setGeometry(frameWidth(), frameWidth(), width,
                          viewport()->height() + horizontalHeader()->height());
}

void ResultsGridView::SyncAppearance()
{
    const bool lines = m_grid.GridLines() != 0;
    setShowGrid(lines);
    m_frozen->setShowGrid(lines);
    SyncFrozen();
    viewport()->update();
    m_frozen->viewport()->update();
}

void ResultsGridView::SyncSelectionFromGrid()
{
    // An empty model has nothing to select. This also returns while a sync from the view is
    // running.
    if (m_syncing || m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    const SyncGuard guard(m_syncing);
    // Grid rows count from 1 below the header. Example: Row 0 clamps to model row 0, and a Row
    // past the end clamps to the last model row.
    const auto clampRow = [this](int row) { return std::clamp(row - 1, 0, m_model->rowCount() - 1); };
    const auto clampCol = [this](int col) { return std::clamp(col, 0, m_model->columnCount() - 1); };
    const QModelIndex anchor = m_model->index(clampRow(m_grid.Row()), clampCol(m_grid.Col()));
    const QModelIndex moving = m_model->index(clampRow(m_grid.RowSel()), clampCol(m_grid.ColSel()));
    // The moving corner becomes current without changing the selection. The rectangle from the
    // anchor to it then replaces the selection. The guard keeps both resulting signals from
    // writing back.
    selectionModel()->setCurrentIndex(moving, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(anchor, moving), QItemSelectionModel::ClearAndSelect);
}

void ResultsGridView::SyncSelectionToGrid()
{
    if (m_syncing)
        return;
    const SyncGuard guard(m_syncing);
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    // The grid's Row/Col is the corner where the selection started, RowSel/ColSel the corner that
    // moves; Qt's current index is the moving corner.
    int anchorRow = current.row();
    int anchorCol = current.column();
    const QItemSelection selection = selectionModel()->selection();
    // The anchor is the corner of the last range opposite the current cell. Example: range rows
    // 2..5, columns 1..3 with current (5,3) gives anchor (2,1); current (2,3) gives (5,1). With no
    // range containing current, the anchor is the current cell.
    if (!selection.isEmpty()) {
        const QItemSelectionRange& range = selection.last();
        if (range.contains(current)) {
            anchorRow = current.row() == range.top() ? range.bottom() : range.top();
            anchorCol = current.column() == range.left() ? range.right() : range.left();
        }
    }
    // The +1 converts model rows back to grid rows.
    m_grid.SetRow(anchorRow + 1);
    m_grid.SetCol(anchorCol);
    m_grid.SetRowSel(current.row() + 1);
    m_grid.SetColSel(current.column());
}

void ResultsGridView::SyncScrollFromGrid()
{
    if (m_syncing)
        return;
    const SyncGuard guard(m_syncing);
    // With per-item scrolling, TopRow 1 is scroll bar value 0.
    verticalScrollBar()->setValue(std::max(0, m_grid.TopRow() - 1));
    const int fixed = std::min(m_grid.FixedCols(), m_model->columnCount());
    // LeftCol is clamped to the scrollable columns, and the pixel offset is measured from the
    // first of them. Example: 1 fixed column and widths 100, 80, 60 with LeftCol 2 give 180 - 100
    // = 80.
    const int left = std::clamp(m_grid.LeftCol(), fixed, std::max(fixed, m_model->columnCount() - 1));
    const int offset = fixed < m_model->columnCount()
        ? horizontalHeader()->sectionPosition(left) - horizontalHeader()->sectionPosition(fixed)
        : 0;
    horizontalScrollBar()->setValue(std::max(0, offset));
}

void ResultsGridView::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, so the scroll bar values read below are final.
    QTableView::scrollContentsBy(dx, dy);
    if (m_syncing)
        return;
    const SyncGuard guard(m_syncing);
    m_grid.SetTopRow(verticalScrollBar()->value() + 1);
    const int fixed = std::min(m_grid.FixedCols(), m_model->columnCount());
    if (fixed < m_model->columnCount()) {
        // This reverses SyncScrollFromGrid. The content x is converted to viewport coordinates for
        // logicalIndexAt, and max(fixed, …) also covers -1 when no section lies at that point.
        const int x = horizontalHeader()->sectionPosition(fixed) + horizontalScrollBar()->value();
        m_grid.SetLeftCol(std::max(fixed, horizontalHeader()->logicalIndexAt(
                                              x - horizontalHeader()->offset())));
    }
}

void ResultsGridView::wheelEvent(QWheelEvent* event)
{
    // One notch, one row: the top row moves within 1..Rows-1.
    const int delta = event->angleDelta().y();
    // A purely horizontal wheel keeps the default handling.
    if (delta == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    const int top = m_grid.TopRow();
    // Any nonzero delta counts as one step, whatever its size; positive moves the top row up.
    const int next = delta > 0 ? top - 1 : top + 1;
    // Only the grid's TopRow is set here; the view itself is not scrolled. A step outside
    // 1..Rows-1 is dropped, but the event is still accepted.
    if (next >= 1 && next <= m_grid.Rows() - 1)
        m_grid.SetTopRow(next);
    event->accept();
}

void ResultsGridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The viewport height may have changed, so the overlay is resized.
    PlaceFrozen();
}

void ResultsGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Double-clicks in the overlay are reported through the doubleClicked connection in the
    // constructor.
    emit GridDoubleClicked();
}

QModelIndex ResultsGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Keep the moving cell out from under the frozen columns.
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    const int fixed = std::min(m_grid.FixedCols(), m_model->columnCount());
    // This applies only to leftward moves into a scrollable column while fixed columns exist. If
    // the cell's left edge is under the overlay, the view scrolls back by the difference. Example:
    // overlay width 120 and cell x 90 lower the scroll value by 30.
    if (cursorAction == MoveLeft && current.column() >= fixed && fixed > 0) {
        const int frozenWidth = m_frozen->width();
        if (visualRect(current).topLeft().x() < frozenWidth) {
            const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth;
            horizontalScrollBar()->setValue(newValue);
        }
    }
    return current;
}

} // namespace tabulor::ui
