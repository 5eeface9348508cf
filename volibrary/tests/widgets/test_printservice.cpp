// The print service drawn into real PDF files and read back with pdftotext, as a user reads the
// page: headings, footers, hidden columns, cut list texts, page counts and the error window.
#include "frmerror.h"
#include <volibrary/print/gridprintlayout.h>
#include <volibrary/widgets/errorwindow.h>

#include <volibrary/system/errorreporter.h>
#include <volibrary/widgets/printdialogs.h>
#include <volibrary/print/printservice.h>

#include "support/scriptedprompter.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace volibrary;

namespace {

// A grid held in plain vectors: row 0 the headings, every cell in the grid's font, black on white.
class TableGrid : public PrintGridSource
{
public:
    // Indexed as cells[row][col]; the constructor sizes every row to the column count, so a test
    // may overwrite whole rows or single cells but must keep that shape.
    std::vector<std::vector<QString>> cells;
    std::vector<int> widths;
    std::vector<int> heights;

    // Every row starts 240 twips high and every body cell empty; row 0 gets the headings Head0,
    // Head1 and so on, which tests look for in the printed text.
    TableGrid(int rows, const std::vector<int>& colWidths) : widths(colWidths)
    {
        cells.assign(std::size_t(rows), std::vector<QString>(colWidths.size()));
        heights.assign(std::size_t(rows), 240);
        for (std::size_t c = 0; c < colWidths.size(); ++c)
            cells[0][c] = QStringLiteral("Head%1").arg(c);
    }

    int Rows() const override { return int(cells.size()); }
    int Cols() const override { return int(widths.size()); }
    int ColWidth(int col) const override { return widths[std::size_t(col)]; }
    int RowHeight(int row) const override { return heights[std::size_t(row)]; }
    QString Text(int row, int col) const override { return cells[std::size_t(row)][std::size_t(col)]; }
    // Every cell gets the same alignment value and every heading 0, so the layout tests never
    // depend on alignment.
    int CellAlignment(int, int) const override { return 9; }
    int HeadingAlignment(int) const override { return 0; }
    PrintFont CellFont(int, int) const override { return Font(); }
    std::uint32_t CellForeColor(int, int) const override { return 0; }
    std::uint32_t CellBackColor(int, int) const override { return 0xFFFFFF; }
    PrintFont Font() const override { return {QStringLiteral("DejaVu Sans"), 8.25}; }
};

class PrintService_ : public ::testing::Test
{
protected:
    // Runs once per suite: builds a QApplication only if none exists yet, so other suites in the
    // same process can share one.
    static void SetUpTestSuite()
    {
        if (!qApp) {
            // The platform is picked when QApplication is constructed, so the variable must be set
            // first; offscreen lets the widgets and printing run without a display.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // argc and argv are static because QApplication keeps references to them for as long
            // as it lives.
            static int argc = 1;
            static char name[] = "test_printservice";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
        volibrary::ErrorWindow::Install();
    }

    // Each test gets its own fixture and so its own temporary directory, which is why several
    // tests can reuse names like "wide.pdf".
    QString Pdf(const QString& name) const { return m_dir.filePath(name); }

    // Returns the program's standard output, or an empty string if it does not finish within 60
    // seconds. Empty output makes Pages() give 0 and text checks fail instead of hanging.
    static QString Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The text of a PDF (or of one page of it) laid out as on paper.
    static QString Text(const QString& pdf, int page = 0)
    {
        // -layout keeps a row's cells side by side on one line; -f and -l with the same number
        // limit the output to that page, and "-" sends the text to standard output.
        QStringList args{QStringLiteral("-layout")};
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        return Run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
    }
    static QString Info(const QString& pdf, const QString& key)
    {
        // pdfinfo prints one "Key:   value" line per field; MultilineOption lets ^ and $ match at
        // each line. A missing key or a failed run gives an empty string, so Pages() then returns
        // 0.
        const QRegularExpression re(QStringLiteral("^%1:\\s+(.*)$").arg(key), QRegularExpression::MultilineOption);
        return re.match(Run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
    }
    static int Pages(const QString& pdf) { return Info(pdf, QStringLiteral("Pages")).toInt(); }
    // Whether the first page is wider than high ("842 x 595 pts (A4)").
    static bool Landscape(const QString& pdf)
    {
        // "842 x 595 pts (A4)" splits into "842", "x", "595", …; the first and third parts are
        // compared. Output with fewer than three parts counts as portrait.
        const QStringList size = Info(pdf, QStringLiteral("Page size")).split(u' ');
        return size.size() >= 3 && size[0].toDouble() > size[2].toDouble();
    }
    // Footers read back with their spacing folded, as pdftotext may spread or squeeze it.
    static QString Folded(const QString& text) { return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

    QTemporaryDir m_dir;
};

TEST_F(PrintService_, GridPageCarriesTitleDateUserHeadingsCellsAndTheCriteriaBlock)
{
    TableGrid grid(4, {1200, 1500, 1000});
    grid.cells[1] = {QStringLiteral("Smith"), QStringLiteral("North"), QStringLiteral("12.50")};
    grid.cells[2] = {QStringLiteral("Jones"), QStringLiteral("South\r\nEast"), QStringLiteral("7")};
    grid.cells[3] = {QStringLiteral("Brown"), QStringLiteral("West"), QStringLiteral("1,024.00")};
    // The title carries two spaces and the criteria a CR LF. Folded text turns the spaces into
    // one, and the check at the end of this test covers the line break.
    GridPrintRequest request{QStringLiteral("TABULOR:  Sales"), QStringLiteral("alice"), vbPortrait, true,
                             QStringLiteral("[Customer Smith];  [Open only = Yes];\r\n[Records: 3]; [Functions: 0]")};
    const PrintResult result = PrintService::PrintGridToPdf(grid, request, Pdf("a.pdf"));
    ASSERT_EQ(result.outcome, PrintOutcome::Printed) << result.error.toStdString();
    EXPECT_EQ(result.pages, 1);
    EXPECT_EQ(Pages(Pdf("a.pdf")), 1);
    const QString text = Text(Pdf("a.pdf"));
    // Matching against Folded text means "South East" passes only if nothing but whitespace is
    // printed between the two halves of the cell's CR LF text.
    for (const char* expected : {"TABULOR: Sales", "Date:", "User:", "alice", "Head0", "Head1", "Head2",
                                 "Smith", "South East", "1,024.00", "Report Criteria:",
                                 "[Customer Smith]; [Open only = Yes];", "[Records: 3]; [Functions: 0]", "Page 1"})
        EXPECT_TRUE(Folded(text).contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // The criteria come after the last row, each of their lines on its own line.
    EXPECT_LT(text.indexOf(QStringLiteral("Brown")), text.indexOf(QStringLiteral("Report Criteria:")));
    // Passes only if the CR LF in the criteria starts a new printed line, so "[Records" never
    // follows "Open only = Yes];" on the same line.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("Open only = Yes\\];[^\\n]*\\[Records"))));
}

TEST_F(PrintService_, GridOneAndAHalfPagesWideIsPrintedInBandsWithExtensionFooters)
{
    // Portrait A4 with 10 mm margins is about 10,700 twips wide: six 2,600-twip columns need two bands.
    TableGrid grid(3, {2600, 2600, 2600, 2600, 2600, 2600});
    for (int c = 0; c < 6; ++c) {
        grid.cells[1][std::size_t(c)] = QStringLiteral("r1c%1").arg(c);
        grid.cells[2][std::size_t(c)] = QStringLiteral("r2c%1").arg(c);
    }
    // No prompter: the orientation question is answered No and the page stays portrait.
    const PrintResult result = PrintService::PrintGridToPdf(grid, {QStringLiteral("Wide"), {}, vbPortrait, true, {}},
                                                            Pdf("wide.pdf"));
    ASSERT_EQ(result.outcome, PrintOutcome::Printed);
    // ASSERT, not EXPECT, so the per-page reads below never ask pdftotext for a page that does not
    // exist.
    ASSERT_EQ(Pages(Pdf("wide.pdf")), 2);
    EXPECT_FALSE(Landscape(Pdf("wide.pdf")));
    const QString first = Folded(Text(Pdf("wide.pdf"), 1));
    const QString second = Folded(Text(Pdf("wide.pdf"), 2));
    EXPECT_TRUE(first.contains(QLatin1String("Page 1"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QLatin1String("Extension")));
    // A band to the right of a page is numbered after that page: band 2 of row block 1 prints
    // "Page 1 (Extension 1)".
    EXPECT_TRUE(second.contains(QLatin1String("Page 1 (Extension 1)"))) << second.toStdString();
    // Each band carries its own columns' headings and cells, and both bands every row.
    EXPECT_TRUE(first.contains(QLatin1String("Head0")) && first.contains(QLatin1String("r2c0")));
    // Column 5 must not be on the first band, and column 0 must not be on the second: every column
    // is printed once across the bands.
    EXPECT_FALSE(first.contains(QLatin1String("r1c5")));
    EXPECT_TRUE(second.contains(QLatin1String("Head5")) && second.contains(QLatin1String("r1c5")) &&
                second.contains(QLatin1String("r2c5")));
    EXPECT_FALSE(second.contains(QLatin1String("r1c0")));
}

TEST_F(PrintService_, OrientationQuestionDecidesLandscapePortraitOrNothing)
{
    // 3 × 4,000 = 12,000 twips, wider than the 10,700 of portrait, so a portrait request triggers
    // the question.
    TableGrid grid(2, {4000, 4000, 4000});
    struct Case { MessageResult answer; PrintOutcome outcome; int pages; bool landscape; };
    const Case cases[] = {
        {MessageResult::Yes, PrintOutcome::Printed, 1, true},
        {MessageResult::No, PrintOutcome::Printed, 2, false},
        {MessageResult::Cancel, PrintOutcome::Cancelled, 0, false},
    };
    for (const Case& c : cases) {
        volibrary::testing::ScriptedPrompter prompter;
        prompter.Script(c.answer);
        // The file name comes from the answer's enum value, so each case writes its own file.
        const QString pdf = Pdf(QStringLiteral("o%1.pdf").arg(int(c.answer)));
        PrintControl control;
        control.prompter = &prompter;
        const PrintResult result = PrintService::PrintGridToPdf(grid, {QStringLiteral("T"), {}, vbPortrait, true, {}}, pdf, control);
        EXPECT_EQ(result.outcome, c.outcome);
        // Exactly one question per print, whatever the answer.
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(prompter.Prompts()[0].title, QStringLiteral("Adjust printer width"));
        EXPECT_TRUE(prompter.Prompts()[0].text.startsWith(QStringLiteral(
            "The contents of this report is wider than the printer width (PORTRAIT mode).\nSelect an option button below:\n")));
        EXPECT_TRUE(prompter.Prompts()[0].text.contains(QStringLiteral("\tSet print orientation to LANDSCAPE?")));
        // Cancel must leave no file behind; the page checks are skipped because pdfinfo on a
        // missing file would only report 0 pages.
        if (c.outcome == PrintOutcome::Cancelled) {
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        EXPECT_EQ(Pages(pdf), c.pages);
        EXPECT_EQ(Landscape(pdf), c.landscape);
    }
    // Asked for landscape already, or narrow enough: no question.
    volibrary::testing::ScriptedPrompter quiet;
    PrintControl control;
    control.prompter = &quiet;
    PrintService::PrintGridToPdf(grid, {QStringLiteral("T"), {}, vbLandscape, true, {}}, Pdf("l.pdf"), control);
    // A single 1,000-twip column fits portrait, so no question is asked.
    PrintService::PrintGridToPdf(TableGrid(2, {1000}), {QStringLiteral("T"), {}, vbPortrait, true, {}}, Pdf("n.pdf"), control);
    EXPECT_TRUE(quiet.Prompts().empty());
}

TEST_F(PrintService_, HiddenColumnsAndRowsArePrintedNowhereAndTakeNoRoom)
{
    // Column 1 (50 twips) and column 3 (0 twips) are meant to print as hidden; column 6, the last,
    // proves the visible columns still fit on one page.
    TableGrid grid(4, {2000, 50, 2000, 0, 2000, 2000, 2000});
    grid.cells[0][1] = QStringLiteral("SecretHeading");
    grid.cells[0][3] = QStringLiteral("ZeroHeading");
    for (int r = 1; r < 4; ++r) {
        grid.cells[std::size_t(r)][1] = QStringLiteral("secretcell");
        grid.cells[std::size_t(r)][3] = QStringLiteral("zerocell");
        grid.cells[std::size_t(r)][6] = QStringLiteral("lastcell%1").arg(r);
    }
    // A 50-twip row is treated as hidden too; its "hiddenrow" label must not appear.
    grid.heights[2] = 50;
    grid.cells[2][0] = QStringLiteral("hiddenrow");
    // Five visible 2,000-twip columns fit a portrait page (520 + 5 x 2,000 + 4 x 50 = 10,720)
    // only because the hidden ones take no room.
    const PrintResult result = PrintService::PrintGridToPdf(grid, {QStringLiteral("T"), {}, vbPortrait, true, {}}, Pdf("h.pdf"));
    ASSERT_EQ(result.outcome, PrintOutcome::Printed);
    const QString text = Text(Pdf("h.pdf"));
    EXPECT_EQ(Pages(Pdf("h.pdf")), 1) << text.toStdString();
    for (const char* absent : {"SecretHeading", "secretcell", "ZeroHeading", "zerocell", "hiddenrow"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(text.contains(QLatin1String("lastcell1")) && text.contains(QLatin1String("lastcell3")));
}

TEST_F(PrintService_, PageCountFollowsTheRowCount)
{
    // 300-twip rows: about 40 fit the block limit of an A4 portrait page, so 120 rows make 3
    // pages and 121 rows 4; every row is printed once.
    for (const auto& [rows, pages] : std::vector<std::pair<int, int>>{{1, 1}, {120, 3}, {121, 4}}) {
        // One extra row because row 0 holds the headings.
        TableGrid grid(rows + 1, {1500, 1500});
        for (int r = 1; r <= rows; ++r) {
            grid.heights[std::size_t(r)] = 300;
            // The zero padding gives every label four digits, so the pattern below matches each
            // printed label exactly once, and a repeated or dropped row changes the count.
            grid.cells[std::size_t(r)][0] = QStringLiteral("row%1").arg(r, 4, 10, QLatin1Char('0'));
        }
        const QString pdf = Pdf(QStringLiteral("rows%1.pdf").arg(rows));
        const PrintResult result = PrintService::PrintGridToPdf(grid, {QStringLiteral("T"), {}, vbPortrait, true, {}}, pdf);
        ASSERT_EQ(result.outcome, PrintOutcome::Printed);
        EXPECT_EQ(result.pages, pages) << rows;
        EXPECT_EQ(Pages(pdf), pages) << rows;
        const QString text = Text(pdf);
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("row\\d{4}"))), rows);
        // The last page's footer carries its own number, e.g. "Page 3" for 120 rows.
        EXPECT_TRUE(Folded(Text(pdf, pages)).contains(QStringLiteral("Page %1").arg(pages)));
    }
}

TEST_F(PrintService_, ColumnWiderThanThePageAndRowTallerThanThePageArePrintedAlone)
{
    TableGrid grid(4, {1000, 30000, 1000});
    grid.heights[2] = 40000;
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid.cells[std::size_t(r)][std::size_t(c)] = QStringLiteral("c%1%2").arg(r).arg(c);
    // 30,000 twips cannot fit in 10,700, so column 1 gets a band of its own between those of
    // columns 0 and 2, giving 3 bands.
    const auto bands = GridPrintLayout::Bands(grid, 10700);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1].first, 1);
    EXPECT_EQ(bands[1].last, 1);
    // The 40,000-twip row 2 is taller than the 15,700 limit. A block starting at row 1 therefore
    // ends at row 1, and one starting at row 2 holds only row 2.
    EXPECT_EQ(GridPrintLayout::BlockEnd(grid, 1, 300, 15700), 1);
    EXPECT_EQ(GridPrintLayout::BlockEnd(grid, 2, 300, 15700), 2);

    const PrintResult result = PrintService::PrintGridToPdf(grid, {QStringLiteral("T"), {}, vbPortrait, true, {}}, Pdf("big.pdf"));
    ASSERT_EQ(result.outcome, PrintOutcome::Printed);
    // Three row blocks of three bands each.
    EXPECT_EQ(Pages(Pdf("big.pdf")), 9);
    // Pages run block by block, so page 9 is block 3, band 3. Page 5 is block 2, band 2: the tall
    // row in the wide column, where "c21" sits.
    EXPECT_TRUE(Folded(Text(Pdf("big.pdf"), 9)).contains(QLatin1String("Page 3 (Extension 2)")));
    EXPECT_TRUE(Text(Pdf("big.pdf"), 5).contains(QLatin1String("c21")));
}

TEST_F(PrintService_, CancellingBetweenPagesLeavesNoFile)
{
    // 400 rows of 240 twips need several pages, so cancelling can happen between pages.
    TableGrid grid(400, {1500});
    PrintControl control;
    int asked = 0;
    // The callback gets the number of pages printed so far; returning false stops the job. It
    // returns true after page 1 and false after page 2, so it is called twice and the partial PDF
    // is removed.
    control.pagePrinted = [&asked](int pages) {
        ++asked;
        return pages < 2;
    };
    const PrintResult result = PrintService::PrintGridToPdf(grid, {QStringLiteral("T"), {}, vbPortrait, true, {}}, Pdf("c.pdf"), control);
    EXPECT_EQ(result.outcome, PrintOutcome::Cancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(QFile::exists(Pdf("c.pdf")));
}

TEST_F(PrintService_, UnwritableFileFailsWithAReason)
{
    // An empty request and a path under folders that do not exist; the error text must name the
    // path.
    const PrintResult result = PrintService::PrintGridToPdf(TableGrid(2, {1000}), {}, m_dir.filePath("no/such/folder/x.pdf"));
    EXPECT_EQ(result.outcome, PrintOutcome::Failed);
    EXPECT_TRUE(result.error.contains(QLatin1String("no/such/folder/x.pdf")));
}

TEST_F(PrintService_, ListViewCutsLongTextsAndTurnsToLandscapeWhenTooWide)
{
    QTreeWidget list;
    list.setColumnCount(2);
    list.setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    // List column widths are in pixels, not twips.
    list.setColumnWidth(0, 100);
    list.setColumnWidth(1, 200);
    auto* item = new QTreeWidgetItem(&list);
    item->setText(0, QStringLiteral("Message"));
    item->setText(1, QStringLiteral("Alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima"));
    (new QTreeWidgetItem(&list))->setText(0, QStringLiteral("Short"));
    TreeWidgetListSource source(list);
    EXPECT_EQ(source.RowCount(), 2);

    const PrintResult narrow = PrintService::PrintListToPdf(source, QStringLiteral("List"), QStringLiteral("bob"), Pdf("list.pdf"));
    ASSERT_EQ(narrow.outcome, PrintOutcome::Printed);
    const QString text = Text(Pdf("list.pdf"));
    // The long value must begin "Alpha bravo", be cut somewhere in its lowercase words and end
    // with "..."; the cut-off end, "lima", must not appear.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Message\\s+Alpha bravo[a-z ]*\\.\\.\\.")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("lima")));
    EXPECT_TRUE(Folded(text).contains(QLatin1String("Page 1 (end of report)")));
    EXPECT_TRUE(text.contains(QLatin1String("Item")) && text.contains(QLatin1String("bob")));
    EXPECT_FALSE(Landscape(Pdf("list.pdf")));

    // With no question to answer, the list print chooses landscape itself once the columns pass
    // the portrait width.
    list.setColumnWidth(1, 1000);   // far past a portrait page
    const PrintResult wide = PrintService::PrintListToPdf(TreeWidgetListSource(list), QStringLiteral("List"), {}, Pdf("wide.pdf"));
    ASSERT_EQ(wide.outcome, PrintOutcome::Printed);
    EXPECT_TRUE(Landscape(Pdf("wide.pdf")));
}

TEST_F(PrintService_, LongListAndLongTextGoOnOverPages)
{
    QTreeWidget list;
    list.setColumnCount(1);
    for (int i = 0; i < 150; ++i)
        (new QTreeWidgetItem(&list))->setText(0, QStringLiteral("line%1").arg(i, 3, 10, QLatin1Char('0')));
    ASSERT_EQ(PrintService::PrintListToPdf(TreeWidgetListSource(list), QStringLiteral("L"), {}, Pdf("ll.pdf")).outcome,
              PrintOutcome::Printed);
    const int pages = Pages(Pdf("ll.pdf"));
    EXPECT_GE(pages, 2);
    // Earlier list pages write "Page: 1" with a colon; only the last one reads "Page N (end of
    // report)".
    EXPECT_TRUE(Folded(Text(Pdf("ll.pdf"), 1)).contains(QLatin1String("Page: 1")));
    EXPECT_TRUE(Folded(Text(Pdf("ll.pdf"), pages)).contains(QStringLiteral("Page %1 (end of report)").arg(pages)));
    // 150 matches means each item is printed once, with none lost or repeated at page breaks.
    EXPECT_EQ(Text(Pdf("ll.pdf")).count(QRegularExpression(QStringLiteral("line\\d{3}"))), 150);

    QString body;
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("Paragraph %1 with some words to wrap.\r\n").arg(i);
    ASSERT_EQ(PrintService::PrintTextToPdf(body, 10, QStringLiteral("Notes"), QStringLiteral("carol"), Pdf("t.pdf")).outcome,
              PrintOutcome::Printed);
    EXPECT_GE(Pages(Pdf("t.pdf")), 2);
    const QString text = Text(Pdf("t.pdf"));
    EXPECT_TRUE(text.contains(QLatin1String("Notes")) && text.contains(QLatin1String("carol")));
    // Both the first and the last paragraph must survive the page breaks.
    EXPECT_TRUE(text.contains(QLatin1String("Paragraph 0 with")) && text.contains(QLatin1String("Paragraph 199 with")));
}

TEST_F(PrintService_, ErrorWindowPrintProducesAPageWithItsRows)
{
    const QString pdf = Pdf("error.pdf");
    // The chooser replaces the printer dialog: it points the printer at the temporary PDF and
    // returns true, as if the user had accepted.
    PrintDialogs::SetPrinterChooser([pdf](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    PrintDialogs::InstallErrorWindowPrinting();
    // The real preview shows the page; its Print button sends the job to the chosen printer.
    int previewPages = 0;
    // Both timers belong to qApp and check every 5 ms for a modal window. Each stops and deletes
    // itself after acting once, so it never clicks in a later window.
    auto* previewPoll = new QTimer(qApp);
    previewPoll->setInterval(5);
    QObject::connect(previewPoll, &QTimer::timeout, previewPoll, [previewPoll, &previewPages] {
        QWidget* modal = QApplication::activeModalWidget();
        // Every other modal window, including the error window, is ignored until the preview named
        // frmPrintPreview is shown.
        if (!modal || !modal->isVisible() || modal->objectName() != QLatin1String("frmPrintPreview"))
            return;
        previewPoll->stop();
        previewPoll->deleteLater();
        // The page count is read before printing, so it reflects what the preview showed.
        if (auto* preview = modal->findChild<QPrintPreviewWidget*>())
            previewPages = preview->pageCount();
        if (auto* print = modal->findChild<QPushButton*>(QStringLiteral("cmdPrint")))
            print->click();
    });
    previewPoll->start();
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // Print is clicked before OK, so the job runs while the error window is still open; OK
        // then closes it.
        if (auto* print = modal->findChild<QPushButton*>(QStringLiteral("cmdPrint")))
            print->click();
        if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("cmdOK")))
            ok->click();
    });
    poll->start();
    // Shows the modal error window; the two timers above answer it, and the test carries on once
    // it has closed.
    ErrorReporter::DisplayAppError({53, QStringLiteral("File not found"), QStringLiteral("Tabulor (1.0.0)"),
                                    QStringLiteral("Tabulor.modMain.QueryFileLoad")});
    // Both handlers are reset to empty so later tests in the same process do not print into this
    // test's file.
    frmError::SetPrintHandler({});
    PrintDialogs::SetPrinterChooser({});
    EXPECT_EQ(previewPages, 1);

    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(Pages(pdf), 1);
    const QString text = Text(pdf);
    for (const char* expected : {"Tabulor (1.0.0)", "Raised by program", "Procedure name",
                                 "Tabulor.modMain.QueryFileLoad", "Error number", "53", "Error message",
                                 "File not found", "Item", "Value"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
