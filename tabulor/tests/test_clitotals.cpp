// tabulor-cli run with sorts and report functions, end to end on the sample database.
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <volibrary/celltextcodec.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tabulor::testing::TestEnvironment;

using tabulor::testing::CliResult;

// Returns the sample database's answer to sql as text; the split calls below rely on rows being
// joined with newlines.
QString Sqlite(const QString& sql)
{
    return tabulor::testing::AskSampleDatabase(sql);
}

class CliTotals : public ::testing::Test
{
protected:
    // Writes a fixed query over order_lines into the test's temporary folder. It then runs
    // tabulor-cli on it against the sample SQLite database, with the test's options appended.
    CliResult Run(const QStringList& options)
    {
        const QString report = dir.filePath("lines.sql");
        QFile file(report);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The columns are region 0, amount 1, quantity 2 and order_id 3, which are the indexes the
        // tests' options use.
        file.write("SELECT region, amount, quantity, order_id FROM order_lines ORDER BY order_id");
        file.close();
        return tabulor::testing::RunTabulorCli(
            QStringList{"run", report, "--connect",
                        "Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath()} +
            options);
    }
    QTemporaryDir dir;
};

// Drops commas before parsing, since totals may carry thousands separators; for example "1,234.50"
// reads as 1234.5. It assumes a dot as decimal point.
double Number(const QString& text)
{
    QString t = text;
    return t.remove(u',').toDouble();
}

TEST_F(CliTotals, RollUpByRegionMatchesTheDatabase)
{
    const CliResult r = Run({"--group", "0", "--values", "1", "--rollup"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.Lines();
    QStringList expected =
        Sqlite(
            "SELECT region || '|' || SUM(amount) FROM order_lines GROUP BY region ORDER BY region")
            .split(u'\n');
    // The grid orders regions in the user's collation ("Île-de-France" among the I's), not by
    // the bytes the database compares.
    const volibrary::CellTextCodec codec{QLocale()};
    // Re-orders the database's rows by the codec's collation of the region, which is the part
    // before '|'. Equal regions keep their order.
    std::stable_sort(expected.begin(), expected.end(), [&codec](const QString& a, const QString& b) {
        return codec.CompareText(a.section(u'|', 0, 0), b.section(u'|', 0, 0)) < 0;
    });
    // One header line plus one line per region.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines[0], "region\tamount"); // every other column is hidden
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QStringList got = lines[i + 1].split(u'\t');
        const QStringList want = expected[i].split(u'|');
        ASSERT_EQ(got.size(), 2) << lines[i + 1].toStdString();
        EXPECT_EQ(got[0], want[0]);
        EXPECT_DOUBLE_EQ(Number(got[1]), want[1].toDouble());
    }
}

TEST_F(CliTotals, SubTotalsPerGroupAndGrandTotalLast)
{
    const CliResult r = Run({"--group", "0", "--values", "1,2", "--subtotals"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.Lines();
    const int regions = Sqlite("SELECT COUNT(DISTINCT region) FROM order_lines").toInt();
    const int rows = Sqlite("SELECT COUNT(*) FROM order_lines").toInt();
    // Header, every data row, one sub-total per region, and the grand total. For example, 5
    // regions and 200 rows make 207 lines.
    ASSERT_EQ(lines.size(), 1 + rows + regions + 1);
    EXPECT_EQ(lines.filter(QStringLiteral("\tSub-Total")).size(), regions);
    const QStringList grand = lines.last().split(u'\t');
    // The four query columns plus the label column that holds "Grand-Total".
    ASSERT_EQ(grand.size(), 5);
    EXPECT_EQ(grand[4], "Grand-Total");
    EXPECT_DOUBLE_EQ(Number(grand[1]), Sqlite("SELECT SUM(amount) FROM order_lines").toDouble());
    EXPECT_DOUBLE_EQ(Number(grand[2]), Sqlite("SELECT SUM(quantity) FROM order_lines").toDouble());
    // Rows are sorted by the grouping column first: the first group is the first region.
    EXPECT_TRUE(lines[1].startsWith(Sqlite("SELECT MIN(region) FROM order_lines") + "\t"));
}

TEST_F(CliTotals, SortsThenSelectionFunction)
{
    // "0-" then "1-" sort by region and then by amount, both descending. So the first data row
    // holds the largest amount of the region that sorts last.
    const CliResult r = Run({"--sort", "0-", "--sort", "1-", "--values", "1", "--function", "max"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.Lines();
    const QStringList first = lines[1].split(u'\t');
    // The last region in the user's collation comes first.
    const volibrary::CellTextCodec codec{QLocale()};
    QString lastRegion;
    // The last region is found with the codec's collation rather than SQL MAX, because the grid
    // sorts by collation.
    for (const QString& region : Sqlite("SELECT DISTINCT region FROM order_lines").split(u'\n'))
        if (lastRegion.isEmpty() || codec.CompareText(region, lastRegion) > 0)
            lastRegion = region;
    EXPECT_EQ(first[0], lastRegion);
    EXPECT_DOUBLE_EQ(Number(first[1]),
                     Sqlite("SELECT MAX(amount) FROM order_lines WHERE region = '" + lastRegion + "'")
                         .toDouble());
    const QStringList last = lines.last().split(u'\t');
    EXPECT_EQ(last.last(), "Max");
    EXPECT_DOUBLE_EQ(Number(last[1]), Sqlite("SELECT MAX(amount) FROM order_lines").toDouble());
}

TEST_F(CliTotals, GroupCountAndBadOptions)
{
    const CliResult r = Run({"--group", "0", "--values", "3", "--group-function", "count"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Count lines are found by their label; field 3 holds the count of the order_id column.
    const QStringList counts = r.Lines().filter(QStringLiteral("\tCount"));
    const QStringList expected =
        Sqlite("SELECT COUNT(*) FROM order_lines GROUP BY region ORDER BY region").split(u'\n');
    ASSERT_EQ(counts.size(), expected.size());
    for (qsizetype i = 0; i < counts.size(); ++i)
        EXPECT_EQ(counts[i].split(u'\t').value(3), expected[i]);

    // Each of these must exit with status 2 and print an error. The cases are an unknown group
    // function, a sort column that is not a number, a non-numeric group list, and four sorts,
    // which the test expects to be refused.
    for (const QStringList& bad :
         {QStringList{"--group-function", "median"}, QStringList{"--sort", "x+"},
          QStringList{"--group", "a,b"},
          QStringList{"--sort", "0+", "--sort", "1+", "--sort", "2+", "--sort", "3+"}}) {
        const CliResult b = Run(bad);
        EXPECT_EQ(b.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(b.err.isEmpty());
    }
}

} // namespace
