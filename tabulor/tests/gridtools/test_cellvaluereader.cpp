/*
 * Tests how cell texts are read as numbers and as date stamps. CellTextCodec::ReadNumber is called
 * through its UTF-8 string_view overload and its QString overload, and the two must agree on what
 * counts as a number and on its value. CellValueReader::ReadDateStamp turns recognised date texts
 * into a yyyymmddhhmmss integer, and returns nothing for anything else.
 */
#include "gridtools/cellvaluereader.h"

#include <volibrary/text/celltextcodec.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using tabulor::CellValueReader;

namespace {

const volibrary::CellTextCodec& CCodec()
{
    // A single C-locale codec is built on first use and shared by every test in this file.
    static const volibrary::CellTextCodec codec{QLocale::c()};
    return codec;
}

struct NumberCase
{
    const char* text;
    // nullopt means the text must not be read as a number.
    std::optional<double> value;
};

class ReadNumber : public ::testing::TestWithParam<NumberCase>
{
};

// The codec's UTF-8 fast path and its general reader must agree on what is a number.
TEST_P(ReadNumber, ReadsCellsAsTheTotalsDo)
{
    const NumberCase& c = GetParam();
    const std::optional<double> value = CCodec().ReadNumber(std::string_view(c.text));
    const std::optional<double> wide = CCodec().ReadNumber(QString::fromUtf8(c.text));
    // The two overloads are checked against each other first, so a disagreement is reported before
    // the value comparison.
    ASSERT_EQ(value.has_value(), wide.has_value()) << c.text;
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *c.value) << c.text;
    }
}

// Currency signs and thousands separators are skipped, and brackets negate, so "(0.50)" reads as
// -0.5. "inf", "nan", doubled signs, and dashes inside the text are rejected.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumber,
    ::testing::Values(NumberCase{"12", 12}, NumberCase{"-3.5", -3.5}, NumberCase{"+4", 4},
                      NumberCase{"1e3", 1000}, NumberCase{".5", 0.5}, NumberCase{"1,234.50", 1234.5},
                      NumberCase{"$1,000.50", 1000.5}, NumberCase{"(0.50)", -0.5},
                      NumberCase{" 7 ", 7}, NumberCase{"", std::nullopt},
                      NumberCase{"abc", std::nullopt}, NumberCase{"inf", std::nullopt},
                      NumberCase{"nan", std::nullopt}, NumberCase{"+-5", std::nullopt},
                      NumberCase{"1-2", std::nullopt}, NumberCase{"2024-03-05", std::nullopt},
                      NumberCase{"-", std::nullopt}, NumberCase{"e5", std::nullopt}));

std::optional<std::int64_t> Stamp(std::string_view text)
{
    return CellValueReader::ReadDateStamp(text, CCodec());
}

TEST(ReadDateStamp, IsoAndNamedMonthForms)
{
    // A date with no time gets 000000 as its time part; "2024-02-30" is rejected because the day
    // does not exist.
    EXPECT_EQ(Stamp("2024-03-05"), 20240305000000);
    EXPECT_EQ(Stamp("2024-03-05 10:30:15"), 20240305103015);
    EXPECT_EQ(Stamp("2024-03-05T10:30"), 20240305103000);
    EXPECT_EQ(Stamp("05-Mar-2024"), 20240305000000);
    EXPECT_EQ(Stamp("2024-02-30"), std::nullopt);
    EXPECT_EQ(Stamp("12"), std::nullopt);
    EXPECT_EQ(Stamp("10:30"), std::nullopt); // a time alone is no date
    EXPECT_EQ(Stamp(""), std::nullopt);
}

} // namespace
