// The sample report's totals through tabulor-cli under several locales: the same figures, each in
// its own locale's notation.
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <volibrary/celltextcodec.h>

#include <QLocale>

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

} // namespace
