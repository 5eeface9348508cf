// The grid view over ResultsGrid: header row, frozen columns, hidden columns, cell looks, the
// selection and scroll position mirrored both ways, one row per wheel notch, and structure
// changes followed without copying the grid.

#include "ui/uitestsupport.h"

#include "core/grid/gridcolumnblock.h"
#include "core/grid/resultsgrid.h"
#include "ui/grid/resultsgridmodel.h"
#include "ui/grid/resultsgridview.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

#include <string>
#include <vector>

using namespace tabulor;
using namespace tabulor::ui;

class TestResultsGridView : public QObject
{
    Q_OBJECT

private:
    // Builds one header row and `rows` data rows. Row 0 holds "H0", "H1" and so on, and data cell
    // (r, c) holds "r.c". With rows 5 and cols 3 the grid has 6 rows, so model row 0 is grid row
    // 1, which is why the tests expect "1.1" at model index (0, 1).
    static void Fill(ResultsGrid& grid, int rows, int cols)
    {
        grid.SetCols(cols);
        grid.SetRows(rows + 1);
        for (int c = 0; c < cols; ++c) {
            grid.SetTextMatrix(0, c, QStringLiteral("H%1").arg(c));
            for (int r = 1; r <= rows; ++r)
                grid.SetTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        }
    }

    // Sends a vertical wheel event at (10, 10) with no pixel delta, no button, no modifier and no
    // inversion. A delta of 120 is one notch: positive rolls forward (up) and negative rolls back
    // (down).
    static void Wheel(QWidget* viewport, int delta)
    {
        const QPointF pos(10, 10);
        QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

private slots:
    // The grid's row 0 becomes the horizontal header, so the model has one row fewer than the
    // grid: 6 grid rows give 5 model rows.
    void headerRowAndCellsComeFromTheGrid()
    {
        ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        Fill(grid, 5, 3);
        ResultsGridView view(grid);
        QAbstractItemModel* model = view.model();
        QCOMPARE(view.objectName(), QStringLiteral("grdResultsGrid"));
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("H2"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("1.1"));
        // Writes show at once; rows added and removed follow.
        grid.SetTextMatrix(3, 2, QStringLiteral("changed"));
        // Grid row 3 is model row 2, one below it because of the header row.
        QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("changed"));
        // Inserting at grid row 1 makes the tab-split "a", "b", "c" into model row 0, and the
        // count goes from 5 to 6.
        grid.AddItem(QStringLiteral("a\tb\tc"), 1);
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("b"));
        // As checked here, rebuilding grid row 2 with an empty list drops that row (the old "1.x"
        // row): 6 rows become 5, and "2.0" moves up to grid row 2, which is model row 1.
        QVERIFY(grid.RebuildRows(2, 2, {}));
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("2.0"));
        // Columns added after the view exists reach the model too.
        grid.SetCols(4);
        QCOMPARE(model->columnCount(), 4);
    }

    void fixedColumnsStayFrozenAndNarrowColumnsHide()
    {
        ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        Fill(grid, 3, 5);
        grid.SetFixedCols(2);
        // Width 0 hides column 3, and width 10 hides column 4 as well; the later change to 11
        // shows it again, so the limit lies between 10 and 11.
        grid.SetColWidth(3, 0);
        grid.SetColWidth(4, 10);
        ResultsGridView view(grid);
        view.resize(600, 300);
        view.show();
        // The frozen view is an overlay holding the fixed columns. It hides column 2 and up, and
        // its width is the sum of the main view's widths for columns 0 and 1.
        QTableView* frozen = view.FrozenView();
        QVERIFY(frozen->isVisible());
        QVERIFY(!frozen->isColumnHidden(0) && !frozen->isColumnHidden(1));
        QVERIFY(frozen->isColumnHidden(2));
        QCOMPARE(frozen->width(), view.columnWidth(0) + view.columnWidth(1));
        QVERIFY(view.isColumnHidden(3));
        QVERIFY(view.isColumnHidden(4));
        grid.SetColWidth(4, 11);
        QVERIFY(!view.isColumnHidden(4));
        // With no fixed columns left, the overlay is hidden.
        grid.SetFixedCols(0);
        QVERIFY(!frozen->isVisible());
    }

    void cellLooksReachTheView()
    {
        ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        Fill(grid, 3, 3);
        ResultsGridView view(grid);
        QAbstractItemModel* model = view.model();
        // Model index (0, 1) is grid cell (1, 1). 0x0000FF has its low byte set, which is red, and
        // 0xFF0000 has its high byte set, which is blue.
        grid.SetCellBackColorAt(1, 1, 0x0000FF); // OLE colours are blue-green-red
        grid.SetCellForeColorAt(1, 1, 0xFF0000);
        QCOMPARE(model->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        QCOMPARE(model->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
        // SetRow and SetCol pick the current cell, and the SetCell* calls below act on it: grid
        // (2, 2), which is model (1, 2).
        grid.SetRow(2);
        grid.SetCol(2);
        grid.SetCellFontBold(true);
        grid.SetCellFontStrikeThrough(true);
        // The test expects value 7 to come out as right and vertically centred.
        grid.SetCellAlignment(7);
        const QFont font = model->index(1, 2).data(Qt::FontRole).value<QFont>();
        QVERIFY(font.bold());
        QVERIFY(font.strikeOut());
        QCOMPARE(model->index(1, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        // Looks are kept per cell, so the untouched cell (1, 0) keeps a regular font.
        QVERIFY(!model->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    }

    void generalAlignmentReadsNumbersInTheGridsLocale()
    {
        // General alignment (9) puts numbers right and everything else left, numbers as the
        // grid's codec reads them: under de-DE "1.234,50" is one, the date "05.01.2024" is not.
        ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        // The codec is swapped after the grid is built; the view created later reads numbers
        // through the new de-DE codec.
        grid.SetTextCodec(volibrary::CellTextCodec(QLocale(QStringLiteral("de_DE"))));
        grid.SetCols(1);
        // Five rows: the header and the four texts in rows 1 to 4, which are model rows 0 to 3.
        grid.SetRows(5);
        const QStringList texts{QStringLiteral("1.234,50"), QStringLiteral("05.01.2024"),
                                QStringLiteral("0.5"), QStringLiteral("-7")};
        for (int r = 0; r < texts.size(); ++r)
            grid.SetTextMatrix(r + 1, 0, texts[r]);
        ResultsGridView view(grid);
        QAbstractItemModel* model = view.model();
        const auto horizontal = [&](int row) {
            return model->index(row, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                   & Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(horizontal(0), Qt::AlignRight);
        QCOMPARE(horizontal(1), Qt::AlignLeft);
        // Under de-DE, "0.5" is not read as a number, so it stays left; "-7" in the next row goes
        // right.
        QCOMPARE(horizontal(2), Qt::AlignLeft);
        QCOMPARE(horizontal(3), Qt::AlignRight);
    }

    void selectionIsMirroredBothWays()
    {
        ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        Fill(grid, 6, 4);
        // Without fixed columns there is no frozen overlay over column 0, so clicks and selection
        // land only on the main view.
        grid.SetFixedCols(0);
        ResultsGridView view(grid);
        view.resize(500, 300);
        view.show();
        // Grid to view: Row/Col is where the selection started, RowSel/ColSel the moving corner.
        grid.SetRow(2);
        grid.SetCol(1);
        grid.SetRowSel(4);
        grid.SetColSel(3);
        QItemSelectionModel* selection = view.selectionModel();
        // The current index follows the moving corner, grid (4, 3), which is model (3, 3). The
        // anchor, grid (2, 1), is model (1, 1), and the rectangle between the two is selected.
        QCOMPARE(selection->currentIndex(), view.model()->index(3, 3));
        QVERIFY(selection->isSelected(view.model()->index(1, 1)));
        QVERIFY(selection->isSelected(view.model()->index(3, 3)));
        QVERIFY(!selection->isSelected(view.model()->index(0, 0)));
        // View to grid: a click and a shift-click upwards.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(4, 2)).center());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          view.visualRect(view.model()->index(1, 0)).center());
        QCOMPARE(grid.Row(), 5);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.RowSel(), 2);
        QCOMPARE(grid.ColSel(), 0);
        QCOMPARE(grid.SelFirstRow(), 2);
        QCOMPARE(grid.SelLastCol(), 2);
    }

    void wheelMovesTheTopRowByOne()
    {
        ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        Fill(grid, 200, 2);
        ResultsGridView view(grid);
        view.resize(400, 200);
        view.show();
        // TopRow counts in grid rows, so 1 means the first data row is at the top.
        QCOMPARE(grid.TopRow(), 1);
        Wheel(view.viewport(), 120); // forward at the top: nothing above row 1
        QCOMPARE(grid.TopRow(), 1);
        Wheel(view.viewport(), -120);
        QCOMPARE(grid.TopRow(), 2);
        // Grid TopRow 2 is model row 1 in the view's first visible line.
        QCOMPARE(view.rowAt(0), 1);
        Wheel(view.viewport(), -360); // one notch's worth of delta is still one row
        QCOMPARE(grid.TopRow(), 3);
        Wheel(view.viewport(), 120);
        QCOMPARE(grid.TopRow(), 2);
        // Setting TopRow scrolls the view, and scrolling sets TopRow.
        grid.SetTopRow(50);
        // TopRow 50 puts model row 49 at the top.
        QCOMPARE(view.rowAt(0), 49);
        // The scroll bar counts model rows here: value 10 puts model row 10 at the top, which is
        // grid row 11.
        view.verticalScrollBar()->setValue(10);
        QCOMPARE(grid.TopRow(), 11);
    }

    void aMillionRowsAreServedFromTheGrid()
    {
        ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        grid.SetCols(2);
        // Only the header row; every data row arrives through AppendRows.
        grid.SetRows(1);
        grid.SetTextMatrix(0, 0, QStringLiteral("n"));
        constexpr int rows = 1000000;
        // `values` holds pointers into the strings in `texts`, so `texts` must stay alive and
        // unchanged while the block is read. Row i holds the text of i + 1.
        std::vector<std::string> texts(rows);
        std::vector<const char*> values(rows);
        for (int i = 0; i < rows; ++i) {
            texts[std::size_t(i)] = std::to_string(i + 1);
            values[std::size_t(i)] = texts[std::size_t(i)].c_str();
        }
        const ColumnBlock block{values.data(), nullptr, 0, nullptr, nullptr};
        ResultsGridView view(grid);
        view.resize(400, 300);
        view.show();
        // One block is passed as a span of length 1.
        grid.AppendRows(rows, std::span<const ColumnBlock>(&block, 1));
        // Appended rows are announced in one batch when the event loop runs next.
        QCOMPARE(view.model()->rowCount(), 0);
        QApplication::processEvents();
        // After one pass of the event loop, the whole million rows is announced at once.
        QCOMPARE(view.model()->rowCount(), rows);
        // The size is taken after the rows are announced and before any scrolling or reading, so
        // the comparison below covers only what showing rows adds.
        const std::size_t gridBytes = grid.MemoryBytes();
        view.scrollToBottom();
        QApplication::processEvents();
        // The last model row, 999999, holds the text of 1000000.
        QCOMPARE(view.model()->index(rows - 1, 0).data().toString(), QStringLiteral("1000000"));
        // At the very bottom the view may show a part of the row above the top row.
        QVERIFY(std::abs(grid.TopRow() - (view.rowAt(0) + 1)) <= 1);
        QVERIFY(grid.TopRow() > rows - 100);
        // Showing rows keeps no copy of them: the grid's store is all there is.
        QCOMPARE(grid.MemoryBytes(), gridBytes);
    }
};

TABULOR_QTEST_MAIN(TestResultsGridView)
#include "test_resultsgridview.moc"
