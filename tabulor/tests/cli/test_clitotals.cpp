// tabulor-cli run with sorts and report functions, end to end on the sample database.
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <volibrary/text/celltextcodec.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tabulor::testing::TestEnvironment;

using tabulor::testing::CliResult;

QString Sqlite(const QString& sql)
{
    return tabulor::testing::AskSampleDatabase(sql);
}

// Each test gets its own temporary directory, so the SQL file that Run writes is created fresh for
// every test and removed with the fixture.
class CliTotals : public ::testing::Test
{
protected:
    // Writes the SQL to lines.sql and runs "tabulor-cli run" on it against the sample SQLite
    // database, with the caller's options after --connect. The default query gives four data
    // columns: 0 region, 1 amount, 2 quantity, 3 order_id. The column numbers in every option list
    // refer to these.
    CliResult Run(const QStringList& options,
                  const QByteArray& sql =
                      "SELECT region, amount, quantity, order_id FROM order_lines ORDER BY order_id")
    {
        const QString report = dir.filePath("lines.sql");
        QFile file(report);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. If the open fails, the run still goes ahead on a missing or empty file.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Later calls in the same test overwrite this file, so each run sees only its own SQL.
        file.write(sql);
        file.close();
        return tabulor::testing::RunTabulorCli(
            QStringList{"run", report, "--connect",
                        "Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath()} +
            options);
    }
    QTemporaryDir dir;
};

// Drops thousands separators before parsing, so "1,234.5" gives 1234.5 and printed grid values can
// be compared with plain database numbers.
double Number(const QString& text)
{
    QString t = text;
    return t.remove(u',').toDouble();
}

TEST_F(CliTotals, RollUpByRegionMatchesTheDatabase)
{
    // --rollup collapses each region to one row, so only the header and one line per region are
    // expected.
    const CliResult r = Run({"--group", "0", "--values", "1", "--rollup"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.Lines();
    // Each expected line is "region|sum". The split on '|' below only works while region names
    // contain no '|'.
    QStringList expected =
        Sqlite(
            "SELECT region || '|' || SUM(amount) FROM order_lines GROUP BY region ORDER BY region")
            .split(u'\n');
    // The grid orders regions in the user's collation ("Île-de-France" among the I's), not by
    // the bytes the database compares.
    const volibrary::CellTextCodec codec{QLocale()};
    // stable_sort keeps the database order for any regions the codec compares as equal.
    std::stable_sort(expected.begin(), expected.end(), [&codec](const QString& a, const QString& b) {
        return codec.CompareText(a.section(u'|', 0, 0), b.section(u'|', 0, 0)) < 0;
    });
    // One header line plus one line per region, with no grand-total line after them.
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
    // Header, every data row, one Sub-Total per region, then one Grand-Total. For example, 3
    // regions and 20 rows give 1+20+3+1 = 25 lines.
    ASSERT_EQ(lines.size(), 1 + rows + regions + 1);
    EXPECT_EQ(lines.filter(QStringLiteral("\tSub-Total")).size(), regions);
    const QStringList grand = lines.last().split(u'\t');
    // Four data columns plus the label column at index 4, which names the summary row.
    ASSERT_EQ(grand.size(), 5);
    EXPECT_EQ(grand[4], "Grand-Total");
    EXPECT_DOUBLE_EQ(Number(grand[1]), Sqlite("SELECT SUM(amount) FROM order_lines").toDouble());
    EXPECT_DOUBLE_EQ(Number(grand[2]), Sqlite("SELECT SUM(quantity) FROM order_lines").toDouble());
    // Rows are sorted by the grouping column first: the first group is the first region.
    EXPECT_TRUE(lines[1].startsWith(Sqlite("SELECT MIN(region) FROM order_lines") + "\t"));
}

TEST_F(CliTotals, SortsThenSelectionFunction)
{
    // "0-" then "1-" sort descending by region, then by amount within a region. --function max
    // appends a Max row over column 1.
    const CliResult r = Run({"--sort", "0-", "--sort", "1-", "--values", "1", "--function", "max"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.Lines();
    const QStringList first = lines[1].split(u'\t');
    // The last region in the user's collation comes first.
    const volibrary::CellTextCodec codec{QLocale()};
    // An empty lastRegion means no region has been seen yet. The loop keeps the greatest region in
    // the codec's collation, which a descending sort on column 0 puts first.
    QString lastRegion;
    for (const QString& region : Sqlite("SELECT DISTINCT region FROM order_lines").split(u'\n'))
        if (lastRegion.isEmpty() || codec.CompareText(region, lastRegion) > 0)
            lastRegion = region;
    EXPECT_EQ(first[0], lastRegion);
    // Amount is sorted descending inside that region, so the first row's amount is the region's
    // maximum.
    EXPECT_DOUBLE_EQ(Number(first[1]),
                     Sqlite("SELECT MAX(amount) FROM order_lines WHERE region = '" + lastRegion + "'")
                         .toDouble());
    const QStringList last = lines.last().split(u'\t');
    // The label is in the last field, and last[1] holds the maximum over all amounts.
    EXPECT_EQ(last.last(), "Max");
    EXPECT_DOUBLE_EQ(Number(last[1]), Sqlite("SELECT MAX(amount) FROM order_lines").toDouble());
}

TEST_F(CliTotals, GroupCountAndBadOptions)
{
    // Counts column 3 (order_id) per region. The count lands in field 3 of each Count row.
    const CliResult r = Run({"--group", "0", "--values", "3", "--group-function", "count"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList counts = r.Lines().filter(QStringLiteral("\tCount"));
    const QStringList expected =
        Sqlite("SELECT COUNT(*) FROM order_lines GROUP BY region ORDER BY region").split(u'\n');
    ASSERT_EQ(counts.size(), expected.size());
    for (qsizetype i = 0; i < counts.size(); ++i)
        EXPECT_EQ(counts[i].split(u'\t').value(3), expected[i]);

    // Each option set must be refused with exit code 2 and text on stderr: an unknown group
    // function, a non-numeric sort column, non-numeric grouping columns, and four --sort keys even
    // though columns 0 to 3 all exist.
    for (const QStringList& bad :
         {QStringList{"--group-function", "median"}, QStringList{"--sort", "x+"},
          QStringList{"--group", "a,b"},
          QStringList{"--sort", "0+", "--sort", "1+", "--sort", "2+", "--sort", "3+"}}) {
        const CliResult b = Run(bad);
        EXPECT_EQ(b.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(b.err.isEmpty());
    }
}

// Columns are counted from 0 over the data columns of the result (here 0 to 3): anything else,
// and a function without the columns it needs, is a usage error that changes nothing.
TEST_F(CliTotals, BadColumnsAndMissingColumnsExitTwo)
{
    // Each case pairs options with a fragment that stderr must contain, so the full message may
    // carry more text.
    const struct
    {
        QStringList options;
        const char* message;
    } cases[] = {
        {{"--sort", "9+"}, "--sort: column 9 does not exist; the result has columns 0 to 3"},
        {{"--sort", "0+", "--sort", "4-"}, "--sort: column 4 does not exist"},
        {{"--group", "99", "--values", "1", "--rollup"}, "--group: column 99 does not exist"},
        {{"--group", "0", "--values", "4,3", "--subtotals"}, "--values: column 4 does not exist"},
        {{"--group", "0", "--values", "7", "--function", "sum"}, "--values: column 7 does not exist"},
        {{"--values", "1", "--subtotals"}, "--subtotals needs grouping columns"},
        {{"--values", "1", "--rollup"}, "--rollup needs grouping columns"},
        {{"--group", "0", "--group-function", "count"}, "--group-function needs value columns"},
        {{"--function", "sum"}, "--function needs value columns"},
    };
    for (const auto& c : cases) {
        const CliResult r = Run(c.options);
        EXPECT_EQ(r.exitCode, 2) << c.options.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // A usage error must print no grid at all.
        EXPECT_TRUE(r.out.isEmpty()) << c.options.join(' ').toStdString();
    }
    // Runs help on its own, without a report or a connection.
    const CliResult help = tabulor::testing::RunTabulorCli({"help"});
    EXPECT_TRUE(help.out.contains("column numbers count from 0")) << help.out.toStdString();
}

// Several group functions stack in the order given, as when chosen one after the other in the
// window: the newer rows sit directly below each group's data, above the older ones.
TEST_F(CliTotals, GroupFunctionsStackInTheOrderGiven)
{
    const CliResult r =
        Run({"--group", "0", "--values", "1", "--subtotals", "--group-function", "average"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.Lines();
    const QStringList regions =
        Sqlite("SELECT region FROM order_lines GROUP BY region ORDER BY region").split(u'\n');
    const QStringList averages =
        Sqlite("SELECT AVG(amount) FROM order_lines GROUP BY region ORDER BY region").split(u'\n');
    // Collects the non-empty labels from field 4 of every line after the header, in output order.
    const QStringList labels = [&] {
        QStringList found;
        for (const QString& line : lines.mid(1)) {
            const QString label = line.section(u'\t', 4, 4);
            if (!label.isEmpty())
                found.append(label);
        }
        return found;
    }();
    // For each region, the Average row added by the later --group-function comes first, then the
    // Sub-Total. A single Grand-Total closes the output.
    QStringList expected;
    for (qsizetype i = 0; i < regions.size(); ++i)
        expected << "Average" << "Sub-Total";
    expected << "Grand-Total";
    EXPECT_EQ(labels, expected);
    // Groups follow the user's collation, not the database's byte order: each average is
    // matched to the region of the data row above it.
    QHash<QString, double> averageOf;
    // Keyed by region name, because the grid's group order can differ from the database's ORDER
    // BY.
    for (qsizetype i = 0; i < regions.size(); ++i)
        averageOf.insert(regions[i], averages[i].toDouble());
    qsizetype averageRows = 0;
    // Starts at 2, since an Average row needs at least the header and one data row above it. The
    // line directly above is that group's last data row, and its field 0 names the region.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].section(u'\t', 4, 4) != QLatin1String("Average"))
            continue;
        ++averageRows;
        const QString region = lines[i - 1].section(u'\t', 0, 0);
        ASSERT_TRUE(averageOf.contains(region)) << region.toStdString();
        // The 0.006 tolerance absorbs rounding in the printed average, while the database's AVG is
        // compared unrounded.
        EXPECT_NEAR(Number(lines[i].section(u'\t', 1, 1)), averageOf.value(region), 0.006)
            << region.toStdString();
    }
    // Exactly one Average row per region.
    EXPECT_EQ(averageRows, averages.size());
}

// A function over a result without records prints its row (written into the grid's one empty
// row); titles are cleaned of tabs and line breaks as cells are; a data column aliased
// "Function" is neither totalled nor overwritten.
TEST_F(CliTotals, EmptyResultsTitlesAndFunctionNamedColumns)
{
    // order_id < 0 matches no record. The function column "(Function)" is still added, and the Sum
    // row shows 0.
    const CliResult empty =
        Run({"--values", "1", "--function", "sum"},
            "SELECT region, amount FROM order_lines WHERE order_id < 0");
    ASSERT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_EQ(empty.Lines(), (QStringList{"region\tamount\t(Function)", "\t0\tSum"}));

    // With no options there is only the header, and no function column.
    const CliResult none = Run({}, "SELECT region, amount FROM order_lines WHERE order_id < 0");
    ASSERT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_EQ(none.Lines(), (QStringList{"region\tamount"}));

    // The aliases contain a tab, CR LF and LF. Each of these becomes "; " in the header.
    const CliResult titles = Run({}, "SELECT region AS \"a\tb\", amount AS \"one\r\ntwo\nthree\" "
                                     "FROM order_lines ORDER BY order_id LIMIT 1");
    ASSERT_EQ(titles.exitCode, 0) << titles.err.toStdString();
    ASSERT_FALSE(titles.Lines().isEmpty());
    EXPECT_EQ(titles.Lines().first(), "a; b\tone; two; three");

    // Column 1 is aliased "Function" and is named in --values. Its field must stay empty on the
    // Sub-Total and Grand-Total lines, while amount, now column 2, is still summed.
    const CliResult aliased =
        Run({"--group", "0", "--values", "1,2", "--subtotals"},
            "SELECT region, quantity AS \"Function\", amount FROM order_lines ORDER BY order_id");
    ASSERT_EQ(aliased.exitCode, 0) << aliased.err.toStdString();
    const QStringList subTotals = aliased.Lines().filter(QStringLiteral("\tSub-Total"));
    ASSERT_FALSE(subTotals.isEmpty());
    for (const QString& line : subTotals)
        EXPECT_EQ(line.section(u'\t', 1, 1), "") << line.toStdString();
    const QStringList grand = aliased.Lines().last().split(u'\t');
    EXPECT_EQ(grand.value(1), "");
    EXPECT_DOUBLE_EQ(Number(grand.value(2)), Sqlite("SELECT SUM(amount) FROM order_lines").toDouble());
}

} // namespace
