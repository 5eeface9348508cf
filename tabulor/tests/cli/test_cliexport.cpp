// tabulor-cli run --format: every export of the sample report, read back by independent readers,
// and the same file contents whatever the user's locale (numbers always "." decimals).
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tabulor::testing::CliResult;
using tabulor::testing::ReadAll;
using tabulor::testing::ReportsDir;
using tabulor::testing::TestEnvironment;

// Runs an inline python3 script with its arguments and returns its trimmed stdout. A timeout or
// nonzero exit is reported with EXPECT, not ASSERT, so the caller goes on and compares whatever
// was printed.
QString Python(const QString& script, const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(CliExport, CsvAndJsonAreTheSameUnderEveryLocale)
{
    QTemporaryDir dir;
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        for (const char* format : {"csv", "json"}) {
            // The first five characters of the locale name the file, e.g. "en_US.UTF-8" and "csv"
            // give "en_US.csv", so each locale and format pair has a file of its own.
            const QString out = dir.filePath(QStringLiteral("%1.%2").arg(QString::fromLatin1(locale).left(5), format));
            const CliResult r = tabulor::testing::RunTabulorCliInLocale(
                {"run", "sales.tqf", "--subtotals", "--format", format, "--header", "--out", out}, locale,
                ReportsDir());
            // An ASSERT inside the loops leaves the whole test, so no comparison runs on a file
            // that was never written.
            ASSERT_EQ(r.exitCode, 0) << locale << " " << format << ": " << r.err.toStdString();
        }
    }
    // Byte for byte: a German run that wrote "," decimals or grouped thousands would differ here.
    EXPECT_EQ(ReadAll(dir.filePath("en_US.csv")), ReadAll(dir.filePath("de_DE.csv")));
    EXPECT_EQ(ReadAll(dir.filePath("en_US.json")), ReadAll(dir.filePath("de_DE.json")));
    // The grand total row is the last; its amount equals the sum of the data rows' amounts.
    const QString check = Python(QStringLiteral(
        "import csv,json,sys\n"
        "rows=list(csv.DictReader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
        "data=[r for r in rows if r['Order']]\n"
        "total=rows[-1]\n"
        "print(len(data), round(sum(float(r['Amount']) for r in data),2) == round(float(total['Amount']),2))\n"
        "j=json.load(open(sys.argv[2]))\n"
        "print(len(j) == len(rows), type(j[0]['Amount']).__name__)"),
        {dir.filePath("de_DE.csv"), dir.filePath("de_DE.json")});
    // The script prints exactly two lines; any Python error output would instead fail the
    // exit-code check inside Python().
    const QStringList lines = check.split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // Rows with an empty Order are subtotal or total rows; the first line is "<data rows> True"
    // when the data amounts add up to the last row's amount, rounded to cents.
    EXPECT_TRUE(lines[0].endsWith(" True")) << check.toStdString();
    EXPECT_GT(lines[0].section(u' ', 0, 0).toInt(), 100);
    // The JSON holds one object per CSV row, subtotals included, and its Amount values are
    // numbers, not strings.
    EXPECT_EQ(lines[1], "True float");
}

TEST(CliExport, FileFormatsReadBack)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* format;
        const char* file;
    };
    // Each export writes a file of its own in the temporary folder; the reads below depend on
    // these names.
    for (const Case& c : {Case{"xlsx", "s.xlsx"}, Case{"sqlite", "s.sqlite"}, Case{"xml-standard", "std.xml"},
                          Case{"xml", "t.xml"}, Case{"html", "s.htm"}}) {
        const CliResult r = tabulor::testing::RunTabulorCli(
            {"run", "sales.tqf", "--format", c.format, "--out", dir.filePath(c.file)}, ReportsDir());
        ASSERT_EQ(r.exitCode, 0) << c.format << ": " << r.err.toStdString();
    }
    // The default run prints its rows to stdout; one line is taken off for the header, which
    // leaves the number of records.
    const CliResult rows = tabulor::testing::RunTabulorCli({"run", "sales.tqf"}, ReportsDir());
    const int records = int(rows.Lines().size()) - 1;
    ASSERT_GT(records, 100);
    const QString counts = Python(QStringLiteral(
        "import sys,sqlite3,openpyxl\n"
        "wb=openpyxl.load_workbook(sys.argv[1],read_only=True); print(wb.active.max_row-1)\n"
        "c=sqlite3.connect(sys.argv[2])\n"
        "print(c.execute('SELECT count(*), typeof(\"Amount\") FROM \"Sales orders by region\"').fetchone())"),
        {dir.filePath("s.xlsx"), dir.filePath("s.sqlite")});
    // Both readers must agree with that count, e.g. 120 records give "120\n(120, 'real')": the
    // workbook's rows below its header, and the table's row count with Amount stored as SQLite
    // REAL.
    EXPECT_EQ(counts, QStringLiteral("%1\n(%1, 'real')").arg(records));
    QProcess lint;
    // The schema is read from std.xsd beside the exported file, so the xml-standard export is
    // expected to write it there.
    lint.start("xmllint", {"--noout", "--schema", dir.filePath("std.xsd"), dir.filePath("std.xml")});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    // The other XML export has no schema; it is only checked for being well formed.
    lint.start("xmllint", {"--noout", dir.filePath("t.xml")});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    // The HTML carries the report's criteria line, ended by CRLF.
    EXPECT_TRUE(ReadAll(dir.filePath("s.htm")).contains("REPORT-CRITERIA: [Amount at least 100];  [Quantity at least 1];  \r\n"));
}

// The window asks before adding rows to an existing table; the command never asks: it stops,
// naming the table, unless --append says to add them.
TEST(CliExport, SqliteIntoAnExistingTableNeedsAppend)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("s.sqlite");
    const QStringList args{"run", "sales.tqf", "--format", "sqlite", "--out", db};
    // Counts the rows of the report's table in the database file at the moment it is called.
    const auto rows = [&db] {
        return Python(QStringLiteral("import sqlite3,sys\n"
                                     "print(sqlite3.connect(sys.argv[1]).execute('SELECT count(*) FROM \"Sales orders by region\"').fetchone()[0])"),
                      {db}).toInt();
    };
    CliResult r = tabulor::testing::RunTabulorCli(args, ReportsDir());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const int first = rows();
    ASSERT_GT(first, 100);

    // The same export again must stop with exit code 2, before any row is added.
    r = tabulor::testing::RunTabulorCli(args, ReportsDir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("table \"Sales orders by region\" already exists")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--append")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("OPTIONS:")) << r.err.toStdString(); // no question was put
    EXPECT_EQ(rows(), first);

    r = tabulor::testing::RunTabulorCli(args + QStringList{"--append"}, ReportsDir());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("OPTIONS:")) << r.err.toStdString();
    // With --append the second run adds a full copy, so the table holds twice the first count.
    EXPECT_EQ(rows(), 2 * first);

    // Another table in the same file needs no --append.
    const CliResult other = tabulor::testing::RunTabulorCli(
        {"run", "orders.sql", "--connect", "Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath(),
         "--format", "sqlite", "--out", db},
        ReportsDir());
    // The SQL report has a table name of its own, so the same database file takes it without
    // --append.
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();

    // The option also has to be listed in the help text.
    EXPECT_TRUE(tabulor::testing::RunTabulorCli({"help"}).out.contains("--append"));
}

// A text longer than a workbook cell holds is cut, the workbook is written, and stderr says how
// many cells were cut.
TEST(CliExport, XlsxCutsLongTextsAndSaysSo)
{
    QTemporaryDir dir;
    const QString sql = dir.filePath("long.sql");
    {
        QFile file(sql);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // zeroblob(20000) gives 20000 zero bytes, and hex() turns them into 40000 characters, more
        // than the 32767 a cell can hold; the WHERE clause picks three orders, so three cells are
        // cut.
        file.write("SELECT order_id, hex(zeroblob(20000)) AS big FROM orders WHERE order_id <= 3\n");
    }
    const QString out = dir.filePath("long.xlsx");
    const CliResult r = tabulor::testing::RunTabulorCli(
        {"run", sql, "--connect", "Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath(), "--format",
         "xlsx", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("3 cells held more than 32767 characters")) << r.err.toStdString();
    // Every value in the second column, from row 2 on, must be exactly 32767 characters long, so
    // the set holds that one length.
    EXPECT_EQ(Python(QStringLiteral("import openpyxl,sys\n"
                                    "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                    "print(sorted(set(len(r[1]) for r in ws.iter_rows(min_row=2, values_only=True))))"),
                     {out}),
              QStringLiteral("[32767]"));
}

TEST(CliExport, TextFormatsGoToStandardOutput)
{
    // Without --out, csv goes to stdout, with the header's quoted column names first.
    const CliResult r = tabulor::testing::RunTabulorCli({"run", "sales.tqf", "--format", "csv", "--header"}, ReportsDir());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("\"Order\",\"Region\",")) << r.out.left(200).toStdString();
    // CSV lines end in CRLF even on stdout.
    EXPECT_TRUE(r.out.contains("\r\n"));
}

} // namespace
