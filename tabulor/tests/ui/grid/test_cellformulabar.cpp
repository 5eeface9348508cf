// The formula bar on a real grid: typing rules, references added from the grid, apply, paste,
// errors and closing, driven by objectName as a user would.
#include "core/grid/columninfo.h"
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "ui/grid/cellformulabar.h"

#include <support/scriptedprompter.h>
#include <volibrary/text/celltextcodec.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tabulor;
using tabulor::ui::CellFormulaBar;

// Each test builds its own Fixture, so no bar, grid or prompter state carries over from one test
// to the next.
class TestCellFormulaBar : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Grid row r+1 gets row r of the table, so data sits in rows 1 to 4 under a row 0. Column
        // 2 is empty except for "keep" in row 3, which makes it the formula target. Every column
        // is marked Number.
        Fixture()
        {
            grid.SetTextCodec(volibrary::CellTextCodec(QLocale::c()));
            grid.SetCols(3);
            grid.SetRows(5);
            const char* cells[4][3] = {{"2", "10", ""}, {"3", "20", ""}, {"4", "30", "keep"}, {"5", "40", ""}};
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c)
                    grid.SetTextMatrix(r + 1, c, QString::fromUtf8(cells[r][c]));
            columns.resize(3);
            for (auto& column : columns)
                column.dataKind = DataKind::Number;
            settings.blnGridLoaded = true;
            bar.show();
        }
        // Widgets are looked up by objectName at each call; a renamed child makes these return
        // nullptr, and the tests then dereference it.
        QLineEdit* Text() const { return bar.findChild<QLineEdit*>(QStringLiteral("txtCellFormula")); }
        QLineEdit* Cell() const { return bar.findChild<QLineEdit*>(QStringLiteral("txtCell")); }
        QToolButton* Button(int n) const
        {
            return bar.findChild<QToolButton*>(QStringLiteral("tbrCellFormulaButton%1").arg(n));
        }
        // References map to grid cells as RnCm = row n, column m-1, so Go(1, 2) selects the cell
        // the bar names "R1C3".
        void Go(int row, int col)
        {
            grid.SetRow(row);
            grid.SetCol(col);
        }

        // A C-locale codec keeps points as decimal separators, so texts such as "3.14" read the
        // same on every machine.
        ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        ColumnInfoList columns;
        c_typGridSettings settings;
        c_typReportDefinition report;
        volibrary::testing::ScriptedPrompter prompter;
        // Members initialise in declaration order, so ctx is built after the grid, columns,
        // settings, report and prompter it takes, and bar after ctx.
        GridToolsContext ctx{grid, columns, settings, report, &prompter};
        CellFormulaBar bar{ctx};
    };

private slots:
    void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // Trace: the first action on empty R1C3 opens the bar with "= ". Each further action on
    // another cell appends its reference, joined by " + ". Typing "*2" is spaced as " * 2".
    // Applying gives 2 + 3 * 2 = 8.
    void buildsAFormulaFromGridCellsAndApplies()
    {
        Fixture f;
        QSignalSpy titles(&f.bar, &CellFormulaBar::TitleLabelChanged);
        f.Go(1, 2);
        f.bar.CellFormulaAction();
        QVERIFY(f.bar.IsOpen());
        QCOMPARE(f.Cell()->text(), QStringLiteral("R1C3"));
        QCOMPARE(f.Text()->text(), QStringLiteral("= "));
        QVERIFY(f.bar.IsFormulaMode());

        f.Go(1, 0);
        f.bar.CellFormulaAction();
        QCOMPARE(f.Text()->text(), QStringLiteral("= R1C1"));
        QCOMPARE(f.grid.CellTextStyleAt(1, 0), 1); // referenced cells show raised
        f.Go(2, 0);
        f.bar.CellFormulaAction();
        QCOMPARE(f.Text()->text(), QStringLiteral("= R1C1 + R2C1"));
        QTest::keyClicks(f.Text(), QStringLiteral("*2"));
        QCOMPARE(f.Text()->text(), QStringLiteral("= R1C1 + R2C1 * 2"));
        QVERIFY(!titles.isEmpty());
        QCOMPARE(titles.last().at(0).toString(), QStringLiteral("Formula:"));

        // Return applies the formula. After that Apply is off, Paste is on, the raised marks on
        // referenced cells are cleared and the target turns bold.
        QTest::keyClick(f.Text(), Qt::Key_Return);
        QCOMPARE(f.grid.TextMatrix(1, 2), QStringLiteral("8"));
        QVERIFY(!f.bar.IsButtonEnabled(CellFormulaBar::Apply));
        QVERIFY(f.bar.IsButtonEnabled(CellFormulaBar::Paste));
        QCOMPARE(f.grid.CellTextStyleAt(1, 0), 0);
        QVERIFY(f.grid.CellFontAt(1, 2).bold);

        // Paste down the column: filled cells are left alone, and the last row's reference one
        // row further down leaves the grid.
        f.grid.SetRow(2);
        f.grid.SetCol(2);
        f.grid.SetRowSel(4);
        QTest::mouseClick(f.Button(CellFormulaBar::Paste), Qt::LeftButton);
        // References shift with the row: row 2 computes R2C1 + R3C1 * 2 = 3 + 4 * 2 = 11. Row 4
        // would need R5C1, but SetRows(5) gives rows 0 to 4 only.
        QCOMPARE(f.grid.TextMatrix(2, 2), QStringLiteral("11"));
        QCOMPARE(f.grid.TextMatrix(3, 2), QStringLiteral("keep"));
        QCOMPARE(f.grid.TextMatrix(4, 2), QStringLiteral("Error - invalid row ref."));
    }

    // Each row sets the editor to start, puts the cursor at its end, types keys and expects the
    // result. A backslash is turned into a spaced "/", and r/c are upper-cased only where a
    // reference may go.
    void typingRules_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("operator spaced") << "= 1" << "+" << "= 1 + ";
        QTest::newRow("second operator refused") << "= 1 +" << "-*" << "= 1 +";
        QTest::newRow("backslash divides") << "= 4" << "\\2" << "= 4 / 2";
        QTest::newRow("double point refused") << "= 1." << "." << "= 1.";
        QTest::newRow("double space refused") << "= 1 " << " " << "= 1 ";
        QTest::newRow("letters refused in formula mode") << "= 1 + " << "xyz" << "= 1 + ";
        QTest::newRow("R after operator, C after digit") << "= 1 + " << "r2c1" << "= 1 + R2C1";
        QTest::newRow("R refused after digit") << "= 1" << "r" << "= 1";
        QTest::newRow("equals starts formula mode") << "5" << "=" << "= 5";
        QTest::newRow("second equals refused") << "= 5" << "=" << "= 5";
        QTest::newRow("plain values take any text") << "" << "abc" << "abc";
    }

    void typingRules()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        Fixture f;
        f.Go(1, 2);
        f.bar.ShowFormulaBar(true);
        f.Text()->setText(start);
        // end(false) moves the cursor without selecting, so the typed keys append instead of
        // replacing the start text.
        f.Text()->end(false);
        QTest::keyClicks(f.Text(), keys);
        QCOMPARE(f.Text()->text(), expected);
    }

    // Division by zero stores the formula with its spaces removed rather than a number. It
    // disables Paste and raises exactly one prompt through the scripted prompter.
    void errorsAreShownAndDisablePaste()
    {
        Fixture f;
        f.Go(1, 2);
        f.bar.ShowFormulaBar(true);
        f.Text()->setText(QStringLiteral("= R1C1 / 0"));
        QTest::mouseClick(f.Button(CellFormulaBar::Apply), Qt::LeftButton);
        QCOMPARE(f.grid.TextMatrix(1, 2), QStringLiteral("=R1C1/0"));
        QVERIFY(!f.bar.IsButtonEnabled(CellFormulaBar::Paste));
        QCOMPARE(int(f.prompter.Prompts().size()), 1);
        QCOMPARE(f.prompter.Prompts()[0].title, QStringLiteral("Tabulor formula error..."));
    }

    // The cell gets a known back colour first, so the test can tell that opening the bar recolours
    // it and that closing puts that exact colour back. OpenChanged fires once on opening and once,
    // with false, on closing.
    void closingAnAbandonedEditRestoresTheCell()
    {
        Fixture f;
        f.grid.SetCellBackColorAt(2, 1, 0x80FFFF);
        f.Go(2, 1);
        QSignalSpy open(&f.bar, &CellFormulaBar::OpenChanged);
        f.bar.ShowFormulaBar(true);
        QCOMPARE(f.Text()->text(), QStringLiteral("20"));
        QVERIFY(f.grid.CellBackColorAt(2, 1) != 0x80FFFF); // marked as being edited
        QTest::mouseClick(f.Button(CellFormulaBar::Close), Qt::LeftButton);
        QVERIFY(!f.bar.IsOpen());
        QCOMPARE(f.grid.CellBackColorAt(2, 1), 0x80FFFFu);
        QCOMPARE(f.grid.TextMatrix(2, 1), QStringLiteral("20"));
        QCOMPARE(open.count(), 2);
        QCOMPARE(open.last().at(0).toBool(), false);
    }

    // The bar is opened on (3, 1) and the cursor then moves away. Clicking the cell box moves back
    // to (3, 1) and scrolls that row to the top.
    void clickingTheCellBoxReturnsToTheTarget()
    {
        Fixture f;
        f.Go(3, 1);
        f.bar.ShowFormulaBar(true);
        f.Go(1, 0);
        QTest::mouseClick(f.Cell(), Qt::LeftButton);
        QCOMPARE(f.grid.Row(), 3);
        QCOMPARE(f.grid.Col(), 1);
        QCOMPARE(f.grid.TopRow(), 3);
    }
};

QTEST_MAIN(TestCellFormulaBar)
#include "test_cellformulabar.moc"
