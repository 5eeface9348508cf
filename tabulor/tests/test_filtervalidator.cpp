/*
 * Tests FilterValidator's message listing critical filters that lack values, and FilterValue's
 * change signal, clearing and default texts.
 */
#include "core/filtervalidator.h"
#include "core/filtervalue.h"

#include <gtest/gtest.h>

namespace {

using namespace tabulor;

TEST(FilterValidator, ListsCriticalFiltersWithoutValues)
{
    FilterValue city(FilterValue::Kind::Text), day(FilterValue::Kind::Date),
        shipped(FilterValue::Kind::Check), note(FilterValue::Kind::Text);
    // Note is not critical, so its empty text is not listed; the unset critical check filter
    // Shipped is not listed either.
    const FilterCheckInput filters[] = {
        {"City", true, &city}, {"Day", true, &day}, {"Shipped", true, &shipped},
        {"Note", false, &note}};
    // Text filters are reported as needing a value and date filters as needing a date, with CR LF
    // line breaks.
    EXPECT_EQ(FilterValidator::MissingValuesMessage(filters),
              "The following list of filter(s) require values before this query can be "
              "executed: \r\n\r\n--->  \"City\"   ...   must have a value.\r\n--->  \"Day\"   ...   "
              "must have a date.\r\n\r\nType in a suitable value for each filter and click on the "
              "'Refresh' toolbar button to start your query.");
    city.SetText("Lyon");
    day.SetDate(QDate(2024, 1, 2));
    EXPECT_TRUE(FilterValidator::MissingValuesMessage(filters).isEmpty());
    // A text of blanks is a value (only an empty text is missing).
    city.SetText(" ");
    EXPECT_TRUE(FilterValidator::MissingValuesMessage(filters).isEmpty());
}

TEST(FilterValue, ChangesAreSignalledOnceAndClearEmpties)
{
    FilterValue day(FilterValue::Kind::Date);
    int changes = 0;
    QObject::connect(&day, &FilterValue::Changed, [&] { ++changes; });
    day.SetDate(QDate(2024, 3, 5));
    // Setting the same date again emits nothing, so changes stays 1.
    day.SetDate(QDate(2024, 3, 5));
    EXPECT_EQ(changes, 1);
    // Dates default to day, month abbreviation and year text, as in 05-Mar-2024.
    EXPECT_EQ(day.DefaultValueText(), "05-Mar-2024");
    day.Clear();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(day.HasValue());
    EXPECT_EQ(day.DefaultValueText(), "");
    FilterValue tick(FilterValue::Kind::Check);
    // A check value of 1 reads as "True" and counts as a value.
    tick.SetCheckValue(1);
    EXPECT_EQ(tick.DefaultValueText(), "True");
    EXPECT_TRUE(tick.HasValue());
}

} // namespace
