// What the look-up list shows for a value.

#include "browsecelltext.h"

#include <gtest/gtest.h>

using vobrowse::internal::BrowseCellText;

namespace {

TEST(BrowseCellText, DateLookingNumbersInDateColumnsAndOneLineTexts)
{
    struct Case { const char* field; const char* value; const char* shown; };
    const Case cases[] = {
        {"OrderDate", "20240105", "05-Jan-2024"},
        {"order_date", " 20241231 ", "31-Dec-2024"},
        {"DATE_DUE", "202401051430", "05-Jan-2024 02:30pm"},
        {"Reference", "20240105", "20240105"},        // not a date column
        {"OrderDate", "20241399", "20241399"},        // no such day
        {"OrderDate", "2024010", "2024010"},          // neither 8 nor 12 digits
        {"OrderDate", "2024-01-05", "2024-01-05"},    // not a number
        {"Notes", "first\r\nsecond\r\nthird", "first; second; third"},
        {"Notes", "  padded  ", "padded"},
        {"Name", "Zürich", "Zürich"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowseCellText::Shown(QString::fromUtf8(c.field), c.value, QLocale::c()), QString::fromUtf8(c.shown))
            << c.field << " " << c.value;
}

} // namespace
