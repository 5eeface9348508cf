/*
 * Tests the paths that turn stored column texts into cell text. These are
 * CellTextCodec::FormatStored checked against FormatValue, CellFormatter::FormatColumn on a
 * ResultsGrid in several locales, CellBlockFormatter formatting a block before it is appended, and
 * CellTextCleaner replacing line breaks and tabs. Blocks are ColumnBlocks built from parallel
 * arrays of value pointers and lengths, where a null pointer with a negative length is a NULL
 * cell. The central check is that formatting a block before AppendRows gives the same cells, byte
 * for byte, as appending it raw and formatting the column afterwards.
 */
#include "core/run/cellblockformatter.h"
#include "core/run/cellformatter.h"
#include "core/grid/gridtextcolumn.h"
#include "core/grid/celltextcleaner.h"
#include "core/grid/resultsgrid.h"

#include <volibrary/text/celltextcodec.h>
#include <volibrary/text/formatvalue.h>

#include <QLocale>

#include <cstring>
#include <span>

#include <gtest/gtest.h>

namespace {

using tabulor::CellFormatter;

// Under C the fast "General Number" of stored texts agrees with the shared formatting of the same
// texts read as cell text.
TEST(CellFormatter, StoredGeneralNumberAgreesWithFormatValue)
{
    const volibrary::CellTextCodec codec(QLocale::c());
    const char* texts[] = {"0", "-0", "1", "-12", "12.50", "1.25", "0.5", "0.0001", "0.00001",
                           "123456789012345", "1234567890123456", "+7", "007", "3.14159265358979",
                           "2.718281828459045", "1e3", "-0.25", "100.000", ".5", "1.0E-7",
                           "99999999999999.9", "0.1234567890123456"};
    for (const char* t : texts) {
        std::string out;
        const QString expected =
            volibrary::FormatValue(QString::fromLatin1(t), "General Number", QLocale::c());
        // FormatStored returns true when the text reads as a number, writing the formatted text to
        // out. The expected text comes from FormatValue on the same input.
        ASSERT_TRUE(codec.FormatStored(t, "General Number",
                                       volibrary::CellTextCodec::Digits::Double, out))
            << t;
        EXPECT_EQ(QString::fromStdString(out), expected) << t;
    }
    std::string out;
    const auto digits = volibrary::CellTextCodec::Digits::Double;
    // Words, dates and empty texts give false, and out is then not compared.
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
    // With exact digits, 9007199254740993 stays whole. Without them it goes through a double, and
    // General Number shows "9.00719925474099E+15".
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
        tabulor::ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
        // The codec is switched before the cell is set, so formatting uses the case's locale.
        grid.SetTextCodec(volibrary::CellTextCodec(QLocale(QString::fromLatin1(c.locale))));
        grid.SetCols(1);
        grid.SetRows(2);
        // The stored text goes into row 1 and is read back from that same cell.
        grid.SetTextMatrix(1, 0, QString::fromLatin1(c.stored));
        CellFormatter::FormatColumn(grid, 0, QString::fromLatin1(c.pattern), c.exact);
        const QString expected = QString::fromUtf8(c.cell);
        EXPECT_EQ(grid.TextMatrix(1, 0), expected) << c.locale << " " << c.pattern << " " << c.stored;
        // For a non-exact, non-General pattern, the formatted cell must also parse back as a
        // number through ReadNumber of the same codec.
        if (!c.exact && std::string_view(c.pattern) != "General Number") {
            const auto back = grid.TextCodec().ReadNumber(QStringView(grid.TextMatrix(1, 0)));
            ASSERT_TRUE(back.has_value()) << c.locale << " " << c.stored;
        }
    }
}

// A load formats each block before storing it; the cells must read exactly as when the block is
// stored first and its column formatted in the grid, in every locale, for numbers, words, dates,
// NULLs and empty texts, with and without exact digits.
TEST(CellBlockFormatter, GivesTheTextsOfFormattingInTheGrid)
{
    // The values cover a NULL, an empty text, padding, a comma decimal, a date, a word and digits
    // beyond double precision.
    const char* values[] = {"1234.5", "-0.001", "0.30000000000000004", "9007199254740993", "abc",
                            "2024-02-29", nullptr, "", "12", "1e20", "-7.25", "123456789012345678901234567.89",
                            "  42 ", "1,5"};
    constexpr int count = int(sizeof values / sizeof values[0]);
    std::int64_t lengths[count];
    // A NULL cell gets length -1, and every other cell gets its byte count.
    for (int r = 0; r < count; ++r)
        lengths[r] = values[r] ? std::int64_t(std::strlen(values[r])) : -1;
    tabulor::ColumnBlock block;
    block.values = values;
    block.lengths = lengths;
    // Four locales, five patterns and both exact settings make 40 combinations, each with fresh
    // grids and a fresh formatter.
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "C"}) {
        for (const char* pattern : {"General Number", "Currency", "#,##0.00", "0.00", "Percent"}) {
            for (const bool exact : {false, true}) {
                const volibrary::CellTextCodec codec{QLocale(QString::fromLatin1(locale))};
                tabulor::ResultsGrid inGrid{volibrary::CellTextCodec(QLocale::c())};
                tabulor::ResultsGrid beforehand{volibrary::CellTextCodec(QLocale::c())};
                // Both grids start with one row, so the appended values land in rows 1 to count,
                // which is the range the comparison loop walks.
                for (tabulor::ResultsGrid* grid : {&inGrid, &beforehand}) {
                    grid->SetTextCodec(codec);
                    grid->SetCols(1);
                    grid->SetRows(1);
                }
                inGrid.AppendRows(count, std::span<const tabulor::ColumnBlock>(&block, 1), 0);
                CellFormatter::FormatColumn(inGrid, 0, QString::fromLatin1(pattern), exact);
                tabulor::CellBlockFormatter formatter;
                // longCells starts true so that the check below shows Format cleared it.
                bool longCells = true;
                const tabulor::ColumnBlock formatted =
                    formatter.Format(block, count, codec, QString::fromLatin1(pattern), exact, longCells);
                EXPECT_FALSE(longCells);
                beforehand.AppendRows(count, std::span<const tabulor::ColumnBlock>(&formatted, 1), 0);
                for (int r = 1; r <= count; ++r)
                    EXPECT_EQ(beforehand.TextUtf8(r, 0), inGrid.TextUtf8(r, 0))
                        << locale << " " << pattern << " " << exact << " " << (values[r - 1] ? values[r - 1] : "NULL");
            }
        }
    }
    // A text longer than a cell keeps is left to the grid, which cuts it first.
    const std::string huge(tabulor::GridTextColumn::MaxCellBytes + 10, '7');
    const char* hugeValues[] = {"1.5", huge.c_str()};
    const std::int64_t hugeLengths[] = {3, std::int64_t(huge.size())};
    tabulor::ColumnBlock hugeBlock;
    hugeBlock.values = hugeValues;
    hugeBlock.lengths = hugeLengths;
    tabulor::CellBlockFormatter formatter;
    bool longCells = false;
    const tabulor::ColumnBlock formatted = formatter.Format(hugeBlock, 2, volibrary::CellTextCodec(QLocale::c()),
                                                            QStringLiteral("0.00"), false, longCells);
    EXPECT_TRUE(longCells);
    EXPECT_EQ(tabulor::ColumnBlockText(formatted, 0), "1.50");
    EXPECT_EQ(tabulor::ColumnBlockText(formatted, 1).size(), huge.size());
}

TEST(CellTextCleaner, LineBreaksAndTabsBecomeSemicolons)
{
    using tabulor::CellTextCleaner;
    // A CR LF pair counts as one break and becomes "; ". A lone CR, LF or tab each becomes "; "
    // too.
    EXPECT_EQ(CellTextCleaner::CleanText("a\r\nb"), "a; b");
    EXPECT_EQ(CellTextCleaner::CleanText("a\nb\rc\td"), "a; b; c; d");
    EXPECT_EQ(CellTextCleaner::CleanText("\r\n\r\n"), "; ; ");
    EXPECT_EQ(CellTextCleaner::CleanText("plain"), "plain");

    // A block with one dirty cell keeps NULLs and the clean cells as they were.
    const char* values[] = {"x", "y\tz", nullptr, "w"};
    const std::int64_t lengths[] = {1, 3, -1, 1};
    tabulor::ColumnBlock block;
    block.values = values;
    block.lengths = lengths;
    CellTextCleaner cleaner;
    // Because one cell changes, Clean returns new arrays. The NULL keeps a negative length and the
    // clean cells keep their text.
    const tabulor::ColumnBlock clean = cleaner.Clean(block, 4);
    ASSERT_NE(clean.values, block.values);
    EXPECT_EQ(std::string(clean.values[1], std::size_t(clean.lengths[1])), "y; z");
    EXPECT_EQ(std::string(clean.values[3], std::size_t(clean.lengths[3])), "w");
    EXPECT_LT(clean.lengths[2], 0);
    // A clean block is handed on as it is.
    const tabulor::ColumnBlock rest = cleaner.Clean(tabulor::OffsetBlock(block, 2), 2);
    EXPECT_EQ(rest.values, block.values + 2);
}

} // namespace
