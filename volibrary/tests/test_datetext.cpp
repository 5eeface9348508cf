/*
 * Checks ParseDateText against tables of input text, expected date and expected time under en-US,
 * de-DE and the C locale. Each table goes through Check, which first matches whether a value came
 * back against whether the expected date is valid, then compares the date and time fields. A row
 * whose expected date is invalid asserts only that the text yields no value.
 */
#include <volibrary/datetext.h>

#include <QString>

#include <gtest/gtest.h>

using namespace volibrary;

namespace {

// One table row; when the text holds only a date, the row expects kMidnight as its time.
struct Case
{
    const char* text;
    QDate date;   // invalid: not a date
    QTime time;
};

// The field comparisons run only when both a value and a valid expected date exist. EXPECT_EQ does
// not stop the loop, so without the guard a missing result would be dereferenced after the
// presence check had already reported it.
void Check(const QLocale& locale, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const auto value = ParseDateText(QString::fromUtf8(c.text), locale);
        EXPECT_EQ(value.has_value(), c.date.isValid()) << locale.name().toStdString() << " \"" << c.text << '"';
        if (value && c.date.isValid()) {
            EXPECT_EQ(value->date, c.date) << c.text;
            EXPECT_EQ(value->time, c.time) << c.text;
        }
    }
}

// Rows for date-only text expect QTime(0, 0) rather than a null QTime, so the parser must fill in
// midnight.
const QTime kMidnight(0, 0);

} // namespace

// Fractional seconds scale as decimals: ".5" gives 500 ms. Named months match in any letter case,
// and "12:05:09AM" is hour 0. Two-digit years give 1999 for "99" and 2024 for "24". Time-only text
// lands on 1899-12-30. Hour 0 written with AM, mixed separators and day-first text are all
// rejected.
TEST(DateText, ReadsIsoNamedMonthAndLocaleForms)
{
    Check(QLocale(QLocale::English, QLocale::UnitedStates), {
        {"2024-01-05", QDate(2024, 1, 5), kMidnight},
        {" 2024-01-05 14:30 ", QDate(2024, 1, 5), QTime(14, 30)},
        {"2024-01-05T14:30:15", QDate(2024, 1, 5), QTime(14, 30, 15)},
        {"2024-01-05 14:30:15.250", QDate(2024, 1, 5), QTime(14, 30, 15, 250)},
        {"05-Jan-2024", QDate(2024, 1, 5), kMidnight},
        {"5-jan-2024 02:30:00PM", QDate(2024, 1, 5), QTime(14, 30)},
        {"January 5, 2024", QDate(2024, 1, 5), kMidnight},
        {"2024/1/5", QDate(2024, 1, 5), kMidnight},
        {"5-JAN-2024 2:30 pm", QDate(2024, 1, 5), QTime(14, 30)},
        {"05-Jan-2024 12:05:09AM", QDate(2024, 1, 5), QTime(0, 5, 9)},
        {"2024-01-05 14:30:15.5", QDate(2024, 1, 5), QTime(14, 30, 15, 500)},
        {"2024-01-05 25:00", QDate(), {}}, {"2024-01-05 12:60", QDate(), {}},
        {"2024-01-05 0:30 AM", QDate(), {}}, {"2024-01/05", QDate(), {}},
        {"5-Jax-2024", QDate(), {}},
        {"1/5/2024", QDate(2024, 1, 5), kMidnight},
        {"12/31/99", QDate(1999, 12, 31), kMidnight},
        {"1/5/24", QDate(2024, 1, 5), kMidnight},
        {"14:30", QDate(1899, 12, 30), QTime(14, 30)},
        {"2:30 PM", QDate(1899, 12, 30), QTime(14, 30)},
        {"", QDate(), {}},           {"abc", QDate(), {}},        {"12 Main St", QDate(), {}},
        {"1234.5", QDate(), {}},     {"2024-13-01", QDate(), {}}, {"2023-02-29", QDate(), {}},
        {"31/12/2024", QDate(), {}}, // day first is not the en-US order
    });
}

// Dotted dates read day first here, so "31.12.2024" is 31 December, while ISO text still reads.
TEST(DateText, GermanLocaleReadsDayFirst)
{
    Check(QLocale(QLocale::German, QLocale::Germany), {
        {"31.12.2024", QDate(2024, 12, 31), kMidnight},
        {"05.01.24 08:15", QDate(2024, 1, 5), QTime(8, 15)},
        {"2024-01-05", QDate(2024, 1, 5), kMidnight},
    });
}

// The C locale is expected to take the month-first slash form, as well as ISO and named-month
// text.
TEST(DateText, CLocaleReadsIsoAndUnitedStatesForms)
{
    Check(QLocale::c(), {
        {"2024-01-05 14:30:15", QDate(2024, 1, 5), QTime(14, 30, 15)},
        {"1/5/2024", QDate(2024, 1, 5), kMidnight},
        {"05-Jan-2024", QDate(2024, 1, 5), kMidnight},
    });
}
