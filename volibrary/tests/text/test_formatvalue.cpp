/*
 * Tests FormatValue, which turns a value and a display pattern into text under a locale. Inputs
 * are text that must first be read as a number or a date, or a double or DateTimeValue passed
 * directly. FormatVariant is covered over QVariant types. Text that reads as neither comes back
 * unchanged whatever the pattern. The last test covers SerialToDate and DateToSerial, which count
 * days from 1899-12-30 with the fraction as the time of day.
 */
#include <volibrary/text/formatvalue.h>

#include <QVariant>

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace volibrary;

namespace {

// en-US writes "." decimals and "," groups; de-DE writes the reverse.
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale kGermany(QLocale::German, QLocale::Germany);

// One row: input text, pattern and expected output, all UTF-8.
struct Case
{
    const char* value;
    const char* pattern;
    const char* expected;
};

// Inputs go in as text, so each row tests reading and formatting together; a failure names the
// locale, value and pattern.
void Check(const QLocale& locale, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(FormatValue(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern), locale),
                  QString::fromUtf8(c.expected))
            << locale.name().toStdString() << ": \"" << c.value << "\" with \"" << c.pattern << '"';
}

} // namespace

// Pattern names match regardless of case. Fifteen significant digits are kept. Digits go plain
// from 0.0001 up to fifteen integer digits, beyond which E notation with a signed two-digit
// exponent is used: 0.00001 gives "1E-05". Currency signs, group separators and parentheses are
// read off the input, so "(7)" is -7.
TEST(FormatValue, GeneralNumber)
{
    Check(kUnitedStates, {
        {"1,234.50", "General Number", "1234.5"},   {"1234", "general number", "1234"},
        {"-0.25", "General Number", "-0.25"},        {"0", "General Number", "0"},
        {"$12.10", "General Number", "12.1"},        {"(7)", "General Number", "-7"},
        {"0.0001", "General Number", "0.0001"},      {"0.00001", "General Number", "1E-05"},
        {"123456789012345", "General Number", "123456789012345"},
        {"1e15", "General Number", "1E+15"},         {"1.5e20", "General Number", "1.5E+20"},
        {"3.333333333333333333", "General Number", "3.33333333333333"},
        {"0.1", "General Number", "0.1"},            // no binary noise
        {"", "General Number", ""},                  {"abc", "General Number", "abc"},
        {"12 Main St", "General Number", "12 Main St"},
        {"2024-01-05", "General Number", "2024-01-05"},   // dates do not become numbers
    });
    // 10/3 as a double carries seventeen significant digits; the output stops at fifteen threes.
    EXPECT_EQ(FormatValue(10.0 / 3.0, "General Number", kUnitedStates), "3.33333333333333");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; cut to fifteen digits, it shows 0.3.
    EXPECT_EQ(FormatValue(0.1 + 0.2, "General Number", kUnitedStates), "0.3");
}

// Halves round away from zero, and "2.675" and "1.005" round up even though their nearest doubles
// lie just below the half. "-0.001" with "0.00" shows no minus sign. Sections split by ";" pick
// the positive, negative and zero forms, and an empty negative section falls back to the positive
// form with a minus sign. "%" scales by 100, and a trailing "," divides by 1000, so 1234567 gives
// 1,235. Backslash and quotes insert literal text.
TEST(FormatValue, CustomNumericPatterns)
{
    Check(kUnitedStates, {
        {"1234.567", "#,##0.00", "1,234.57"},     {"1234.567", "00000.00", "01234.57"},
        {"1234.567", "$###0.00", "$1234.57"},     {"1234.567", "#0.0000", "1234.5670"},
        {"3.14159", "0.00", "3.14"},               {"3.14159", "0", "3"},
        {"2.5", "0", "3"},                         {"-2.5", "0", "-3"},  // halves away from zero
        {"2.675", "0.00", "2.68"},                 {"1.005", "0.00", "1.01"},
        {"1234567.891", "#,##0", "1,234,568"},     {"-1234.5", "#,##0.00", "-1,234.50"},
        {"0", "#,##0.00", "0.00"},                 {"0.5", "#.##", ".5"},
        {"-0.001", "0.00", "0.00"},                // no "-0.00"
        {"0.256", "0.0%", "25.6%"},                {"12345", "0.00E+00", "1.23E+04"},
        {"0.000123", "0.0E-00", "1.2E-04"},        {"9.99", "0.0E+00", "1.0E+01"},
        {"5", "0.00;(0.00)", "5.00"},              {"-5", "0.00;(0.00)", "(5.00)"},
        {"0", "0.00;(0.00);\"zero\"", "zero"},     {"-5", "0.00;", "-5.00"},
        {"123456789", "000-00-0000", "123-45-6789"}, {"12", "#\\#", "12#"},
        {"1234567", "#,##0,", "1,235"},            {"7", "\"No. \"0", "No. 7"},
        {"1e300", "0.00E+00", "1.00E+300"},
        {"word", "0.00", "word"},                  {"", "0.00", ""},
    });
    // Currency puts negatives in parentheses; Fixed, Standard and Percent show two decimals;
    // Yes/No shows No for zero.
    EXPECT_EQ(FormatValue(1234.567, "Currency", kUnitedStates), "$1,234.57");
    EXPECT_EQ(FormatValue(-1234.5, "currency", kUnitedStates), "($1,234.50)");
    // Passed as a double, 2.675 still rounds up to 2.68.
    EXPECT_EQ(FormatValue(2.675, "Fixed", kUnitedStates), "2.68");
    EXPECT_EQ(FormatValue(1234.5, "Standard", kUnitedStates), "1,234.50");
    EXPECT_EQ(FormatValue(0.125, "Percent", kUnitedStates), "12.50%");
    EXPECT_EQ(FormatValue(0.0, "Yes/No", kUnitedStates), "No");
}

// Under de-DE both reading and writing swap the separators: "1234,5" is 1234.5 and comes back with
// a comma.
TEST(FormatValue, NumbersFollowTheLocalesSeparators)
{
    Check(kGermany, {
        {"1.234,567", "#,##0.00", "1.234,57"},   {"1234,5", "General Number", "1234,5"},
        {"1234,5", "0.0", "1234,5"},
    });
    // The euro sign follows a no-break space (U+00A0), not a plain space.
    EXPECT_EQ(FormatValue(1234.5, "Currency", kGermany), QString::fromUtf8("1.234,50\u00a0€"));
}

// "m" means minutes when an "h" precedes it or an "s" follows it, and month otherwise; "n" means
// minutes. "y" is the day of the year and "w" the weekday counted from Sunday as 1, so Monday 4
// March 2024 gives 64 and 2. Plain numbers are serial days: 45296 is 5 January 2024, and .75 of a
// day is 18:00.
TEST(FormatValue, CustomDatePatterns)
{
    Check(kUnitedStates, {
        {"2024-01-05", "dd-mmm-yyyy", "05-Jan-2024"},
        {"2024-01-05 14:03:09", "YYYYMMDDHHNNSS", "20240105140309"},
        {"2024-01-05", "YYYYMMDDHHNNSS", "20240105000000"},
        {"2024-01-05 14:03:09", "dd-mmm-yyyy hh:nn:ssam/pm", "05-Jan-2024 02:03:09pm"},
        {"2024-01-05 00:30:00", "h:nn AM/PM", "12:30 AM"},
        {"2024-01-05 14:03:09", "dd-mmm-yyyy hh:mm:ss", "05-Jan-2024 14:03:09"},  // m after h
        {"2024-01-05 14:03:09", "mm:ss", "03:09"},                               // m before s
        {"2024-12-31", "d/m/yy", "31/12/24"},
        {"2024-03-04", "dddd d mmmm, yyyy q", "Monday 4 March, 2024 1"},
        {"2024-03-04", "ddd y w", "Mon 64 2"},
        {"05-Jan-2024", "yyyy-mm-dd", "2024-01-05"},
        {"1/5/2024", "yyyy-mm-dd", "2024-01-05"},            // en-US short date input
        {"1/5/24", "yyyy-mm-dd", "2024-01-05"},
        {"14:30", "hh\\h nn", "14h 30"},
        {"45296", "dd-mmm-yyyy", "05-Jan-2024"},             // a number is a serial date
        {"45296.75", "yyyy-mm-dd hh:nn", "2024-01-05 18:00"},
        {"hello", "dd-mmm-yyyy", "hello"},
    });
}

// Under en-US, General Date adds a 12-hour time only when the time is not midnight; Medium Date
// uses a two-digit year.
TEST(FormatValue, NamedDateFormatsInUnitedStatesLocale)
{
    Check(kUnitedStates, {
        {"2024-01-05", "General Date", "1/5/2024"},
        {"2024-01-05", "Short Date", "1/5/2024"},   // four-digit years kept
        {"2024-01-05 14:03:09", "General Date", "1/5/2024 2:03:09 PM"},
        {"2024-01-05", "Long Date", "Friday, January 5, 2024"},
        {"2024-01-05", "Medium Date", "05-Jan-24"},
    });
}

// Under C, dates come out ISO-like with 24-hour times, and a midnight time is dropped from General
// Date. Currency still uses "$" with parentheses for negatives.
TEST(FormatValue, CLocaleWritesDatesIsoLike)
{
    const QLocale c = QLocale::c();
    Check(c, {
        {"2024-01-05", "Short Date", "2024-01-05"},
        {"2024-01-05 14:03:09", "General Date", "2024-01-05 14:03:09"},
        {"2024-01-05 00:00:00", "General Date", "2024-01-05"},   // midnight: date only
        {"14:03:09", "General Date", "14:03:09"},                // time only
        {"2024-01-05 14:03:09", "Long Time", "14:03:09"},
        {"2024-01-05 14:03:09", "Short Time", "14:03"},
        {"2024-01-05", "Long Date", "Friday, January 5, 2024"},
        {"1/5/2024", "Short Date", "2024-01-05"},
        {"1,234.5", "#,##0.00", "1,234.50"},
        {"1234.5", "Currency", "$1,234.50"},
        {"-1234.5", "Currency", "($1,234.50)"},
    });
    EXPECT_EQ(FormatValue(DateTimeValue{QDate(2024, 1, 5), QTime(9, 5, 1)}, "General Date", c),
              "2024-01-05 09:05:01");
    // Even under General Number, a DateTimeValue is written as a date, not as a serial number.
    EXPECT_EQ(FormatValue(DateTimeValue{QDate(2024, 1, 5), QTime(9, 5, 1)}, "General Number", c),
              "2024-01-05 09:05:01");
}

// An empty variant gives "", and true prints -1. Strings are read first, so "1,234.5" rounds to
// 1235 while "plain" comes back as it is.
TEST(FormatValue, VariantsCarryTheirTypes)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(FormatVariant(QVariant(), "0.00", c), "");
    EXPECT_EQ(FormatVariant(QVariant(42), "0.00", c), "42.00");
    EXPECT_EQ(FormatVariant(QVariant(true), "General Number", c), "-1");
    EXPECT_EQ(FormatVariant(QVariant(QDate(2024, 2, 29)), "dd-mmm-yyyy", c), "29-Feb-2024");
    EXPECT_EQ(FormatVariant(QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58))),
                            "YYYYMMDDHHNNSS", c),
              "20240229235958");
    EXPECT_EQ(FormatVariant(QVariant(QStringLiteral("1,234.5")), "0", c), "1235");
    EXPECT_EQ(FormatVariant(QVariant(QStringLiteral("plain")), "0", c), "plain");
}

TEST(SerialDates, RoundTripAroundDayZero)
{
    struct Case { double serial; QDate date; QTime time; };
    // Serial -1.25 is 29 December at 06:00: the whole part counts back one day from day 0, and .25
    // is then added forward as time. 2.999999999 is less than a millisecond short of day 3, so it
    // gives midnight of 1900-01-02.
    const Case cases[] = {
        {0, QDate(1899, 12, 30), QTime(0, 0)},       {1, QDate(1899, 12, 31), QTime(0, 0)},
        {45296.5, QDate(2024, 1, 5), QTime(12, 0)},  {-1.25, QDate(1899, 12, 29), QTime(6, 0)},
        {2.999999999, QDate(1900, 1, 2), QTime(0, 0)},
    };
    for (const Case& c : cases) {
        const auto value = SerialToDate(c.serial);
        ASSERT_TRUE(value) << c.serial;
        EXPECT_EQ(value->date, c.date) << c.serial;
        EXPECT_EQ(value->time, c.time) << c.serial;
    }
    // 45296 is 5 January 2024, and 18:00 adds 0.75 of a day.
    EXPECT_DOUBLE_EQ(DateToSerial({QDate(2024, 1, 5), QTime(18, 0)}), 45296.75);
    // A serial of 1e12 days gives no value.
    EXPECT_FALSE(SerialToDate(1e12));
}
