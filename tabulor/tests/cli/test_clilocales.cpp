// The sample report's totals through tabulor-cli under several locales: the same figures, each in
// its own locale's notation.
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <volibrary/text/celltextcodec.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using tabulor::testing::CliResult;
using tabulor::testing::TestEnvironment;

struct LocaleRun
{
    QStringList grandTotal;
    int subTotals = 0;
    int lines = 0;
};

LocaleRun RunSample(const QString& locale)
{
    const CliResult r = tabulor::testing::RunTabulorCliInLocale(
        {"run", "sales.tqf", "--subtotals"}, locale + QStringLiteral(".UTF-8"),
        TestEnvironment::SourceDir() + "/examples/reports");
    EXPECT_EQ(r.exitCode, 0) << locale.toStdString() << ": " << r.err.toStdString();
    // The C library knows the locale too (the test set-up generates it): no fallback to ASCII.
    EXPECT_FALSE(r.err.contains(QStringLiteral("Detected locale"))) << r.err.toStdString();
    const QStringList lines = r.Lines();
    LocaleRun run;
    run.lines = int(lines.size());
    run.subTotals = int(lines.filter(QStringLiteral("\tSub-Total")).size());
    if (!lines.isEmpty())
        run.grandTotal = lines.last().split(u'\t');
    return run;
}

TEST(CliLocales, SampleReportTotalsAgreeInEveryLocale)
{
    // Quantity, Unit price and Amount are the report's value columns.
    const int valueColumns[] = {6, 7, 8};
    const double amount = tabulor::testing::AskSampleDatabase(
                               "SELECT SUM(amount) FROM order_lines WHERE quantity >= 1 AND amount >= 100")
                               .toDouble();
    std::map<int, double> reference;
    for (const char* name : {"en_US", "de_DE", "fr_FR", "da_DK"}) {
        const QString locale = QString::fromLatin1(name);
        const LocaleRun run = RunSample(locale);
        ASSERT_FALSE(run.grandTotal.isEmpty()) << name;
        EXPECT_EQ(run.grandTotal.last(), "Grand-Total") << name;
        EXPECT_GT(run.subTotals, 0) << name;
        const volibrary::CellTextCodec codec{QLocale(locale)};
        for (const int col : valueColumns) {
            const QString text = run.grandTotal.value(col);
            const std::optional<double> value = codec.ReadNumber(QStringView(text));
            ASSERT_TRUE(value.has_value()) << name << " column " << col << ": " << text.toStdString();
            if (reference.count(col) == 0)
                reference[col] = *value;
            EXPECT_DOUBLE_EQ(*value, reference[col]) << name << " column " << col;
        }
        // Amount: the database's sum, written with the locale's decimal point.
        EXPECT_NEAR(reference[8], amount, 0.005) << name;
        const QString amountText = run.grandTotal.value(8);
        EXPECT_EQ(amountText.at(amountText.size() - 3), codec.DecimalPoint())
            << name << ": " << amountText.toStdString();
    }
}

// A date filter's text names one day whichever way it comes in: a report file's default value and
// --param are read in the user's locale, as the window reads a date typed or picked for the
// filter; the saved copy writes the day as 01-May-2024 and, reopened and run, returns the same
// rows.
TEST(CliLocales, DateFilterTextNamesOneDayThroughSaveReopenAndRun)
{
    struct Case
    {
        const char* locale;
        const char* text; // 1 May 2024 in the locale's notation
    };
    const Case cases[] = {{"en_GB", "01/05/2024"}, {"de_DE", "01.05.2024"}, {"fr_FR", "01/05/2024"}};
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM orders WHERE order_date >= '%1'");
    const int fromMay = tabulor::testing::AskSampleDatabase(countSql.arg("2024-05-01")).toInt();
    // The sample's orders tell 1 May from 5 January.
    ASSERT_GT(fromMay, 0);
    ASSERT_NE(fromMay, tabulor::testing::AskSampleDatabase(countSql.arg("2024-01-05")).toInt());

    QTemporaryDir dir;
    const auto writeReport = [&](const QString& name, const QString& defaultValue) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const QStringList lines{
            "[TABULOR-QUERY-FILE]",
            "DataSourceName=Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath(),
            "ReportTitle=Orders from", "", "[SQL-QUERY]",
            "SELECT order_id, order_date FROM orders ORDER BY order_id", "", "[PARAMETER1]",
            "NameInSQL=:from", "DisplayLabel=Ordered from", "DataType=Date",
            "SQLCondition=order_date >= ':from'", "DefaultValue=" + defaultValue,
            "ValueFormat=yyyy-mm-dd", ""};
        file.write((lines.join("\r\n") + "\r\n").toUtf8());
        return path;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const QString locale = QString::fromLatin1(c.locale) + QStringLiteral(".UTF-8");
        const auto run = [&](const QStringList& args) {
            return tabulor::testing::RunTabulorCliInLocale(args, locale);
        };
        const QString report = writeReport(QString::fromLatin1(c.locale) + ".tqf", QString::fromUtf8(c.text));
        const CliResult original = run({"run", report});
        ASSERT_EQ(original.exitCode, 0) << original.err.toStdString();
        EXPECT_EQ(original.Lines().size() - 1, fromMay);

        const QString copy = dir.filePath(QString::fromLatin1(c.locale) + "-copy.tqf");
        const CliResult saved = run({"save", report, copy});
        ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        QFile written(copy);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("\r\nDefaultValue=01-May-2024\r\n"));
        const CliResult reopened = run({"run", copy});
        ASSERT_EQ(reopened.exitCode, 0) << reopened.err.toStdString();
        EXPECT_EQ(reopened.out, original.out);

        // The same text on the command line, and the ISO form, name the same day.
        const QString open = writeReport(QString::fromLatin1(c.locale) + "-open.tqf", "NULL");
        for (const QString& text : {QString::fromUtf8(c.text), QStringLiteral("2024-05-01")}) {
            const CliResult given = run({"run", open, "--param", "Ordered from=" + text});
            ASSERT_EQ(given.exitCode, 0) << given.err.toStdString();
            EXPECT_EQ(given.out, original.out) << text.toStdString();
        }
    }
}

} // namespace
