#include "core/run/cellformatter.h"
#include "core/grid/celltextcleaner.h"

#include <volibrary/formatvalue.h>

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using tabulor::CellFormatter;

// The fast "General Number" of the grid load must agree with the shared formatting.
TEST(CellFormatter, GeneralNumberAgreesWithFormatValue)
{
    const char* texts[] = {"0", "-0", "1", "-12", "12.50", "1.25", "0.5", "0.0001", "0.00001",
                           "123456789012345", "1234567890123456", "+7", "007", "3.14159265358979",
                           "2.718281828459045", "1e3", "-0.25", "100.000", ".5", "1.0E-7",
                           "99999999999999.9", "0.1234567890123456"};
    for (const char* t : texts) {
        std::string out;
        const QString expected =
            volibrary::FormatValue(QString::fromLatin1(t), "General Number", QLocale::c());
        ASSERT_TRUE(CellFormatter::GeneralNumber(t, out)) << t;
        EXPECT_EQ(QString::fromStdString(out), expected) << t;
    }
    std::string out;
    EXPECT_FALSE(CellFormatter::GeneralNumber("abc", out));
    EXPECT_FALSE(CellFormatter::GeneralNumber("2024-01-05", out));
    EXPECT_FALSE(CellFormatter::GeneralNumber("", out));
}

TEST(CellTextCleaner, LineBreaksAndTabsBecomeSemicolons)
{
    using tabulor::CellTextCleaner;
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
