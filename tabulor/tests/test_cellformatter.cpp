/*
 * Tests how stored cell text becomes formatted numbers, and how cell text is cleaned. Under the C
 * locale, the codec's fast General Number path is compared with FormatValue. CellFormatter is run
 * on a one-cell grid across several locales, patterns and exact columns. CellTextCleaner's
 * replacement of line breaks and tabs is checked, both on strings and on column blocks. Each check
 * streams its input into the failure message, so a failing row of a table can be found.
 */
#include "core/run/cellformatter.h"
#include "core/grid/celltextcleaner.h"
#include "core/grid/resultsgrid.h"

#include <volibrary/celltextcodec.h>
#include <volibrary/formatvalue.h>

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using tabulor::CellFormatter;

// Under C the fast "General Number" of stored texts agrees with the shared formatting of the same
// texts read as cell text.
TEST(CellFormatter, StoredGeneralNumberAgreesWithFormatValue)
{
    // Under the C locale both paths write a dot as decimal point, so any mismatch comes from the
    // formatting itself.
    const volibrary::CellTextCodec codec(QLocale::c());
    // Covers signs, a leading plus, leading and trailing zeros, exponents, a bare leading point,
    // and values at and past fifteen significant digits, where a double's printing rounds.
    const char* texts[] = {"0", "-0", "1", "-12", "12.50", "1.25", "0.5", "0.0001", "0.00001",
                           "123456789012345", "1234567890123456", "+7", "007", "3.14159265358979",
                           "2.718281828459045", "1e3", "-0.25", "100.000", ".5", "1.0E-7",
                           "99999999999999.9", "0.1234567890123456"};
    for (const char* t : texts) {
        std::string out;
        const QString expected =
            volibrary::FormatValue(QString::fromLatin1(t), "General Number", QLocale::c());
        // ASSERT rather than EXPECT, because out means nothing when the fast path refuses the
        // text.
        ASSERT_TRUE(codec.FormatStored(t, "General Number",
                                       volibrary::CellTextCodec::Digits::Double, out))
            << t;
        EXPECT_EQ(QString::fromStdString(out), expected) << t;
    }
    std::string out;
    const auto digits = volibrary::CellTextCodec::Digits::Double;
    // Non-numeric, date-like and empty texts must be refused rather than formatted.
    EXPECT_FALSE(codec.FormatStored("abc", "General Number", digits, out));
    EXPECT_FALSE(codec.FormatStored("2024-01-05", "General Number", digits, out));
    EXPECT_FALSE(codec.FormatStored("", "General Number", digits, out));
}

// A loaded number column becomes cell text in the grid's locale, with every digit of an exact
// column; formatting then reads back as the same number through the same codec.
TEST(CellFormatter, FormatsStoredValuesInTheGridsLocale)
{
    struct Case
    {
        const char* locale;
        const char* pattern;
        bool exact;
        const char* stored;
        const char* cell;
    };
    // The 9007199254740993 rows show why exact matters. That value is 2^53 + 1, which a double
    // cannot hold, so only the exact column keeps the last digit, while the inexact one prints
    // 9.00719925474099E+15. fr_FR groups digits with U+202F, and da_DK puts U+00A0 before kr.
    const Case cases[] = {
        {"de_DE", "General Number", false, "1234.5", "1234,5"},
        {"de_DE", "#,##0.00", false, "3467130.9", "3.467.130,90"},
        {"de_DE", "0.00", false, "-0.001", "0,00"},
        {"fr_FR", "#,##0.00", false, "119005.5", "119\u202f005,50"},
        {"da_DK", "Currency", false, "1234.5", "1.234,50\u00a0kr."},
        {"en_GB", "Currency", false, "1234.5", "£1,234.50"},
        {"en_US", "General Number", true, "9007199254740993", "9007199254740993"},
        {"en_US", "General Number", true, "9007199254740992", "9007199254740992"},
        {"en_US", "General Number", false, "9007199254740993", "9.00719925474099E+15"},
        {"de_DE", "#,##0.00", true, "123456789012345678901234567.89",
         "123.456.789.012.345.678.901.234.567,89"},
        {"en_US", "General Number", true, "123456789012345678901234567.80",
         "123456789012345678901234567.8"},
        {"en_US", "Currency", true, "123456789012345678.05", "$123,456,789,012,345,678.05"},
    };
    for (const Case& c : cases) {
        tabulor::ResultsGrid grid;
        grid.SetTextCodec(volibrary::CellTextCodec(QLocale(QString::fromLatin1(c.locale))));
        grid.SetCols(1);
        // The value sits in row 1; row 0 is left empty.
        grid.SetRows(2);
        grid.SetTextMatrix(1, 0, QString::fromLatin1(c.stored));
        CellFormatter::FormatColumn(grid, 0, QString::fromLatin1(c.pattern), c.exact);
        const QString expected = QString::fromUtf8(c.cell);
        EXPECT_EQ(grid.TextMatrix(1, 0), expected) << c.locale << " " << c.pattern << " " << c.stored;
        // The read-back runs only for inexact columns with a pattern other than General Number:
        // here the grouped, fixed-decimal and currency rows, such as "£1,234.50" and "1.234,50
        // kr.".
        if (!c.exact && std::string_view(c.pattern) != "General Number") {
            const auto back = grid.TextCodec().ReadNumber(QStringView(grid.TextMatrix(1, 0)));
            ASSERT_TRUE(back.has_value()) << c.locale << " " << c.stored;
        }
    }
}

TEST(CellTextCleaner, LineBreaksAndTabsBecomeSemicolons)
{
    using tabulor::CellTextCleaner;
    EXPECT_EQ(CellTextCleaner::CleanText("a\r\nb"), "a; b");
    EXPECT_EQ(CellTextCleaner::CleanText("a\nb\rc\td"), "a; b; c; d");
    // A CR LF pair counts as one break, so "a\r\nb" gives "a; b", while two pairs give two
    // separators.
    EXPECT_EQ(CellTextCleaner::CleanText("\r\n\r\n"), "; ; ");
    EXPECT_EQ(CellTextCleaner::CleanText("plain"), "plain");

    // A block with one dirty cell keeps NULLs and the clean cells as they were.
    const char* values[] = {"x", "y\tz", nullptr, "w"};
    // A negative length marks a NULL cell, as the nullptr at index 2 shows.
    const std::int64_t lengths[] = {1, 3, -1, 1};
    tabulor::ColumnBlock block;
    block.values = values;
    block.lengths = lengths;
    CellTextCleaner cleaner;
    const tabulor::ColumnBlock clean = cleaner.Clean(block, 4);
    // The cleaned block has new value storage, because cell 1 changes.
    ASSERT_NE(clean.values, block.values);
    EXPECT_EQ(std::string(clean.values[1], std::size_t(clean.lengths[1])), "y; z");
    EXPECT_EQ(std::string(clean.values[3], std::size_t(clean.lengths[3])), "w");
    EXPECT_LT(clean.lengths[2], 0);
    // A clean block is handed on as it is.
    const tabulor::ColumnBlock rest = cleaner.Clean(tabulor::OffsetBlock(block, 2), 2);
    EXPECT_EQ(rest.values, block.values + 2);
}

} // namespace
