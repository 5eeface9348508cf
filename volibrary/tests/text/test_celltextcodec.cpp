#include <volibrary/text/celltextcodec.h>

#include "support/qtprinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using volibrary::CellTextCodec;

const char* const kLocales[] = {"C",     "en_US", "en_GB", "de_DE", "de_CH", "fr_FR", "da_DK",
                                "tr_TR", "it_IT", "es_ES", "nl_NL", "pt_BR", "sv_SE"};

// Every locale x pattern x value: the cell text reads back as the number it was written from
// (to the decimals the pattern shows), through the same codec, and is not taken for a date.
TEST(CellTextCodec, FormattedCellsReadBackInEveryLocale)
{
    const char* const patterns[] = {"General Number", "0",        "0.00",    "#,##0.00",
                                    "#,##0",          "Currency", "Standard", "#0.0000"};
    const double values[] = {0.0,     0.5,       -0.001,     1.25,         999.0,   1000.0,
                             -1234.5, 5012024.0, 3467130.9, 119005.5, 1e12 + 0.25, 0.001};
    for (const char* name : kLocales) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(name))};
        for (const char* pattern : patterns) {
            const int decimals = QString::fromLatin1(pattern).contains(u'.')
                                     ? int(QString::fromLatin1(pattern).section(u'.', 1).size())
                                 : QString::fromLatin1(pattern) == u"General Number" ? 15
                                 : QString::fromLatin1(pattern) == u"0" || QString::fromLatin1(pattern) == u"#,##0"
                                     ? 0
                                     : 2;
            for (const double value : values) {
                const QString cell = codec.Format(value, QString::fromLatin1(pattern));
                const std::optional<double> back = codec.ReadNumber(QStringView(cell));
                ASSERT_TRUE(back.has_value()) << name << " " << pattern << " " << value << " -> "
                                              << cell.toStdString();
                const double expected = std::round(value * std::pow(10.0, std::min(decimals, 6)))
                                        / std::pow(10.0, std::min(decimals, 6));
                EXPECT_NEAR(*back, expected, 1e-6 * std::max(1.0, std::fabs(value)))
                    << name << " " << pattern << " " << value << " -> " << cell.toStdString();
                // The UTF-8 reader the grid uses agrees with the UTF-16 one.
                const QByteArray utf8 = cell.toUtf8();
                const auto fromUtf8 =
                    codec.ReadNumber(std::string_view(utf8.constData(), std::size_t(utf8.size())));
                ASSERT_TRUE(fromUtf8.has_value()) << name << " " << cell.toStdString();
                EXPECT_EQ(*fromUtf8, *back) << name << " " << cell.toStdString();
                // Formatting the cell text again changes nothing.
                EXPECT_EQ(codec.Format(cell, QString::fromLatin1(pattern)), cell)
                    << name << " " << pattern << " " << cell.toStdString();
            }
        }
    }
}

struct ReadCase
{
    const char* locale;
    const char* text;
    std::optional<double> value;
};

// What is a number where "." groups thousands: dates, short decimals and misplaced separators
// are not; a separator counts only before a group of exactly three digits.
TEST(CellTextCodec, NumericTextsUnderGroupingLocales)
{
    const ReadCase cases[] = {
        {"de_DE", "05.01.2024", std::nullopt},
        {"de_DE", "0.5", std::nullopt},
        {"de_DE", "-0.001", std::nullopt},
        {"de_DE", "1.234", 1234},
        {"de_DE", "1.234.567,5", 1234567.5},
        {"de_DE", "12.34", std::nullopt},
        {"de_DE", "1234.567", std::nullopt},
        {"de_DE", "1.2345", std::nullopt},
        {"de_DE", "1.234,50 €", 1234.5},
        {"de_DE", "-1,5", -1.5},
        {"da_DK", "27.01.2020", std::nullopt},
        {"da_DK", "1.234,50 kr.", 1234.5},
        {"tr_TR", "5.01.2024", std::nullopt},
        {"it_IT", "0.25", std::nullopt},
        {"es_ES", "1.000", 1000},
        {"nl_NL", "31.12.1999", std::nullopt},
        {"pt_BR", "R$ 1.234,56", 1234.56},
        {"de_CH", "1'234.50", 1234.5},
        {"de_CH", "1\u2019234.50", 1234.5},
        {"de_CH", "12'34", std::nullopt},
        {"fr_FR", "119 005,50", 119005.5},
        {"fr_FR", "119\u202f005,50", 119005.5},
        {"fr_FR", "1 2345", std::nullopt},
        {"en_US", "1,234.50", 1234.5},
        {"en_US", "0,5", std::nullopt},
        {"en_US", "05.01.2024", std::nullopt},
        {"en_US", "1,2,3", std::nullopt},
        {"en_US", "($1,234.50)", -1234.5},
        {"C", "1,234.5", 1234.5},
        {"C", "0.5", 0.5},
    };
    for (const ReadCase& c : cases) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(c.locale))};
        const QString text = QString::fromUtf8(c.text);
        const std::optional<double> value = codec.ReadNumber(QStringView(text));
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.locale << " " << c.text;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value) << c.locale << " " << c.text;
        }
        EXPECT_EQ(codec.LooksNumeric(std::string_view(c.text)), c.value.has_value())
            << c.locale << " " << c.text;
    }
}

// Files outside the program get "." decimals and no grouping whatever the display locale; a
// date or a word is no number, and a plain cell keeps every digit it has.
TEST(CellTextCodec, PlainNumberForFiles)
{
    struct Case
    {
        const char* locale;
        const char* text;
        const char* plain; // nullptr: no number
    };
    const Case cases[] = {
        {"de_DE", "1.234,50", "1234.5"},
        {"de_DE", "12,50", "12.50"},
        {"de_DE", "-0,25", "-0.25"},
        {"de_DE", "1.234.567,5 \u20ac", "1234567.5"},
        {"de_DE", "05.01.2024", nullptr},
        {"en_US", "1,234.50", "1234.5"},
        {"en_US", "($1,234.50)", "-1234.5"},
        {"en_US", "12345678901234567890", "12345678901234567890"},
        {"en_US", "abc", nullptr},
        {"en_US", "", nullptr},
        {"fr_FR", "119\u202f005,50", "119005.5"},
        {"C", "0.5", "0.5"},
    };
    for (const Case& c : cases) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(c.locale))};
        std::string out = "stale";
        const bool ok = codec.PlainNumber(std::string_view(c.text), out);
        EXPECT_EQ(ok, c.plain != nullptr) << c.locale << " " << c.text;
        EXPECT_EQ(out, c.plain ? c.plain : "") << c.locale << " " << c.text;
    }
}

// Cell bytes read as dates exactly as the same text does (the ISO fast path included).
TEST(CellTextCodec, DatesFromCellBytesMatchDatesFromText)
{
    const char* const texts[] = {"2024-01-05", "2024-01-05 14:30:15", "2024-01-05T14:30:15",
                                 "2024-02-30", "2024-13-01", "2024-01-05 25:00:00", "05.01.2024",
                                 "05-Jan-2024", "1/5/2024", "14:30", "abc", "", "2024-01-0x"};
    for (const char* locale : {"C", "en_US", "de_DE"}) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(locale))};
        for (const char* text : texts) {
            const QString qtext = QString::fromUtf8(text);
            EXPECT_EQ(codec.ReadDate(std::string_view(text)), codec.ReadDate(QStringView(qtext)))
                << locale << " " << text;
        }
    }
}

// A date the locale writes is never a number in that locale.
TEST(CellTextCodec, DatesAreNeverNumeric)
{
    const volibrary::DateTimeValue days[] = {{QDate(2024, 1, 5), QTime(0, 0)},
                                              {QDate(2020, 1, 27), QTime(0, 0)},
                                              {QDate(1999, 12, 31), QTime(13, 5, 0)}};
    for (const char* name : kLocales) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(name))};
        for (const auto& day : days) {
            for (const char* pattern :
                 {"Short Date", "General Date", "dd.mm.yyyy", "d.m.yyyy", "dd-mmm-yyyy"}) {
                const QString cell = codec.Format(day, QString::fromLatin1(pattern));
                EXPECT_FALSE(codec.LooksNumeric(QStringView(cell))) << name << " " << cell.toStdString();
                if (!QString::fromLatin1(pattern).contains(u'.')) {
                    EXPECT_TRUE(codec.ReadDate(cell).has_value()) << name << " " << cell.toStdString();
                }
            }
        }
    }
}

// Rounding to the shown decimals happens on the value, never on a misread text.
TEST(CellTextCodec, FormatsCellTextInItsOwnLocale)
{
    const CellTextCodec de{QLocale(QStringLiteral("de_DE"))};
    EXPECT_EQ(de.Format(QStringLiteral("-0,001"), QStringLiteral("0.00")), "0,00");
    EXPECT_EQ(de.Format(QStringLiteral("-0.001"), QStringLiteral("0.00")), "-0.001"); // no number
    EXPECT_EQ(de.Format(QStringLiteral("1.234,5"), QStringLiteral("#,##0.00")), "1.234,50");
    EXPECT_EQ(de.Format(QStringLiteral("05.01.2024"), QStringLiteral("#,##0.00")), "05.01.2024");
    const CellTextCodec gb{QLocale(QStringLiteral("en_GB"))};
    EXPECT_EQ(gb.Format(1234.5, QStringLiteral("Currency")), QString::fromUtf8("£1,234.50"));
    EXPECT_EQ(gb.Format(-5.0, QStringLiteral("Currency")), QString::fromUtf8("(£5.00)"));
}

// Under C a pattern's "/" stays "/"; "mmm" is the three-letter month where a locale has one,
// and such dates read back.
TEST(CellTextCodec, DatePatternSeparatorsAndMonthAbbreviations)
{
    struct Case
    {
        const char* locale;
        QDate date;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"C", QDate(2024, 1, 5), "dd/mm/yyyy", "05/01/2024"},
        {"C", QDate(2024, 1, 5), "hh:nn", "00:00"},
        {"C", QDate(2024, 9, 5), "dd-mmm-yyyy", "05-Sep-2024"},
        {"en_GB", QDate(2024, 9, 5), "dd-mmm-yyyy", "05-Sep-2024"},
        {"en_US", QDate(2024, 9, 5), "dd-mmm-yyyy", "05-Sep-2024"},
        {"de_DE", QDate(2024, 3, 5), "dd-mmm-yyyy", "05-Mär-2024"},
        {"de_DE", QDate(2024, 1, 5), "dd-mmm-yyyy", "05-Jan-2024"},
        {"de_DE", QDate(2024, 1, 5), "dd/mm/yyyy", "05.01.2024"},
        {"es_ES", QDate(2024, 9, 5), "dd-mmm-yyyy", "05-sep-2024"},
        {"da_DK", QDate(2024, 5, 5), "dd-mmm-yyyy", "05-maj-2024"},
        {"nl_NL", QDate(2024, 3, 5), "dd-mmm-yyyy", "05-mrt-2024"},
        {"fr_FR", QDate(2024, 7, 5), "dd-mmm-yyyy", "05-juil-2024"}, // "juin"/"juil" stay apart
    };
    for (const Case& c : cases) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(c.locale))};
        const QString text =
            codec.Format(volibrary::DateTimeValue{c.date, QTime(0, 0)}, QString::fromLatin1(c.pattern));
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.locale << " " << c.pattern;
        if (QString::fromLatin1(c.pattern).contains(QLatin1String("mmm"))) {
            const auto back = codec.ReadDate(text);
            ASSERT_TRUE(back.has_value()) << c.locale << " " << text.toStdString();
            EXPECT_EQ(back->date, c.date) << c.locale << " " << text.toStdString();
        }
    }
}

// Text order is the locale's, ignoring case: accented capitals sort where readers expect them.
TEST(CellTextCodec, CollationOrdersAccentsAndIgnoresCase)
{
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "da_DK"}) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(name))};
        EXPECT_LT(codec.CompareText(QStringLiteral("Île-de-France"), QStringLiteral("Zürich")), 0) << name;
        EXPECT_LT(codec.CompareText(QStringLiteral("Émile"), QStringLiteral("Zoë")), 0) << name;
        EXPECT_EQ(codec.CompareText(QStringLiteral("abc"), QStringLiteral("ABC")), 0) << name;
        EXPECT_EQ(codec.SortKey(QStringLiteral("Zürich")).compare(codec.SortKey(QStringLiteral("ZÜRICH"))), 0)
            << name;
    }
}

} // namespace

namespace {

// Plain number cells ("[-]digits[point digits]") take a short way around the general reader; it
// must give the value from_chars reads, to the last bit and the sign of zero, in either decimal
// point convention and on both sides of the limits where the short way stops (2^53, 22 decimals).
TEST(CellTextCodec, PlainCellsReadToTheBitAsFromChars)
{
    std::vector<std::string> texts = {"0", "-0", "0.0", "-0.000", "5.", ".5", "-.5", "007", "1.5",
                                      "123.45", "-99.99", "0.1", "0.3", "2.675", "1.0000000000000002",
                                      "9007199254740991", "9007199254740992", "9007199254740993",
                                      "900719925474099.3", "12345678901234567890.5", "0.1234567890123456789",
                                      "0.0000000000000000000001", "0.00000000000000000000001",
                                      "1.7976931348623157", "4.9406564584124654", "1" + std::string(30, '0'),
                                      "0." + std::string(30, '0') + "1"};
    // Random digit strings with a point anywhere, a sign, and leading or trailing zeros.
    std::mt19937 random(17);
    for (int k = 0; k < 20000; ++k) {
        const int length = 1 + int(random() % 24);
        std::string text = random() % 3 == 0 ? "-" : "";
        for (int d = 0; d < length; ++d)
            text += char('0' + random() % 10);
        if (random() % 4 != 0)
            text.insert(text.size() - random() % (length + 1), 1, '.');
        texts.push_back(text);
    }
    for (const char* name : {"C", "de_DE"}) {
        const volibrary::CellTextCodec codec{QLocale(QString::fromLatin1(name))};
        const char point = char(codec.DecimalPoint().unicode());
        for (const std::string& plain : texts) {
            double expected = 0;
            const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
            if (ec != std::errc() || end != plain.data() + plain.size())
                continue;
            std::string cell = plain;
            std::replace(cell.begin(), cell.end(), '.', point);
            const std::optional<double> value = codec.ReadNumber(std::string_view(cell));
            ASSERT_TRUE(value.has_value()) << name << " " << cell;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(expected))
                << name << " " << cell << " read " << *value << " expected " << expected;
        }
    }
}

// The "General Number" form written without a QString is Format's text to the byte, in locales
// with the plain "." / "-", a "," decimal point, the minus sign U+2212 and an Arabic decimal
// separator; exponent forms included.
TEST(CellTextCodec, GeneralNumberFormAgreesWithFormat)
{
    for (const char* localeName : {"C", "de_DE", "fr_FR", "sv_SE", "ar_EG"}) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(localeName))};
        for (const double v : {0.0, -0.0, 1.0, -1.0, 1234.5, -12.5, 0.1, 0.0001, 123456789012345.0,
                               0.1 + 0.2, 2.0 / 3.0, 1e14 + 0.5, -0.00012345, 1e15, 0.00001, -1.5e20,
                               1.23456789012345e-7, 999999999999999.5}) {
            char buffer[CellTextCodec::GeneralNumberCapacity];
            const std::size_t n = codec.GeneralNumberUtf8(v, buffer);
            ASSERT_GT(n, 0u) << v;
            EXPECT_EQ(QString::fromUtf8(buffer, qsizetype(n)), codec.Format(v, QStringLiteral("General Number")))
                << localeName << " " << v;
        }
        char buffer[CellTextCodec::GeneralNumberCapacity];
        EXPECT_EQ(QString::fromUtf8(buffer, qsizetype(codec.GeneralNumberUtf8(1e15, buffer))),
                  QStringLiteral("1E+15"));
        EXPECT_EQ(codec.GeneralNumberUtf8(std::nan(""), buffer), 0u);
        EXPECT_EQ(codec.GeneralNumberUtf8(HUGE_VAL, buffer), 0u);
    }
}

// The short way to the number form (the shortest text that reads back, when it has at most
// fifteen significant digits) and the rounding way must agree with Format on cell-like
// decimals, on doubles with all seventeen digits, around the ends of the plain form and far
// beyond them.
TEST(CellTextCodec, GeneralNumberFormOfManyValuesAgreesWithFormat)
{
    std::vector<double> values = {999999999999999.4, 999999999999999.5, 99999999999999.95, 0.0001,
                                  0.00009999999999999999, 0.000100000000000000005, 1e-4 * (1 + 1e-15),
                                  123456789012345.6, 0.30000000000000004, 1.0000000000000002, 5e-324,
                                  1.7976931348623157e308, 9.99999999999999e-5};
    std::mt19937_64 random(17);
    for (int k = 0; k < 4000; ++k) {
        // Cell-like decimals ("1234.56"), then doubles of every digit in the plain form's range,
        // then values of any size.
        values.push_back(double(std::int64_t(random() % 100000000)) / std::pow(10.0, double(random() % 9)));
        values.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-4.2, 15.2)(random))
                         * (random() % 2 ? -1 : 1));
        values.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-300, 300)(random))
                         * (random() % 2 ? -1 : 1));
    }
    for (const char* localeName : {"C", "de_DE", "sv_SE"}) {
        const CellTextCodec codec{QLocale(QString::fromLatin1(localeName))};
        for (const double v : values) {
            char buffer[CellTextCodec::GeneralNumberCapacity];
            const std::size_t n = codec.GeneralNumberUtf8(v, buffer);
            EXPECT_EQ(QString::fromUtf8(buffer, qsizetype(n)), codec.Format(v, QStringLiteral("General Number")))
                << localeName << " " << std::setprecision(17) << v;
        }
    }
}

} // namespace
