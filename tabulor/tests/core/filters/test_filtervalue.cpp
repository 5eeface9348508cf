// A value picked from a filter's look-up goes through the filter's own rules, as typed text does.

#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"

#include "support/scriptedprompter.h"

#include <gtest/gtest.h>

namespace {

using namespace tabulor;

TEST(FilterValue, PickedTextFollowsTheFilterKeyRules)
{
    struct Case { long type; const char* picked; const char* expected; };
    const Case cases[] = {
        {8, "  North  ", "North"},
        {8, "Zürich", "Zürich"},
        {8, "O'Brien, Ltd", "O`Brien; Ltd"},  // as if typed: quotes and commas are converted
        {8, "line\r\nbreak", "linebreak"},
        {14, " 12.5 ", "12.5"},
        {14, "-3", "-3"},
        {14, "North", ""},                      // a word is no number: nothing is kept
        {14, "1.2.3", "1.23"},                  // one decimal point, as typing allows
    };
    for (const Case& c : cases) {
        volibrary::testing::ScriptedPrompter prompter;
        ReportParameters filters{QLocale::c()};
        filters.AddReportParameter(prompter, "@V", "Value", c.type, "", "", std::nullopt, "", "SELECT 1");
        FilterValue value(filters.Item(1), filters.Locale());
        int changes = 0;
        QObject::connect(&value, &FilterValue::Changed, [&] { ++changes; });
        value.SetText(QStringLiteral("7"));
        changes = 0;
        value.SetPicked(QString::fromUtf8(c.picked));
        EXPECT_EQ(value.Text(), QString::fromUtf8(c.expected)) << c.type << " " << c.picked;
        EXPECT_EQ(changes, 1) << c.type << " " << c.picked; // the cache goes invalid like a typed change
    }
}

TEST(FilterValue, PickedDateIsReadAsADate)
{
    volibrary::testing::ScriptedPrompter prompter;
    ReportParameters filters{QLocale::c()};
    filters.AddReportParameter(prompter, "@D", "Day", 7, "", "", QVariant("NULL"), "", "");
    FilterValue value(filters.Item(1), filters.Locale());
    value.SetPicked(QStringLiteral(" 2024-01-05 "));
    EXPECT_EQ(value.Date(), std::optional<QDate>(QDate(2024, 1, 5)));
    value.SetPicked(QStringLiteral("no date"));
    EXPECT_EQ(value.Date(), std::nullopt);
}

} // namespace
