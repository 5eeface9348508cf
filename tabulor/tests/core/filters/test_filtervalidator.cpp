#include "core/filters/filtervalidator.h"
#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"

#include "support/scriptedprompter.h"

#include <gtest/gtest.h>

namespace {

using namespace tabulor;

TEST(FilterValidator, ListsCriticalFiltersWithoutValues)
{
    volibrary::testing::ScriptedPrompter prompter;
    ReportParameters filters{QLocale::c()};
    filters.AddReportParameter(prompter, "@CITY", "City", 8, "", "", std::nullopt, "", "");
    filters.AddReportParameter(prompter, "@DAY", "Day", 7, "", "", QVariant("NULL"), "", "");
    filters.AddReportParameter(prompter, "@OK", "Shipped", 11, "", "", QVariant("No"), "", "");
    filters.AddReportParameter(prompter, "@NOTE", "Note", 8, "", "", std::nullopt, "", "");
    for (int key = 1; key <= 3; ++key)
        filters.Item(key).SetParamCritical(true);
    EXPECT_EQ(FilterValidator::MissingValuesMessage(filters),
              "The following list of filter(s) require values before this query can be "
              "executed: \r\n\r\n--->  \"City\"   ...   must have a value.\r\n--->  \"Day\"   ...   "
              "must have a date.\r\n\r\nType in a suitable value for each filter and click on the "
              "'Refresh' toolbar button to start your query.");
    FilterValue city(filters.Item(1), filters.Locale()), day(filters.Item(2), filters.Locale());
    city.SetText("Lyon");
    day.SetDate(QDate(2024, 1, 2));
    EXPECT_TRUE(FilterValidator::MissingValuesMessage(filters).isEmpty());
    // A text of blanks is a value (only an empty text is missing).
    city.SetText(" ");
    EXPECT_TRUE(FilterValidator::MissingValuesMessage(filters).isEmpty());
}

TEST(FilterValidator, NumberFiltersMustHoldAWholeNumber)
{
    volibrary::testing::ScriptedPrompter prompter;
    ReportParameters filters{QLocale::c()};
    filters.AddReportParameter(prompter, "@AMOUNT", "Amount", 14, "", "", std::nullopt, "", "");
    filters.AddReportParameter(prompter, "@QTY", "Qty", 3, "", "", std::nullopt, "", "");
    // Critical or not: a filter with a value puts it into the SQL.
    filters.Item(1).SetParamCritical(true);
    FilterValue amount(filters.Item(1), filters.Locale()), qty(filters.Item(2), filters.Locale());
    struct Case
    {
        const char* amount;
        const char* qty;
        bool valid;
    };
    for (const Case& c : {Case{"12.5", "3", true}, Case{"-0.5", "-7", true}, Case{".5", "+2", true},
                          Case{"12.5-3", "3", false}, Case{"12.5", "1O0", false}, Case{"1.2.3", "3", false},
                          Case{"-", "3", false}}) {
        amount.SetText(c.amount);
        qty.SetText(c.qty);
        const QString message = FilterValidator::MissingValuesMessage(filters);
        EXPECT_EQ(message.isEmpty(), c.valid) << c.amount << " " << c.qty;
        if (!c.valid) {
            EXPECT_TRUE(message.contains("must be a number.")) << message.toStdString();
        }
    }
}

TEST(FilterValue, BindsToTheFilterAndSignalsChangesOnce)
{
    clsTabulorParam param;
    param.SetInput(clsTabulorParam::InputKind::DatePicker);
    FilterValue day(param, QLocale::c());
    int changes = 0;
    QObject::connect(&day, &FilterValue::Changed, [&] { ++changes; });
    day.SetDate(QDate(2024, 3, 5));
    day.SetDate(QDate(2024, 3, 5));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(param.InputDate(), QDate(2024, 3, 5));
    EXPECT_EQ(FilterValue::DefaultValueText(param), "05-Mar-2024");
    day.Clear();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(day.HasValue());
    EXPECT_EQ(FilterValue::DefaultValueText(param), "");

    clsTabulorParam box;
    box.SetInput(clsTabulorParam::InputKind::CheckBox);
    FilterValue tick(box, QLocale::c());
    tick.SetCheckValue(1);
    EXPECT_EQ(FilterValue::DefaultValueText(box), "True");
    EXPECT_TRUE(tick.HasValue());
    tick.SetCheckValue(0);
    EXPECT_FALSE(FilterValue::HasValue(box));
}

} // namespace
