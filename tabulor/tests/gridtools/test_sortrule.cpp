// The Data Sorting rule text ("3+", "12-"), read and written in its one place.

#include "gridtools/sortrule.h"

#include <gtest/gtest.h>

using namespace tabulor;

namespace {

// The result Parse should give for one text; column -1 where the rule names no column.
struct RuleCase
{
    const char* name;
    const char* text;
    bool empty;
    int column;
    bool descending;
};

class SortRuleParse : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(SortRuleParse, ReadsColumnAndDirection)
{
    const RuleCase& c = GetParam();
    // Parse reads the column from the leading number and the direction from the last character.
    const SortRule rule = SortRule::Parse(QString::fromUtf8(c.text));
    EXPECT_EQ(rule.empty, c.empty) << c.text;
    EXPECT_EQ(rule.column, c.column) << c.text;
    EXPECT_EQ(rule.descending, c.descending) << c.text;
    // Order is 2 for descending, otherwise 1, including for an empty rule.
    EXPECT_EQ(rule.Order(), c.descending ? 2 : 1) << c.text;
}

// Each case is named after its name field, so failures show "Blanks" rather than an index.
INSTANTIATE_TEST_SUITE_P(
    Texts, SortRuleParse,
    ::testing::Values(
        RuleCase{"Empty", "", true, -1, false}, RuleCase{"Ascending", "3+", false, 3, false},
        RuleCase{"Descending", "12-", false, 12, true},
        RuleCase{"FirstColumn", "0-", false, 0, true},
        // The column by its leading number, the direction by the last character.
        RuleCase{"NoDirection", "7", false, 7, false}, RuleCase{"Blanks", " 4 -", false, 4, true},
        RuleCase{"Fraction", "2.9+", false, 2, false}, RuleCase{"NoNumber", "x-", false, 0, true},
        // A number no column can have names none.
        RuleCase{"TooLarge", "99999999999+", false, -1, false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Text and Parse round-trip: each column and direction read back unchanged.
TEST(SortRule, TextReadsBackAsTheSameRule)
{
    for (const int column : {0, 3, 12, 250}) {
        for (const bool descending : {false, true}) {
            const QString text = SortRule::Text(column, descending);
            // The text is the decimal column followed by '+' for ascending or '-' for descending,
            // e.g. 12 descending gives "12-".
            EXPECT_EQ(text, QString::number(column) + (descending ? u'-' : u'+'));
            const SortRule rule = SortRule::Parse(text);
            EXPECT_FALSE(rule.empty);
            EXPECT_EQ(rule.column, column);
            EXPECT_EQ(rule.descending, descending);
        }
    }
}

} // namespace
