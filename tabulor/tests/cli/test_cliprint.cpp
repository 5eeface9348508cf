// tabulor-cli print: the sample report printed into a PDF and read back with pdftotext.
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tabulor::testing::CliResult;
using tabulor::testing::TestEnvironment;

// Starts a helper, waits up to two minutes and returns only its standard output; error text and
// exit code are ignored, so a failing tool yields empty or partial text.
QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// -layout keeps a row's cells on one line, and "-" sends the text to standard output.
QString PdfText(const QString& pdf) { return Run("pdftotext", {"-layout", pdf, "-"}); }

int PdfPages(const QString& pdf)
{
    // If pdfinfo prints no "Pages:" line, the empty capture converts to 0.
    return QRegularExpression("Pages:\\s+(\\d+)").match(Run("pdfinfo", {pdf})).captured(1).toInt();
}

bool Landscape(const QString& pdf)
{
    // Sizes are in points, e.g. "595.28 x 841.89" for A4 portrait; landscape means width above
    // height.
    const auto m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(Run("pdfinfo", {pdf}));
    return m.captured(1).toDouble() > m.captured(2).toDouble();
}

// Only spaces and tabs collapse; newlines stay, so footer matches can anchor on line ends.
QString Folded(QString text) { return text.replace(QRegularExpression("[ \\t]+"), " "); }

class CliPrint : public ::testing::Test
{
protected:
    CliResult Print(const QStringList& args)
    {
        return tabulor::testing::RunTabulorCli(QStringList{"print"} + args,
                                               TestEnvironment::SourceDir() + "/examples/reports");
    }
    QTemporaryDir dir;
};

TEST_F(CliPrint, SampleReportPrintsTitleRowsBandsAndCriteria)
{
    const QString pdf = dir.filePath("sales.pdf");
    const CliResult r = Print({"sales.tqf", "--pdf", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = Folded(PdfText(pdf));
    const int records = tabulor::testing::AskSampleDatabase(
        "SELECT COUNT(*) FROM order_lines WHERE quantity >= 1 AND amount >= 100").toInt();
    ASSERT_GT(records, 0);
    EXPECT_TRUE(text.contains("TABULOR: Sales orders by region"));
    EXPECT_TRUE(text.contains("Order Region Customer"));
    EXPECT_TRUE(text.contains("Report Criteria:"));
    EXPECT_TRUE(text.contains("[Amount at least 100]"));
    // The criteria wrap at the page's edge, so they are read with line ends folded too.
    const QString criteria = QString(text).replace(QRegularExpression("\\s+"), " ");
    EXPECT_TRUE(criteria.contains(QStringLiteral("[Records: %1]; [Functions: 0]").arg(records))) << records;
    // The sample grid is wider than a portrait page: each block of rows has its extensions.
    EXPECT_TRUE(text.contains("Page 1 (Extension 1)"));
    // Counts footers such as "Page 3" or "Page 1 (Extension 2)" that end a line; with one footer a
    // page, the count must equal pdfinfo's page count.
    const int footers = int(text.count(QRegularExpression("Page \\d+( \\(Extension \\d+\\))?\\s*\\n")));
    EXPECT_EQ(PdfPages(pdf), footers);
    EXPECT_FALSE(Landscape(pdf));
}

TEST_F(CliPrint, LandscapeAndSortOptionsApplyBeforePrinting)
{
    const QString portrait = dir.filePath("p.pdf");
    const QString landscape = dir.filePath("l.pdf");
    ASSERT_EQ(Print({"sales.tqf", "--pdf", portrait}).exitCode, 0);
    const CliResult r = Print({"sales.tqf", "--pdf", landscape, "--landscape", "--sort", "0-"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(Landscape(landscape));
    // Wider pages take more columns a band, so fewer pages.
    EXPECT_LT(PdfPages(landscape), PdfPages(portrait));
    const QString highest = tabulor::testing::AskSampleDatabase(
        "SELECT MAX(order_id) FROM order_lines WHERE quantity >= 1 AND amount >= 100").trimmed();
    const QString text = PdfText(landscape);
    // The first line opening with a number and a region is the first data row; the test expects
    // the highest order id there, so "0-" must sort the first column descending.
    const QRegularExpression firstRow("\\n\\s*(\\d+)\\s+(North|South|East|West)");
    EXPECT_EQ(firstRow.match(text).captured(1), highest) << text.left(800).toStdString();
}

TEST_F(CliPrint, MistakesEndWithoutAFile)
{
    // A missing --pdf, an unknown page size and an option print does not take all end with code 2;
    // an unwritable directory gives 1.
    EXPECT_EQ(Print({"sales.tqf"}).exitCode, 2);
    EXPECT_EQ(Print({"sales.tqf", "--pdf", dir.filePath("x.pdf"), "--page-size", "B7"}).exitCode, 2);
    EXPECT_EQ(Print({"sales.tqf", "--pdf", dir.filePath("x.pdf"), "--out", "y"}).exitCode, 2);
    const CliResult r = Print({"sales.tqf", "--pdf", dir.filePath("missing/x.pdf")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("missing/x.pdf")) << r.err.toStdString();
    // None of the rejected runs may leave a partial x.pdf behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}

} // namespace
