// The graph view in the main window, driven by objectName: Graph without graph columns opens
// the graph settings and pages from there, paging over 23 rows, chart types from the menu and
// the toolbar with the 3D switch and the pie, data labels and their location, copying, printing,
// the menu key and right click, the double-click actions, Refresh and View while graphed, the
// properties dialog's graph steps, and the grid coming back when Graph is pressed again.

#include "ui/uitestsupport.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/run/reportsession.h"
#include "ui/grid/cellformulabar.h"
#include "ui/properties/frmproperties.h"
#include "ui/window/frmreport.h"
#include "chart/graphchart.h"
#include "ui/graph/graphcommands.h"
#include "ui/graph/graphmenu.h"
#include "ui/graph/graphtoolbar.h"
#include "ui/graph/graphviewcontroller.h"
#include "ui/window/maintoolbar.h"
#include "ui/window/reportcommands.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"
#include "ui/window/statusbarpanels.h"

#include <volibrary/widgets/printdialogs.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QWindow>

#include <cmath>

using namespace tabulor;
using namespace tabulor::ui;
using tabulor::uitest::ModalAnswer;

namespace {

// 23 orders of the sample database: three graph pages of 10 rows. Its totals columns are set, so
// the properties dialog applies without asking for them.
QString WriteOrdersReport(const QTemporaryDir& dir)
{
    // The columns come out as Order 0, Region 1, Quantity 2 and Amount 3, which is why
    // ChooseColumns picks 1 as label and 3 as value. ORDER BY with LIMIT 23 makes the rows the
    // same on every run.
    return uitest::WriteReport(dir, QStringLiteral("orders.tqf"),
        QStringLiteral("[TABULOR-QUERY-FILE]\r\n[DATA-CONNECTION]\r\nDataSourceName=Driver=SQLite3;Database=")
            + uitest::SampleDatabase()
            + QStringLiteral("\r\n\r\n[REPORT-SETTINGS]\r\nReportTitle=Orders per region\r\n\r\n"
                             "[REPORT-CUMULATIVES]\r\nTotalGroupingColumns=1||||\r\nTotalValueColumns=3|||||||||\r\n\r\n"
                             "[SQL-QUERY]\r\n"
                             "SELECT order_id AS \"Order\", region AS \"Region\", quantity AS \"Quantity\", "
                             "amount AS \"Amount\" FROM order_lines ORDER BY order_id LIMIT 23\r\n\r\n"));
}

// Gives the index of the first entry whose text starts with the prefix, or -1 when none does.
// Callers use the index directly.
int ItemNamed(QListWidget* list, const QString& start)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(start))
            return i;
    return -1;
}

QString PdfText(const QString& pdf)
{
    QProcess p;
    // "-" sends the text to standard output; with the tool missing, the output and so the result
    // are empty.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    // simplified joins the lines with single blanks, so a title broken over lines still matches.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The number of pixels of a picture that differ from its top left corner's colour.
int DrawnPixels(const QImage& image)
{
    // RGB32 lets each scan line be read as QRgb words whatever the source format.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb background = rgb.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            drawn += line[x] != background;
    }
    return drawn;
}

} // namespace

class TestGraphView : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves the whole run; init rewrites the report file into it before
    // each test.
    QTemporaryDir m_dir;
    std::unique_ptr<frmReport> m_window;

    frmReport& W() { return *m_window; }
    ResultsGrid& Grid() { return W().Session().ResultsGridModel(); }
    c_typGridSettings& Settings() { return W().Session().Grid(); }
    GraphChart& Chart() { return W().GraphView().Chart(); }
    QToolButton* Main(int index) { return W().Toolbar()->Button(index); }
    // Graph toolbar buttons are found by "tbrGraphButton" plus their item number. A missing one is
    // logged and null is returned, which Pressed treats as not pressed.
    QToolButton* Button(int item)
    {
        auto* button = W().findChild<QToolButton*>(QStringLiteral("tbrGraphButton") + QString::number(item));
        if (!button)
            qWarning("no graph toolbar button %d", item);
        return button;
    }
    bool Pressed(int item) { return Button(item) && Button(item)->isChecked(); }
    QAction* Action(const QString& name)
    {
        auto* action = W().findChild<QAction*>(name);
        if (!action)
            qWarning("no menu entry %s", qPrintable(name));
        return action;
    }
    // Selects rows row through rowSel across every column; row becomes the current row the graph
    // pages from.
    void Select(int row, int rowSel)
    {
        Grid().SetRow(row);
        Grid().SetCol(0);
        Grid().SetRowSel(rowSel);
        Grid().SetColSel(Grid().Cols() - 1);
    }
    // Region as the label, Amount as the one value, without the dialog.
    void ChooseColumns()
    {
        Settings().ResetGraphColumns();
        Settings().intGraphLabelColumns[0] = 1;
        Settings().intGraphValueColumns[0] = 3;
        // With 10 per page the 23 rows fall into pages 1-10, 11-20 and 21-23.
        Settings().SetGraphItemsPerPage(10);
    }
    void ShowGraph()
    {
        Main(MainToolbar::Graph)->click();
        QVERIFY(W().GraphView().IsGraphShown());
    }
    // A page of first..last must be the grid's selection and be scrolled to the top. The chart
    // must hold last - first + 1 rows, and its first label must be the grid's region text,
    // trimmed.
    void CheckPage(int first, int last, bool back, bool next)
    {
        QCOMPARE(Grid().Row(), first);
        QCOMPARE(Grid().RowSel(), last);
        QCOMPARE(Grid().TopRow(), first);
        QCOMPARE(Chart().Data().RowCount(), last - first + 1);
        QCOMPARE(Chart().Data().rowLabels.first(), Grid().TextMatrix(first, 1).trimmed());
        QCOMPARE(Action(QStringLiteral("mnuGraphOptions0"))->isEnabled(), back);
        QCOMPARE(Action(QStringLiteral("mnuGraphOptions1"))->isEnabled(), next);
        // A paging button shows pressed exactly while its menu entry is off.
        QCOMPARE(Pressed(GraphToolbar::PageBack), !back);
        QCOMPARE(Pressed(GraphToolbar::NextPage), !next);
    }
    int ChartType() { return Chart().State().chartType; }

private slots:
    void initTestCase()
    {
        // The 3D types take their drawn 2D form here, as on a machine without OpenGL.
        qputenv("TABULOR_NO_OPENGL", "1");
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_window = std::make_unique<frmReport>();
        W().Load(WriteOrdersReport(m_dir));
        // The report is run only if loading did not already bring rows.
        if (W().Session().Report().lngRecordCount == 0)
            Main(MainToolbar::Refresh)->click();
        QCOMPARE(W().Session().Report().lngRecordCount, 23L);
        // 24 grid rows: the header row plus the 23 orders.
        QCOMPARE(Grid().Rows(), 24);
        QVERIFY(Main(MainToolbar::Graph)->isEnabled());
    }

    void cleanup()
    {
        // The PDF printer chooser set by the printing test is removed, so no later test prints to
        // a file.
        volibrary::PrintDialogs::SetPrinterChooser({});
        m_window.reset();
    }

    void graphWithoutColumnsOpensTheGraphSettingsThenPages()
    {
        Settings().ResetGraphColumns();
        int page = 0;
        ModalAnswer answer([&page](QWidget* modal) {
            auto* dialog = qobject_cast<frmProperties*>(modal);
            QVERIFY(dialog);
            // The page is read here, while the dialog is open, and compared after it has gone.
            page = dialog->CurrentPage();
            auto* labels = dialog->findChild<QListWidget*>(QStringLiteral("lstLabelCols"));
            auto* values = dialog->findChild<QListWidget*>(QStringLiteral("lstDataCols"));
            labels->item(ItemNamed(labels, QStringLiteral("Region")))->setCheckState(Qt::Checked);
            values->item(ItemNamed(values, QStringLiteral("Amount")))->setCheckState(Qt::Checked);
            dialog->findChild<QRadioButton*>(QStringLiteral("optDataSets1"))->setChecked(true);
            dialog->ApplyButton()->click();
        });
        ShowGraph();
        QVERIFY(answer.Seen());
        QCOMPARE(page, int(frmProperties::GraphPage));
        QCOMPARE(Settings().intGraphLabelColumns[0], 1);
        QCOMPARE(Settings().intGraphValueColumns[0], 3);

        // Applied while the chart shows: paged from the current row and drawn.
        QVERIFY(W().Results()->GridView()->isHidden());
        QCOMPARE(W().findChild<QWidget*>(QStringLiteral("chtGraph")), static_cast<QWidget*>(&Chart()));
        // First page: rows 1 to 10, with Back off and Next on.
        CheckPage(1, 10, false, true);
        QCOMPARE(Chart().Data().seriesNames, QStringList{QStringLiteral("Amount")});
        QCOMPARE(Chart().Data().Value(0, 0), Grid().TextMatrix(1, 3).toDouble());
        QCOMPARE(W().Activity(), GraphCommands::kMenuHint);

        Button(GraphToolbar::NextPage)->click();
        CheckPage(11, 20, true, true);
        Action(QStringLiteral("mnuGraphOptions1"))->trigger();
        // The menu's Next entry pages as the toolbar button does: rows 21 to 23, only three rows,
        // with Next now off.
        CheckPage(21, 23, true, false);
        // Next on the last page stays there.
        Button(GraphToolbar::NextPage)->click();
        CheckPage(21, 23, true, false);
        Button(GraphToolbar::PageBack)->click();
        CheckPage(11, 20, true, true);
        Action(QStringLiteral("mnuGraphOptions0"))->trigger();
        CheckPage(1, 10, false, true);
        // Back from row 5 reaches row 1.
        Select(5, 5);
        Button(GraphToolbar::PageBack)->click();
        CheckPage(1, 10, false, true);
    }

    void cancelledSettingsLeaveAnEmptyChart()
    {
        Settings().ResetGraphColumns();
        ModalAnswer answer([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        ShowGraph();
        QVERIFY(answer.Seen());
        // With the dialog cancelled no columns are chosen, so the value column stays -1 and the
        // chart is empty.
        QCOMPARE(Chart().Data().RowCount(), 0);
        QCOMPARE(Settings().intGraphValueColumns[0], -1);
    }

    void graphPagesFromTheCurrentRowOrDrawsTheSelection()
    {
        ChooseColumns();
        Select(5, 5);
        ShowGraph();
        // With one current row the page starts there and ends at 5 + 10 - 1 = 14. Back is on
        // because rows 1 to 4 lie before it.
        CheckPage(5, 14, true, true);
        Main(MainToolbar::Graph)->click();
        QVERIFY(!W().GraphView().IsGraphShown());

        // Several rows selected in the grid: exactly those are drawn, without paging.
        Select(3, 7);
        ShowGraph();
        // A multi-row selection is drawn as it is: rows 3 to 7 give 5 chart rows, the last
        // labelled by grid row 7.
        QCOMPARE(Grid().Row(), 3);
        QCOMPARE(Grid().RowSel(), 7);
        QCOMPARE(Chart().Data().RowCount(), 5);
        QCOMPARE(Chart().Data().rowLabels.at(4), Grid().TextMatrix(7, 1).trimmed());
        Main(MainToolbar::Graph)->click();

        // The current row on the last row starts over at row 1.
        Select(23, 23);
        ShowGraph();
        CheckPage(1, 10, false, true);
    }

    void aHiddenGraphColumnIsDroppedAndTheSettingsOpen()
    {
        ChooseColumns();
        // Width 0 hides the Amount column, the only value column.
        Grid().SetColWidth(3, 0);
        ModalAnswer answer([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        ShowGraph();
        QVERIFY(answer.Seen());
        // The hidden value column is cleared to -1 while label column 1 is kept, and the settings
        // dialog opens to choose again.
        QCOMPARE(Settings().intGraphValueColumns[0], -1);
        QCOMPARE(Settings().intGraphLabelColumns[0], 1);
    }

    void graphModeSwitchesTheWindowAndBack()
    {
        ChooseColumns();
        // Tools first shows the grid toolbar, so the test can see graph mode hide it and leaving
        // graph mode bring it back.
        Main(MainToolbar::Tools)->click();
        QVERIFY(W().findChild<QWidget*>(QStringLiteral("tbrGrid"))->isVisible());
        W().FormulaBar()->ShowFormulaBar(true);
        QVERIFY(W().FormulaBar()->IsOpen());
        Select(4, 4);
        ShowGraph();

        // Showing the graph closes the open formula bar.
        QVERIFY(!W().FormulaBar()->IsOpen());
        QVERIFY(W().WindowStatus().GraphShown());
        for (const int command : {MainToolbar::Open, MainToolbar::Save, MainToolbar::Export, MainToolbar::View,
                                  MainToolbar::Find})
            QVERIFY2(!Main(command)->isEnabled(), qPrintable(MainToolbar::Caption(command)));
        for (const int command : {MainToolbar::Graph, MainToolbar::Print, MainToolbar::Tools, MainToolbar::Refresh})
            QVERIFY2(Main(command)->isEnabled(), qPrintable(MainToolbar::Caption(command)));
        QVERIFY(Main(MainToolbar::Graph)->isChecked());
        QVERIFY(W().findChild<QWidget*>(QStringLiteral("tbrGraph"))->isVisible());
        QVERIFY(!W().findChild<QWidget*>(QStringLiteral("tbrGrid"))->isVisible());
        QCOMPARE(W().Results()->TitleLabel(), QStringLiteral("Tools:"));
        QVERIFY(Chart().isVisible());
        // Focus is only checked when the window is active, since an inactive window holds no focus
        // widget.
        QCOMPARE(QApplication::focusWidget() == &Chart() || !W().isActiveWindow(), true);

        // Tools while graphed swaps the graph toolbar for the title box.
        Main(MainToolbar::Tools)->click();
        QVERIFY(!W().findChild<QWidget*>(QStringLiteral("tbrGraph"))->isVisible());
        QVERIFY(W().Results()->TitleBox()->isVisible());
        QCOMPARE(W().Results()->TitleLabel(), QStringLiteral("Title:"));
        Main(MainToolbar::Tools)->click();
        QVERIFY(W().findChild<QWidget*>(QStringLiteral("tbrGraph"))->isVisible());

        // View does nothing while graphed, even when run directly.
        W().Commands().Execute(MainToolbar::View);
        QVERIFY(!W().Results()->Viewer()->isVisible());
        QVERIFY(!Main(MainToolbar::View)->isChecked());

        // A changed record count keeps the buttons the graph holds.
        W().Session().SetRecordCount(23);
        QCOMPARE(W().WindowStatus().RecordCount(), 23L);
        QVERIFY(!Main(MainToolbar::Save)->isEnabled());
        QVERIFY(!Main(MainToolbar::Export)->isEnabled());

        // Row 7 is made current before leaving graph mode, and the grid comes back scrolled with
        // row 7 at the top.
        Grid().SetRow(7);
        Main(MainToolbar::Graph)->click();
        QVERIFY(!W().GraphView().IsGraphShown());
        QVERIFY(!W().WindowStatus().GraphShown());
        QVERIFY(!Chart().isVisible());
        QVERIFY(W().Results()->GridView()->isVisible());
        QVERIFY(!Main(MainToolbar::Graph)->isChecked());
        for (const int command : {MainToolbar::Open, MainToolbar::Save, MainToolbar::Export, MainToolbar::View,
                                  MainToolbar::Find, MainToolbar::Graph})
            QVERIFY2(Main(command)->isEnabled(), qPrintable(MainToolbar::Caption(command)));
        QVERIFY(!W().findChild<QWidget*>(QStringLiteral("tbrGraph"))->isVisible());
        QVERIFY(W().findChild<QWidget*>(QStringLiteral("tbrGrid"))->isVisible());
        QCOMPARE(W().Results()->TitleLabel(), QStringLiteral("Tools:"));
        QCOMPARE(Grid().TopRow(), 7);
        QVERIFY(W().Status()->ActivityText().startsWith(QStringLiteral("Records: 23")));
    }

    void refreshRedrawsTheChartWithoutRunningTheQuery()
    {
        ChooseColumns();
        ShowGraph();
        // The edit is in grid row 2, column 3 (Amount).
        Grid().SetTextMatrix(2, 3, QStringLiteral("12345"));
        Main(MainToolbar::Refresh)->click();
        // The grid keeps the edited cell (no query ran) and the chart shows it.
        QCOMPARE(Grid().TextMatrix(2, 3), QStringLiteral("12345"));
        // Chart row 1 is grid row 2, as the first page starts at grid row 1; series 0 is Amount.
        QCOMPARE(Chart().Data().Value(1, 0), 12345.0);
        QCOMPARE(W().Session().Report().lngRecordCount, 23L);
    }

    void chartTypesFromTheMenuAndTheToolbar()
    {
        ChooseColumns();
        ShowGraph();
        // At the start: 2D bars, checked in the menu and pressed on the toolbar; the
        // combination charts are listed but off.
        QCOMPARE(ChartType(), 1);
        for (const int code : GraphMenu::TypeCodes) {
            QAction* type = Action(QStringLiteral("mnuGraphTypes") + QString::number(code));
            QCOMPARE(type->text(), GraphMenu::TypeCaption(code));
            QCOMPARE(type->isChecked(), code == 1);
            // Codes 8 and 9, the combination charts, are listed but disabled.
            QCOMPARE(type->isEnabled(), code != 8 && code != 9);
        }
        QVERIFY(Pressed(GraphToolbar::Bar));

        struct Step
        {
            int button;
            int type;
            int pressedTypeButton;
            bool threeD;
        };
        // Each type button chooses its 2D type; 3D switches between the two forms of a pair and
        // leaves the pie alone.
        const Step steps[] = {
            {GraphToolbar::Line, 3, GraphToolbar::Line, false},
            {GraphToolbar::Switch3D, 2, GraphToolbar::Line, true},
            {GraphToolbar::Switch3D, 3, GraphToolbar::Line, false},
            {GraphToolbar::Area, 5, GraphToolbar::Area, false},
            {GraphToolbar::Switch3D, 4, GraphToolbar::Area, true},
            {GraphToolbar::Step, 7, GraphToolbar::Step, false},
            {GraphToolbar::Switch3D, 6, GraphToolbar::Step, true},
            {GraphToolbar::Bar, 1, GraphToolbar::Bar, false},
            {GraphToolbar::Switch3D, 0, GraphToolbar::Bar, true},
            {GraphToolbar::Pie, 14, GraphToolbar::Pie, false},
            {GraphToolbar::Switch3D, 14, GraphToolbar::Pie, false},
        };
        // For each step, the chart type, the checked menu entry, the one pressed type button and
        // both 3D buttons must agree.
        for (const Step& step : steps) {
            Button(step.button)->click();
            const QString where = QStringLiteral("button %1 -> type %2").arg(step.button).arg(step.type);
            QVERIFY2(ChartType() == step.type, qPrintable(where));
            QVERIFY2(Action(QStringLiteral("mnuGraphTypes") + QString::number(step.type))->isChecked(), qPrintable(where));
            // The type buttons are taken as the items from Bar to Pie, of which only the step's
            // own may be pressed.
            for (int item = GraphToolbar::Bar; item <= GraphToolbar::Pie; ++item)
                QVERIFY2(Pressed(item) == (item == step.pressedTypeButton), qPrintable(where));
            QVERIFY2(Pressed(GraphToolbar::Switch3D) == step.threeD, qPrintable(where));
            QVERIFY2(Pressed(GraphToolbar::Mark3D) == step.threeD, qPrintable(where));
            // Drawn flat here, so the rotation hint would promise what the chart cannot do.
            QVERIFY2(W().Activity() == GraphCommands::kMenuHint, qPrintable(where));
            // Never an empty chart: the 3D types are drawn in their 2D form here.
            QVERIFY2(!Chart().Drawing3D(), qPrintable(where));
            // Over 1000 differing pixels in a 400 by 300 picture shows the chart really drew
            // something.
            QVERIFY2(DrawnPixels(Chart().Image(QSize(400, 300))) > 1000, qPrintable(where));
        }

        // From the menu: the entry checked alone, the chart drawn in that type.
        Action(QStringLiteral("mnuGraphTypes2"))->trigger();
        QCOMPARE(ChartType(), 2);
        QVERIFY(Action(QStringLiteral("mnuGraphTypes2"))->isChecked());
        // Choosing a type from the menu unchecks the previous one, here the pie from the last
        // step.
        QVERIFY(!Action(QStringLiteral("mnuGraphTypes14"))->isChecked());
        QCOMPARE(W().Activity(), GraphCommands::kMenuHint);
        // Type 2 is the 3D form of the line pair, so the 3D mark shows pressed.
        QVERIFY(Pressed(GraphToolbar::Mark3D));
        // The type survives paging; a fill replaces rows and values only.
        Button(GraphToolbar::NextPage)->click();
        QCOMPARE(ChartType(), 2);
    }

    // Run on its own on the test run's X display (see CMakeLists.txt): where OpenGL works the
    // 3D types really turn, and only then does the status bar say how.
    void rotationHintOnlyWhereTheChartTurns()
    {
        // TABULOR_NO_OPENGL is cleared only for the probe and set again at once, so a skip leaves
        // the flag as the other tests need it.
        qunsetenv("TABULOR_NO_OPENGL");
        const bool available = GraphChart::OpenGLAvailable();
        qputenv("TABULOR_NO_OPENGL", "1");
        if (!available)
            QSKIP("No OpenGL context on this platform: the drawn form is tested above");
        qunsetenv("TABULOR_NO_OPENGL");
        ChooseColumns();
        ShowGraph();
        Button(GraphToolbar::Switch3D)->click();
        // Switching 3D on from 2D bars (type 1) gives type 0, its 3D form.
        QCOMPARE(ChartType(), 0);
        QVERIFY(Chart().Drawing3D());
        QCOMPARE(W().Activity(), GraphCommands::kRotateHint);
        Button(GraphToolbar::Switch3D)->click();
        QCOMPARE(ChartType(), 1);
        QCOMPARE(W().Activity(), GraphCommands::kMenuHint);
        // The flag is put back for the tests that follow.
        qputenv("TABULOR_NO_OPENGL", "1");
    }

    void dataLabelsAndTheirLocation()
    {
        ChooseColumns();
        ShowGraph();
        QAction* location = Action(QStringLiteral("mnuGraphDataLabels4"));
        // At the start no labels are shown, so the location entry is disabled.
        QVERIFY(Action(QStringLiteral("mnuGraphDataLabels0"))->isChecked());
        QVERIFY(!location->isEnabled());
        QVERIFY(Action(QStringLiteral("mnuGraphDataLabelLocation0"))->isChecked());
        QCOMPARE(Chart().State().dataLabelKind, 0);

        // A picture without labels, to compare against once labels are on.
        const QImage plain = Chart().Image(QSize(600, 400));
        Action(QStringLiteral("mnuGraphDataLabels1"))->trigger();
        QCOMPARE(Action(QStringLiteral("mnuGraphDataLabels1"))->text(), QStringLiteral("Display data %"));
        // The labels are drawn, not only stored.
        QVERIFY(Chart().Image(QSize(600, 400)) != plain);
        // Entry 1, "Display data %", sets kind 2, while entry 2 below sets kind 1: entry numbers
        // and kinds differ.
        QCOMPARE(Chart().State().dataLabelKind, 2);
        QVERIFY(!Chart().State().labelsOutside);
        QVERIFY(location->isEnabled());
        QVERIFY(!Action(QStringLiteral("mnuGraphDataLabels0"))->isChecked());

        Action(QStringLiteral("mnuGraphDataLabelLocation1"))->trigger();
        QCOMPARE(Chart().State().dataLabelKind, 2);
        QVERIFY(Chart().State().labelsOutside);
        QVERIFY(Action(QStringLiteral("mnuGraphDataLabelLocation1"))->isChecked());
        QVERIFY(!Action(QStringLiteral("mnuGraphDataLabelLocation0"))->isChecked());
        // The labels stay through paging.
        Button(GraphToolbar::NextPage)->click();
        QCOMPARE(Chart().State().dataLabelKind, 2);
        QVERIFY(Chart().State().labelsOutside);

        Action(QStringLiteral("mnuGraphDataLabels2"))->trigger();
        QCOMPARE(Chart().State().dataLabelKind, 1);
        Action(QStringLiteral("mnuGraphDataLabels0"))->trigger();
        QCOMPARE(Chart().State().dataLabelKind, 0);
        // Back to no labels, the location entry is disabled again.
        QVERIFY(!location->isEnabled());

        // Button 13 pops the "Data labels" menu just below the graph toolbar.
        Main(MainToolbar::Tools)->click();
        QWidget* toolbar = W().findChild<QWidget*>(QStringLiteral("tbrGraph"));
        QVERIFY(toolbar->isVisible());
        Button(GraphToolbar::DataLabels)->click();
        QMenu* labels = W().findChild<QMenu*>(QStringLiteral("mnuGraphOptions5"));
        QTRY_VERIFY(labels->isVisible());
        // The menu's top sits at the toolbar's bottom edge, both in screen coordinates.
        QCOMPARE(labels->pos().y(), toolbar->mapToGlobal(QPoint(0, toolbar->height())).y());
        labels->close();
    }

    void copyPutsTheChartPictureOnTheClipboard()
    {
        ChooseColumns();
        ShowGraph();
        QClipboard* clipboard = QApplication::clipboard();
        // Reads the clipboard picture and then empties the clipboard, so each way of copying below
        // must put a picture there afresh.
        const auto copied = [clipboard] {
            const QImage image = clipboard->image();
            clipboard->clear();
            return image;
        };
        // Text is placed first, so an earlier picture cannot make the first check pass.
        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(&Chart(), Qt::Key_C, Qt::ControlModifier);
        QImage image = copied();
        QVERIFY(!image.isNull());
        // The picture has the chart's size on screen.
        QCOMPARE(image.size(), Chart().size());
        QVERIFY(DrawnPixels(image) > 1000);

        // Ctrl+Insert, the toolbar's Copy button and the menu's entry 7 copy as Ctrl+C does.
        QTest::keyClick(&Chart(), Qt::Key_Insert, Qt::ControlModifier);
        QVERIFY(!copied().isNull());
        Button(GraphToolbar::Copy)->click();
        QVERIFY(!copied().isNull());
        Action(QStringLiteral("mnuGraphOptions7"))->trigger();
        QVERIFY(!copied().isNull());
    }

    void windowKeysReachAnEmbeddedChartWindow()
    {
        // The 3D chart is a window of its own inside the chart widget; the window's keys work
        // while it has the keyboard as they do for the 2D chart.
        ChooseColumns();
        ShowGraph();
        auto* inner = new QWindow;
        // The container takes ownership of the window, so deleting the container at the end frees
        // both.
        QWidget* container = QWidget::createWindowContainer(inner, &Chart());
        container->setGeometry(0, 0, 200, 150);
        container->show();
        QVERIFY(QTest::qWaitForWindowExposed(inner));
        auto* menu = W().findChild<QMenu*>(QStringLiteral("mnuGraph"));
        // Keys go to the inner window, not the widget, as they would while that window has the
        // keyboard.
        QTest::keyClick(inner, Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        QApplication::clipboard()->clear();
        QTest::keyClick(inner, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!QApplication::clipboard()->image().isNull());
        delete container;
    }

    void menuKeyRightClickAndDoubleClick()
    {
        ChooseColumns();
        ShowGraph();
        auto* menu = W().findChild<QMenu*>(QStringLiteral("mnuGraph"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Graph Options"));
        // The entry is hidden first, to show that opening the menu shows it again.
        Action(QStringLiteral("mnuGraphOptions5"))->setVisible(false);
        QTest::keyClick(&Chart(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(Action(QStringLiteral("mnuGraphOptions5"))->isVisible());
        // Only the graph menu opens, not the grid's.
        QVERIFY(!W().findChild<QMenu*>(QStringLiteral("mnuGridOptions"))->isVisible());
        menu->close();

        // A context menu event with the mouse as reason, at (30, 30), is delivered as a right
        // click would be.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(30, 30), Chart().mapToGlobal(QPoint(30, 30)));
        QApplication::sendEvent(&Chart(), &rightClick);
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        Button(GraphToolbar::GraphMenuItem)->click();
        QTRY_VERIFY(menu->isVisible());
        menu->close();

        // Double-click action 2 pages on; any other action opens the graph settings.
        Settings().intGraphDoubleClickAction = 2;
        emit Chart().doubleClicked();
        QCOMPARE(Grid().Row(), 11);
        Settings().intGraphDoubleClickAction = 7;
        int page = 0;
        ModalAnswer answer([&page](QWidget* modal) {
            page = qobject_cast<frmProperties*>(modal)->CurrentPage();
            static_cast<QDialog*>(modal)->reject();
        });
        emit Chart().doubleClicked();
        QVERIFY(answer.Seen());
        QCOMPARE(page, int(frmProperties::GraphPage));
    }

    void propertiesAppliedWhileGraphedReachTheChart()
    {
        ChooseColumns();
        ShowGraph();
        Button(GraphToolbar::Line)->click();
        // A toolbar out of step with the chart type is put right by Apply.
        W().GraphView().Commands().Toolbar().SetPressed(GraphToolbar::Line, false);
        W().GraphView().Commands().Toolbar().SetPressed(GraphToolbar::Pie, true);
        // Row 6 is made current, so the new page size shows in where the page ends.
        Select(6, 6);
        ModalAnswer answer([](QWidget* modal) {
            auto* dialog = qobject_cast<frmProperties*>(modal);
            QVERIFY(dialog);
            dialog->findChild<QRadioButton*>(QStringLiteral("optDataSets0"))->setChecked(true);
            auto* values = dialog->findChild<QListWidget*>(QStringLiteral("lstDataCols"));
            // Quantity is added to Amount, so the chart holds two series.
            values->item(ItemNamed(values, QStringLiteral("Quantity")))->setCheckState(Qt::Checked);
            dialog->findChild<QCheckBox*>(QStringLiteral("chkGraphOptions0"))->setChecked(false); // legend
            dialog->findChild<QCheckBox*>(QStringLiteral("chkGraphOptions1"))->setChecked(true);  // markers
            dialog->findChild<QCheckBox*>(QStringLiteral("chkGraphOptions2"))->setChecked(true);  // stacking
            dialog->findChild<QCheckBox*>(QStringLiteral("chkGraphOptions4"))->setChecked(true);  // pivot
            dialog->findChild<QCheckBox*>(QStringLiteral("chkGraphOptions3"))->setChecked(false); // fixed scale
            dialog->findChild<QLineEdit*>(QStringLiteral("txtMaxScaleY"))->setText(QStringLiteral("5000"));
            dialog->ApplyButton()->click();
        });
        Button(GraphToolbar::Properties)->click();
        QVERIFY(answer.Seen());
        // After Apply the page size is 5, so the page from row 6 ends at 6 + 5 - 1 = 10.
        QCOMPARE(Settings().intGraphItemsPerPage(), 5);
        CheckPage(6, 10, true, true);
        QCOMPARE(Chart().Data().SeriesCount(), 2);
        // Apply presses Line again, matching the chart type, and releases Pie.
        QVERIFY(Pressed(GraphToolbar::Line));
        QVERIFY(!Pressed(GraphToolbar::Pie));
        const GraphOptions& options = Chart().State().options;
        QVERIFY(!options.blnShowLegend);
        QVERIFY(options.blnValueMarkers);
        QVERIFY(options.blnStacking);
        QVERIFY(options.blnPivot);
        QVERIFY(!options.blnAutoScaleY);
        QCOMPARE(options.dblMaxScaleY, 5000.0);
        // The type chosen before, 3 for the 2D line, survives Apply.
        QCOMPARE(ChartType(), 3);
    }

    void printingPutsTheChartOnALandscapePage()
    {
        ChooseColumns();
        ShowGraph();
        const QString pdf = m_dir.filePath(QStringLiteral("graph.pdf"));
        // An old file is removed first, so the exists check below refers to this print.
        QFile::remove(pdf);
        // The chooser replaces the print dialog: it sends output to a PDF in the test directory
        // and returns true to go on.
        volibrary::PrintDialogs::SetPrinterChooser([&pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        const QString status = W().Activity();
        Main(MainToolbar::Print)->click();
        QVERIFY(QFile::exists(pdf));
        // Printing leaves the status text as it found it.
        QCOMPARE(W().Activity(), status);
        // The report title is on the page as text.
        QVERIFY(PdfText(pdf).contains(QStringLiteral("Orders per region")));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(60000);
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo reports the page count, and the chart must fit on exactly one page.
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(infoText));
        // Landscape: wider than high.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(infoText);
        QVERIFY(size.hasMatch());
        // Width is the first number of "Page size" and height the second.
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
        // The chart is on the page as a picture.
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        images.waitForFinished(60000);
        const QStringList lines =
            QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // pdfimages -list prints a header line and a rule before one line per image, so three
        // lines mean at least one picture.
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('\n'))));
    }
};

TABULOR_QTEST_MAIN(TestGraphView)

#include "test_graphview.moc"
