/*
 * Tests two date readers. ParseDateText runs over per-locale tables of text with the expected date
 * and time. ReadDateEntry sorts a filter's text into Date, NoDate or NotADate, with each case
 * naming its own locale so the same digits can be checked against day-first and month-first
 * readings. DateEntryText is then checked to write text that ReadDateEntry reads back to the same
 * day under every listed locale.
 */
#include <volibrary/text/dateentry.h>
#include <volibrary/text/datetext.h>

#include <QString>

#include <gtest/gtest.h>

using namespace volibrary;

namespace {

// One table row; for date-only text the expected time is kMidnight.
struct Case
{
    const char* text;
    QDate date;   // invalid: not a date
    QTime time;
};

// The date and time are compared only when a value exists and the expected date is valid, since
// EXPECT_EQ lets the loop go on after a failed presence check.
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

// Date-only rows expect QTime(0, 0), not a null QTime.
const QTime kMidnight(0, 0);

} // namespace

// Among the en-US cases, "2024-01-05 14:30:15.5" reads as 500 ms and "12:05:09AM" as hour 0.
// Two-digit years give 1999 and 2024, and time-only text lands on 1899-12-30. Out-of-range fields,
// an unknown month name and "0:30 AM" give no value.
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

// Day first: "05.01.24 08:15" is 5 January 2024 at 08:15.
TEST(DateText, GermanLocaleReadsDayFirst)
{
    Check(QLocale(QLocale::German, QLocale::Germany), {
        {"31.12.2024", QDate(2024, 12, 31), kMidnight},
        {"05.01.24 08:15", QDate(2024, 1, 5), QTime(8, 15)},
        {"2024-01-05", QDate(2024, 1, 5), kMidnight},
    });
}

// Under C, "1/5/2024" is read month first as 5 January.
TEST(DateText, CLocaleReadsIsoAndUnitedStatesForms)
{
    Check(QLocale::c(), {
        {"2024-01-05 14:30:15", QDate(2024, 1, 5), QTime(14, 30, 15)},
        {"1/5/2024", QDate(2024, 1, 5), kMidnight},
        {"05-Jan-2024", QDate(2024, 1, 5), kMidnight},
    });
}

// A date filter's text names the same day whichever way it comes in; the cases run under several
// locales, each with its own notation, and the forms every locale reads.
TEST(DateText, DateEntryReadsTheLocaleIsoAndTheWrittenForm)
{
    using Kind = DateEntry::Kind;
    // The locale is a Qt locale name such as "de_DE"; the date matters only for rows of kind Date.
    struct EntryCase
    {
        const char* locale;
        const char* text;
        Kind kind;
        QDate date;
    };
    // Day 1 and month 5 differ, so "01/05/2024" tells the orders apart: May 1 in day-first
    // locales, January 5 under en_US.
    const QDate may1(2024, 5, 1);
    // NoDate covers empty text, blanks and "NULL" in any case. NotADate covers a time alone, a
    // slash date under de_DE (whose own form is dotted), a thirteenth month and unseparated
    // digits. "Now" expects today.
    const EntryCase cases[] = {
        {"en_GB", "01/05/2024", Kind::Date, may1},
        {"fr_FR", "01/05/2024", Kind::Date, may1},
        {"de_DE", "01.05.2024", Kind::Date, may1},
        {"en_US", "01/05/2024", Kind::Date, QDate(2024, 1, 5)},
        {"de_DE", "01/05/2024", Kind::NotADate, {}},
        {"en_GB", "5/13/2024", Kind::NotADate, {}}, // no thirteenth month
        {"en_GB", "2024-05-01", Kind::Date, may1},
        {"de_DE", "2024-05-01", Kind::Date, may1},
        {"fr_FR", "01-May-2024", Kind::Date, may1},
        {"de_DE", "01-May-2024", Kind::Date, may1},
        {"en_GB", " 01-May-2024 ", Kind::Date, may1},
        {"fr_FR", "", Kind::NoDate, {}},
        {"fr_FR", "  ", Kind::NoDate, {}},
        {"de_DE", "NULL", Kind::NoDate, {}},
        {"en_GB", "null", Kind::NoDate, {}},
        {"en_GB", "Now", Kind::Date, QDate::currentDate()},
        {"en_GB", "14:30", Kind::NotADate, {}},
        {"en_GB", "someday", Kind::NotADate, {}},
        {"en_GB", "20240501", Kind::NotADate, {}},
    };
    for (const EntryCase& c : cases) {
        // The QLocale is built per row from its name, so each text is read under its own locale
        // only.
        const DateEntry entry = ReadDateEntry(QString::fromUtf8(c.text), QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(entry.kind, c.kind) << c.locale << " \"" << c.text << '"';
        // Rows of other kinds carry no date to compare.
        if (c.kind == Kind::Date) {
            EXPECT_EQ(entry.date, c.date) << c.locale << " \"" << c.text << '"';
        }
    }
}

// The written form uses an English month abbreviation, so de_DE, fr_FR and da_DK must accept "Mar"
// as well.
TEST(DateText, DateEntryTextReadsBackUnderEveryLocale)
{
    // Day 9 and month 3 differ, so a reading that swapped them would give 3 September and fail the
    // date comparison.
    const QDate date(2024, 3, 9);
    EXPECT_EQ(DateEntryText(date), "09-Mar-2024");
    for (const char* locale : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "da_DK"}) {
        const DateEntry entry = ReadDateEntry(DateEntryText(date), QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(entry.kind, DateEntry::Kind::Date) << locale;
        EXPECT_EQ(entry.date, date) << locale;
    }
}
