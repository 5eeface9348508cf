// The grid's menus and toolbar driven by objectName on a real grid and view: column and row
// operations, the hierarchy view, copying, formatting, scrambling, sorting and totals, and the
// selection figures of the status bar.
#include "core/grid/resultsgrid.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/groupfunctions.h"
#include "gridtools/selectionaggregates.h"
#include "support/gridtoolsfixture.h"
#include "ui/grid/gridcommands.h"
#include "ui/grid/gridmenu.h"
#include "ui/grid/gridtoolbar.h"
#include "ui/grid/resultsgridview.h"
#include "ui/uitestsupport.h"

#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace tabulor;
using tabulor::testing::FixtureColumn;
using tabulor::testing::GridToolsFixture;
using volibrary::MessageResult;

namespace {

// A grid with its view and commands, as the window holds them.
struct Harness
{
    // The clearResults hook counts its calls in cleared. The lambda keeps this, so the Harness
    // must stay where it was built.
    explicit Harness(const std::vector<FixtureColumn>& columns, const std::vector<QStringList>& rows)
    {
        f.Load(columns, rows);
        view = std::make_unique<ui::ResultsGridView>(f.grid);
        view->resize(800, 400);
        ui::GridCommands::WindowHooks hooks;
        hooks.clearResults = [this] { ++cleared; };
        commands = std::make_unique<ui::GridCommands>(f.ctx, *view, std::move(hooks));
    }
    // QVERIFY2 returns only from this helper. On an unknown name the failure is recorded, but the
    // calling test keeps running without triggering anything.
    void Trigger(const char* name)
    {
        QAction* action = commands->Menu().Item(QString::fromLatin1(name));
        QVERIFY2(action, name);
        action->trigger();
    }
    // Separator positions have no button, so Button returns nullptr for them and clicking such an
    // index dereferences null.
    void Click(int item) { commands->Toolbar().Button(item)->click(); }
    // The anchor is set before the opposite corner, and the corner may lie above or left of the
    // anchor, as the copy test uses.
    void Select(int row, int col, int rowSel, int colSel)
    {
        f.grid.SetRow(row);
        f.grid.SetCol(col);
        f.grid.SetRowSel(rowSel);
        f.grid.SetColSel(colSel);
    }
    // Yields an empty string when nothing has been prompted yet.
    QString LastPrompt() const
    {
        return f.prompter.Prompts().empty() ? QString() : f.prompter.Prompts().back().text;
    }

    GridToolsFixture f;
    std::unique_ptr<ui::ResultsGridView> view;
    std::unique_ptr<ui::GridCommands> commands;
    int cleared = 0;
};

// Lets nested braced lists be passed where the Harness wants a vector of QStringList.
std::vector<QStringList> Rows(std::initializer_list<QStringList> rows)
{
    return std::vector<QStringList>(rows);
}

} // namespace

class TestGridCommands : public QObject
{
    Q_OBJECT

private slots:
    void menuNamesAndCaptionsFollowTheCurrentColumn()
    {
        Harness h({{"Region"}, {"Amount", DataKind::Number}}, Rows({{"East", "1"}}));
        h.f.columns[1].blnHideDuplicates = true;
        h.Select(1, 1, 1, 1);
        // RowColChange refreshes the captions and check marks for the current column, here Amount,
        // whose hideDuplicates flag ticks mnuColOptions8.
        h.commands->RowColChange();
        QCOMPARE(h.commands->Menu().ColumnCaption(), QStringLiteral("Column settings:  [Amount]"));
        QCOMPARE(h.commands->Menu().SortCaption(), QStringLiteral("Sort column:  [Amount]"));
        QCOMPARE(h.commands->Menu().Item(QStringLiteral("mnuColOptions5"))->text(),
                 QStringLiteral("Rename column:  [Amount]"));
        QVERIFY(h.commands->Menu().Item(QStringLiteral("mnuColOptions8"))->isChecked());
        QCOMPARE(h.commands->Toolbar().Button(15)->statusTip(), QStringLiteral("Sort column:  [Amount]  DESCending"));
        // Every item of the indexed menus exists under its name.
        for (const char* name : {"mnuColOptions0", "mnuColOptions9", "mnuColOptionsFixed5", "mnuRowOptions4",
                                 "mnuSortOptions3", "mnuFuncOptions7", "mnuFuncRowOptions3", "mnuFontOptions11",
                                 "mnuFontOptionsAlignment2", "mnuNumFormatOptions7", "mnuProperties"})
            QVERIFY2(h.commands->Menu().Item(QString::fromLatin1(name)), name);
        // 32 positions: 8 separators and 24 buttons with their tooltips.
        for (int item = 1; item <= ui::GridToolbar::ItemCount; ++item)
            QCOMPARE(h.commands->Toolbar().Button(item) != nullptr, !ui::GridToolbar::IsSeparator(item));
        QCOMPARE(h.commands->Toolbar().Button(3)->toolTip(),
                 QStringLiteral("Copy selected cell(s) to Windows clipboard...  (Ctrl+C)"));
    }

    // Show all raises hidden or narrower columns (0 and 400) to 1000 and keeps the wider one at
    // 2000. The function column at index 3 and the temporary sort-key column appended at 4 stay
    // hidden.
    void showAllSkipsLabelAndSortKeyColumns()
    {
        Harness h({{"A"}, {"B"}, {"C"}}, Rows({{"1", "2", "3"}}));
        ResultsGrid& g = h.f.grid;
        g.SetColWidth(0, 0);
        g.SetColWidth(1, 400);
        g.SetColWidth(2, 2000);
        g.SetCols(g.Cols() + 1); // a sort-key column left behind
        g.SetColData(g.Cols() - 1, kColDataTemporary);
        g.SetColWidth(g.Cols() - 1, 0);
        h.Trigger("mnuColOptions9");
        QCOMPARE(g.ColWidth(0), 1000);
        QCOMPARE(g.ColWidth(1), 1000);
        QCOMPARE(g.ColWidth(2), 2000);
        QCOMPARE(g.ColWidth(3), 0); // "(Function)"
        QCOMPARE(g.ColWidth(4), 0); // sort key
    }

    // Reduce halves a width (1000 to 500) and widen adds 30% (500 to 650); hide sets 0. A column
    // already hidden is skipped by reduce.
    void reduceWidenHideAndAutoSize()
    {
        Harness h({{"A"}, {"B"}, {"Long"}}, Rows({{"1", "2", QString(400, u'x')}}));
        ResultsGrid& g = h.f.grid;
        g.SetColWidth(0, 0);
        g.SetColWidth(1, 1000);
        h.Select(1, 0, 1, 1);
        h.Trigger("mnuColOptions4");
        QCOMPARE(g.ColWidth(0), 0); // hidden stays hidden
        QCOMPARE(g.ColWidth(1), 500);
        h.Trigger("mnuColOptions6");
        QCOMPARE(g.ColWidth(1), 650);
        h.Trigger("mnuColOptions3");
        QCOMPARE(g.ColWidth(1), 0);
        // Auto-size: a text wider than half the grid gives half the grid; never narrower.
        h.Select(1, 2, 1, 2);
        // A 400-character text asks for more than half the grid, so auto-size stops at GridWidth()
        // / 2. A column already wider than its text keeps its width.
        h.Trigger("mnuColOptions1");
        QCOMPARE(g.ColWidth(2), h.f.ctx.GridWidth() / 2);
        g.SetColWidth(0, 5000);
        h.Select(1, 0, 1, 0);
        h.Trigger("mnuColOptions1");
        QCOMPARE(g.ColWidth(0), 5000);
    }

    // The fixed-column choice goes to both the grid and the settings. ShowGridMenu refreshes the
    // checks, so only Fixed3 of 0 to 5 is ticked, and the popup is hidden again afterwards.
    void fixedColumnsThreeChecksOnlyThree()
    {
        Harness h({{"A"}, {"B"}, {"C"}, {"D"}}, Rows({{"1", "2", "3", "4"}}));
        h.Trigger("mnuColOptionsFixed3");
        QCOMPARE(h.f.grid.FixedCols(), 3);
        QCOMPARE(h.f.settings.intColumnFixed(), 3);
        h.commands->ShowGridMenu();
        for (int i = 0; i <= 5; ++i)
            QCOMPARE(h.commands->Menu().Item(QStringLiteral("mnuColOptionsFixed%1").arg(i))->isChecked(), i == 3);
        h.commands->Menu().Menu()->hide();
    }

    // The answer is trimmed before use. Only the quoted aliases "Amount" and [Amount] are
    // rewritten; the bare lower-case amount column is left as it is. The heading, the column info
    // and the grid tag all follow.
    void renameChangesTheSqlAliases()
    {
        Harness h({{"Amount", DataKind::Number}}, Rows({{"1"}}));
        h.f.grid.SetTextMatrix(0, 0, QStringLiteral("Amount"));
        h.f.report.SetSqlQuery(QStringLiteral("SELECT a AS \"Amount\", b AS [Amount], amount FROM t"));
        h.f.prompter.Script(QStringLiteral("  Total  "));
        h.Select(1, 0, 1, 0);
        h.Trigger("mnuColOptions5");
        QCOMPARE(h.f.prompter.Prompts().back().title, QStringLiteral("Rename column:  [Amount]"));
        QCOMPARE(h.f.report.strSqlQuery(), QStringLiteral("SELECT a AS \"Total\", b AS [Total], amount FROM t"));
        QCOMPARE(h.f.grid.TextMatrix(0, 0), QStringLiteral("Total"));
        QCOMPARE(h.f.columns[0].strColumnName, QStringLiteral("Total"));
        QCOMPARE(h.f.grid.Tag(), QStringLiteral("Modified"));
        // An empty answer changes nothing.
        h.f.prompter.Script(QStringLiteral("   "));
        h.Trigger("mnuColOptions5");
        QCOMPARE(h.f.grid.TextMatrix(0, 0), QStringLiteral("Total"));
    }

    // The new grid column's name comes from the column count after adding, "Column 4" here. The
    // cancelled rename leaves that name. The new column is 1500 wide, gets the cursor, and has a
    // matching Number entry in columns.
    void addColumnIsNamedAfterTheColumnCount()
    {
        Harness h({{"A"}, {"B"}}, Rows({{"1", "2"}}));
        h.f.prompter.Script(std::nullopt); // rename cancelled
        h.Trigger("mnuColOptions0");
        const int col = h.f.grid.Cols() - 1;
        QCOMPARE(h.f.grid.TextMatrix(0, col), QStringLiteral("Column 4"));
        QCOMPARE(h.f.grid.ColWidth(col), 1500);
        QCOMPARE(h.f.grid.Col(), col);
        QCOMPARE(int(h.f.columns.size()), h.f.grid.Cols());
        QCOMPARE(h.f.columns.back().dataKind, DataKind::Number);
    }

    // Six grid rows follow row 0, with row 4 marked as a sub-total, so lngRecordCount starts at
    // the 5 data rows. Removing rows 3 to 5 takes two data rows and the sub-total, giving 5 - 2 =
    // 3 records and 4 grid rows.
    void removingRowsOverASubTotalCountsDataRowsOnly()
    {
        Harness h({{"A"}}, Rows({{"1"}, {"2"}, {"3"}, {"sub"}, {"5"}, {"6"}}));
        h.f.grid.SetRowData(4, vbFuncSubTotal);
        h.f.report.lngRecordCount = 5;
        // No keeps every row.
        h.f.prompter.Script(MessageResult::No);
        h.Select(2, 0, 2, 0);
        h.Trigger("mnuRowOptions1");
        QCOMPARE(h.LastPrompt(), QStringLiteral("Remove row 2?"));
        QCOMPARE(h.f.grid.Rows(), 7);
        h.f.prompter.Script(MessageResult::Yes);
        h.Select(3, 0, 5, 0);
        h.Trigger("mnuRowOptions1");
        QCOMPARE(h.LastPrompt(), QStringLiteral("Remove row(s) 3 to 5?"));
        QCOMPARE(h.f.prompter.Prompts().back().title, h.f.report.WindowCaption());
        QCOMPARE(h.f.report.lngRecordCount, 3L);
        QCOMPARE(h.f.grid.Rows(), 4);
        QCOMPARE(h.f.Column(0), (QStringList{"1", "2", "6"}));
        QCOMPARE(h.f.grid.Tag(), QStringLiteral("Modified"));
        // Insert (menu and key) adds a data row at the current row.
        h.Select(2, 0, 2, 0);
        QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        // HandleGridKey returns true for Insert. The empty row goes in at the current row and
        // counts as a record, so 3 becomes 4.
        QVERIFY(h.commands->HandleGridKey(insert));
        QCOMPARE(h.f.Column(0), (QStringList{"1", "", "2", "6"}));
        QCOMPARE(h.f.report.lngRecordCount, 4L);
    }

    // Removing every record drops the count to 0 and calls the window's clearResults hook exactly
    // once.
    void removingTheLastRecordsClearsTheResults()
    {
        Harness h({{"A"}}, Rows({{"1"}, {"2"}}));
        h.f.report.lngRecordCount = 2;
        h.f.prompter.Script(MessageResult::Yes);
        h.Select(1, 0, 2, 0);
        h.Trigger("mnuRowOptions1");
        QCOMPARE(h.f.report.lngRecordCount, 0L);
        QCOMPARE(h.cleared, 1);
    }

    // The column holds A, A, B, Sum, B. Row 2 repeats A and is hidden by painting its text in the
    // back colour. Row 5 repeats B but comes after the Sum row, so the comparison restarts and it
    // stays visible.
    void hierarchyViewRestartsAfterAFunctionRow()
    {
        Harness h({{"K"}}, Rows({{"A"}, {"A"}, {"B"}, {"6"}, {"B"}}));
        ResultsGrid& g = h.f.grid;
        g.SetRowData(4, vbFuncSum);
        h.Select(1, 0, 1, 0);
        h.Trigger("mnuColOptions8");
        QVERIFY(h.f.columns[0].blnHideDuplicates);
        const auto hidden = [&](int row) { return g.CellForeColorAt(row, 0) != 0; };
        QCOMPARE((std::vector<bool>{hidden(1), hidden(2), hidden(3), hidden(5)}),
                 (std::vector<bool>{false, true, false, false}));
        QCOMPARE(g.CellForeColorAt(2, 0), g.BackColor());
        QCOMPARE(g.RowData(4), int(vbFuncSum)); // the Sum row is left alone
        // Toggling again shows every value.
        h.Trigger("mnuColOptions8");
        QVERIFY(!hidden(2));
    }

    // Cells are joined by tabs and rows by CRLF, with no trailing line break. A selection drawn
    // upward from row 2 to row 1 still copies top-down.
    void copyOfATwoByTwoSelection()
    {
        Harness h({{"A"}, {"B"}, {"C"}}, Rows({{"a", "b", "x"}, {"c", "d", "y"}}));
        h.Select(1, 0, 2, 1);
        h.Click(ui::GridToolbar::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a\tb\r\nc\td"));
        h.Select(2, 2, 1, 2);
        h.Trigger("mnuCopy");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x\r\ny"));
    }

    // Upper case uses the full mapping, so "ß" becomes "SS". Clean trims and collapses runs of
    // spaces. A blank replace answer leaves the text unchanged.
    void caseCleanAndReplace_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sentence") << "mnuFontOptions6" << "hELLO wORLD" << "" << "Hello world";
        QTest::newRow("lower") << "mnuFontOptions7" << "MiXeD 1" << "" << "mixed 1";
        QTest::newRow("upper") << "mnuFontOptions8" << "straße" << "" << "STRASSE";
        QTest::newRow("clean") << "mnuFontOptions10" << "  a   b  " << "" << "a b";
        QTest::newRow("replace") << "mnuFontOptions11" << "a b c" << " _ " << "a_b_c";
        QTest::newRow("replace empty answer") << "mnuFontOptions11" << "a b c" << "  " << "a b c";
    }
    void caseCleanAndReplace()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        // Row 2 is marked as a Sum row, and column 1 holds the same text outside the selection as
        // a control.
        Harness h({{"T"}, {"U"}}, Rows({{text, text}, {"7", "x"}}));
        h.f.grid.SetRowData(2, vbFuncSum);
        if (item == u"mnuFontOptions11")
            h.f.prompter.Script(answer);
        h.Select(1, 0, 2, 0);
        h.Trigger(item.toLatin1().constData());
        QCOMPARE(h.f.grid.TextMatrix(1, 0), expected);
        QCOMPARE(h.f.grid.TextMatrix(1, 1), text); // outside the selection
        QCOMPARE(h.f.grid.Row(), 1);               // the selection is restored
        QCOMPARE(h.f.grid.RowSel(), 2);
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << "mnuNumFormatOptions0" << "" << "3";
        QTest::newRow("0.0") << "mnuNumFormatOptions1" << "" << "3.1";
        QTest::newRow("0.00") << "mnuNumFormatOptions2" << "" << "3.14";
        QTest::newRow("0.0000") << "mnuNumFormatOptions4" << "" << "3.1416";
        // The custom answer is used as the format itself: "00000.00" zero-pads 3.14159 to
        // 00003.14.
        QTest::newRow("custom") << "mnuNumFormatOptions7" << "00000.00" << "00003.14";
    }
    void numberFormats()
    {
        QFETCH(QString, item);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        // Row 2 puts the text "abc" in the Number column, and column T holds text, so the test
        // checks that formatting touches numeric values only.
        Harness h({{"N", DataKind::Number}, {"T"}}, Rows({{"3.14159", "word"}, {"abc", "x"}}));
        if (!answer.isEmpty())
            h.f.prompter.Script(answer);
        h.Select(1, 0, 2, 1);
        h.Trigger(item.toLatin1().constData());
        QCOMPARE(h.f.grid.TextMatrix(1, 0), expected);
        QCOMPARE(h.f.grid.TextMatrix(2, 0), QStringLiteral("abc")); // text cells stay
        QCOMPARE(h.f.grid.TextMatrix(1, 1), QStringLiteral("word"));
        QCOMPARE(h.f.grid.Tag(), QStringLiteral("Modified"));
        QVERIFY(!h.f.columns[0].strFormat.isEmpty());
    }

    // A selection over a function row formats that row's values: the sum 4 shows as "4.00". Column
    // 0 keeps its "General Number" format, and column 1's empty format is filled with "0.00".
    void numberFormatFromAFunctionRowKeepsColumnFormats()
    {
        Harness h({{"N", DataKind::Number, "General Number"}, {"M", DataKind::Number}},
                  Rows({{"1.5", "2.5"}, {"4", "5"}}));
        h.f.grid.SetRowData(2, vbFuncSum);
        h.Select(2, 0, 2, 1);
        h.Trigger("mnuNumFormatOptions2");
        QCOMPARE(h.f.columns[0].strFormat, QStringLiteral("General Number"));
        QCOMPARE(h.f.columns[1].strFormat, QStringLiteral("0.00")); // an empty format is filled
        QCOMPARE(h.f.grid.TextMatrix(2, 0), QStringLiteral("4.00"));
        // The custom item with Cancel changes nothing.
        h.f.prompter.Script(std::nullopt);
        h.Trigger("mnuNumFormatOptions7");
        // The cancelled custom prompt still lists tab-separated format examples. The cell keeps
        // "1.5".
        QVERIFY(h.f.prompter.Prompts().back().text.contains(QStringLiteral("\t#,##0.00\t...\t1,234.56\n")));
        QCOMPARE(h.f.grid.TextMatrix(1, 0), QStringLiteral("1.5"));
    }

    // The toolbar toggles cell-marker mode, presses its button and logs the change. Enter in that
    // mode strikes the current cell through, Escape leaves the mode and returns true, and font
    // reset removes the strike-through.
    void resetFontRemovesCellMarks()
    {
        Harness h({{"A"}}, Rows({{"x"}, {"y"}}));
        h.Click(ui::GridToolbar::CellMarker);
        QVERIFY(h.f.settings.blnCellMarkerMode);
        QVERIFY(h.commands->Toolbar().IsPressed(ui::GridToolbar::CellMarker));
        QCOMPARE(h.f.activity.activities.back(), QStringLiteral("Cell-marker mode is ON."));
        h.Select(1, 0, 1, 0);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        h.commands->HandleGridKey(enter);
        QVERIFY(h.f.grid.CellFontAt(1, 0).strikeThrough);
        QVERIFY(h.commands->HandleEscape());
        QVERIFY(!h.f.settings.blnCellMarkerMode);
        h.Trigger("mnuFontOptions0");
        QVERIFY(!h.f.grid.CellFontAt(1, 0).strikeThrough);
    }

    // With No, -1 changes nothing. With Yes, -1 scrambles the data cells but leaves the Sum row's
    // "9". A later -2 with Yes brings back "secret" and "x".
    void scramblingLeavesFunctionRowsAlone()
    {
        Harness h({{"A"}, {"B"}}, Rows({{"secret", "x"}, {"Sum", "9"}}));
        h.f.grid.SetRowData(2, vbFuncSum);
        h.Select(1, 0, 2, 2);
        h.f.prompter.Script(MessageResult::No);
        h.commands->Scramble(-1);
        QCOMPARE(h.f.grid.TextMatrix(1, 0), QStringLiteral("secret"));
        h.f.prompter.Script(MessageResult::Yes);
        h.Select(1, 0, 2, 2);
        h.commands->Scramble(-1);
        QCOMPARE(h.f.prompter.Prompts().back().title, QStringLiteral("Tabulor Data Cryptography"));
        QVERIFY(h.f.grid.TextMatrix(1, 0) != QStringLiteral("secret"));
        QCOMPARE(h.f.grid.TextMatrix(2, 1), QStringLiteral("9"));
        h.f.prompter.Script(MessageResult::Yes);
        h.Select(1, 0, 2, 2);
        h.commands->Scramble(-2);
        QCOMPARE(h.f.grid.TextMatrix(1, 0), QStringLiteral("secret"));
        QCOMPARE(h.f.grid.TextMatrix(1, 1), QStringLiteral("x"));
    }

    // The Amount column sorts as numbers, 1, 9, 10, 100, where a text order would put 9 last. The
    // totals map groups by column 0 and sums column 1, with -1 filling unused slots. That adds a
    // row under each region and one at the end, and the first sub-total holds 1 + 9 = 10.
    void sortAndSubTotalsFromTheMenus()
    {
        Harness h({{"Region"}, {"Amount", DataKind::Number, "General Number"}},
                  Rows({{"West", "10"}, {"East", "9"}, {"West", "100"}, {"East", "1"}}));
        h.f.report.lngRecordCount = 4;
        h.Select(1, 1, 1, 1);
        h.Click(ui::GridToolbar::SortAscending);
        QCOMPARE(h.f.Column(1), (QStringList{"1", "9", "10", "100"}));
        // Sub-totals ask the totals page (answered here) and put a row under every group.
        QVariantMap totals;
        totals.insert(GroupFunctions::kGroupingColumns, QVariantList{0, -1, -1, -1, -1});
        totals.insert(GroupFunctions::kValueColumns, QVariantList{1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
        h.f.prompter.Script(totals);
        h.Trigger("mnuFuncOptions6");
        QCOMPARE(h.f.RowKinds(), (std::vector<int>{0, 0, 3, 0, 0, 3, 4}));
        QCOMPARE(h.f.Column(1).at(2), QStringLiteral("10"));
        QCOMPARE(h.f.grid.Tag(), QStringLiteral("Modified"));
        // Next / previous function row, then clear them all.
        h.Select(1, 0, 1, 0);
        h.Click(ui::GridToolbar::NextFunction);
        // NextFunction moves from row 1 to the first sub-total, grid row 3; mnuFuncRowOptions3
        // then removes all function rows, leaving the four data rows.
        QCOMPARE(h.f.grid.Row(), 3);
        h.Trigger("mnuFuncRowOptions3");
        QCOMPARE(h.f.RowKinds(), (std::vector<int>(4, 0)));
    }

    // sqlite3 reads the sample database twice: once for each amount in rowid order, used as the
    // grid's rows, and once for count, sum, min and max to compare against. The selection also
    // covers a text column and a Sum row, and neither may change the figures.
    void selectionFiguresMatchSqlOnTheSampleDatabase()
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-readonly"), uitest::SampleDatabase(),
                      QStringLiteral("SELECT amount FROM order_lines ORDER BY rowid")});
        QVERIFY(sqlite.waitForFinished(20000));
        const QStringList amounts = QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(amounts.size() > 100);
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-readonly"), QStringLiteral("-separator"), QStringLiteral("|"),
                      uitest::SampleDatabase(),
                      QStringLiteral("SELECT count(amount), printf('%.6f', sum(amount)), min(amount), max(amount) "
                                     "FROM order_lines")});
        QVERIFY(sqlite.waitForFinished(20000));
        const QStringList sql = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().split(u'|');
        QCOMPARE(sql.size(), 4);

        std::vector<QStringList> rows;
        for (const QString& amount : amounts)
            rows.push_back({amount, QStringLiteral("text")});
        rows.push_back({QStringLiteral("999999"), QString()}); // a Sum row is skipped
        Harness h({{"Amount", DataKind::Number}, {"Note"}}, rows);
        h.f.grid.SetRowData(h.f.grid.Rows() - 1, vbFuncSum);
        h.Select(1, 0, h.f.grid.Rows() - 1, 1);
        const SelectionAggregates figures = SelectionAggregates::OfSelection(h.f.ctx);
        QCOMPARE(figures.count, sql[0].toLongLong());
        QVERIFY(std::fabs(figures.sum - sql[1].toDouble()) < 1e-6);
        QCOMPARE(figures.min, sql[2].toDouble());
        QCOMPARE(figures.max, sql[3].toDouble());
        // The status bar shows them once the selection settles.
        h.commands->UpdateAggregates();
        // QTRY_VERIFY polls because the label is filled only after the selection settles, not
        // inside UpdateAggregates.
        QTRY_VERIFY(h.commands->AggregatesLabel()->text().startsWith(QStringLiteral("Count: ") + sql[0]));
    }
};

TABULOR_QTEST_MAIN(TestGridCommands)
#include "test_gridcommands.moc"
