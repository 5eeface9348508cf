/*
 * Tests ParseNumericText and IsNumericText against one table per locale, so the two must agree:
 * the first returns an optional value, and the second says whether that value exists. Each locale
 * test lists texts with the expected verdict and, for accepted texts, the parsed value.
 */
#include <volibrary/text/numerictext.h>

#include <QString>

#include <gtest/gtest.h>

using volibrary::IsNumericText;
using volibrary::ParseNumericText;

namespace {

struct Case
{
    const char* text;
    bool numeric;
    double value;
};

// The value is compared only when the row expects a number and the parser produced one. Rows
// expected to fail carry a 0 that is never read.
void Check(const QLocale& locale, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto parsed = ParseNumericText(text, locale);
        EXPECT_EQ(parsed.has_value(), c.numeric) << locale.name().toStdString() << " \"" << c.text << '"';
        EXPECT_EQ(IsNumericText(text, locale), c.numeric) << c.text;
        if (parsed && c.numeric) {
            EXPECT_DOUBLE_EQ(*parsed, c.value) << locale.name().toStdString() << " \"" << c.text << '"';
        }
    }
}

} // namespace

TEST(NumericText, UnitedStatesLocale)
{
    // In the US rules a thousands comma must precede exactly three digits. The dollar sign may
    // stand before or after the minus sign, or after the number. Parentheses make a value negative
    // but are refused together with a minus sign. Underflow "1e-400" reads as 0, while overflow
    // "1e999" is refused.
    Check(QLocale(QLocale::English, QLocale::UnitedStates), {
        {"12", true, 12},                {" 12 ", true, 12},            {"-12.5", true, -12.5},
        {"+3", true, 3},                 {".5", true, 0.5},             {"1,234.50", true, 1234.5},
        {"1,234,567", true, 1234567},    {"$1,234.50", true, 1234.5},   {"-$3", true, -3},
        {"$-3", true, -3},               {"($1,234.50)", true, -1234.5}, {"(12)", true, -12},
        {"1.5E3", true, 1500},           {"2e-2", true, 0.02},          {"&HFF", true, 255},
        {"1.5 $", true, 1.5},            {"1e-400", true, 0},
        {"", false, 0},                  {"   ", false, 0},            {"abc", false, 0},
        {"12abc", false, 0},             {"1,", false, 0},             {",5", false, 0},
        {"1.2.3", false, 0},             {"(-12)", false, 0},          {"(12", false, 0},
        {"2024-01-05", false, 0},        {"1e", false, 0},             {"--1", false, 0},
        {"1e999", false, 0},             {"$", false, 0},              {"12 Main St", false, 0},
        {"1,234,50", false, 0},  // a separator stands only before a group of three digits
        {"1,23", false, 0},              {"0,123", false, 0},          {"1234,567", false, 0},
        {"1.234,50", false, 0},
    });
}

TEST(NumericText, GermanLocaleSwapsSeparatorsAndUsesEuro)
{
    // The German locale swaps the separators, with '.' grouping digits and ',' as the decimal
    // point, so the US form "1,234.50" is refused. '$' is not accepted here, while '€' is accepted
    // before a closing parenthesis or after the number.
    Check(QLocale(QLocale::German, QLocale::Germany), {
        {"1.234,50", true, 1234.5},     {"1.234,50 €", true, 1234.5}, {"-3,25", true, -3.25},
        {"(5 €)", true, -5},            {"12", true, 12},
        {"1,234.50", false, 0},         {"$5", false, 0},
    });
}

TEST(NumericText, FrenchLocaleAcceptsSpacesAsThousandsSeparators)
{
    // A plain space or a narrow no-break space groups the digits, and a lone ',' is the decimal
    // point.
    Check(QLocale(QLocale::French, QLocale::France), {
        {"1 234,5", true, 1234.5},
        {"1\xe2\x80\xaf" "234,5", true, 1234.5},  // narrow no-break space
        {"1,5", true, 1.5},
    });
}

TEST(NumericText, CLocaleReadsNumbersTheUnitedStatesWay)
{
    // The C locale reads numbers the US way: '$' as currency, ',' for grouping and '.' as the
    // decimal point, so '€' and the German form are refused.
    Check(QLocale::c(), {
        {"1,234.50", true, 1234.5}, {"$1,234.50", true, 1234.5}, {"($2.00)", true, -2},
        {"1.234,50", false, 0},     {"€5", false, 0},
    });
}
