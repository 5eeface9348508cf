/*
 * Tests LeadingNumber, which reads a number from the start of a string, ignores whatever follows,
 * and returns 0 when no number is found.
 */
#include <volibrary/text/leadingnumber.h>

#include <QString>

#include <gtest/gtest.h>

using volibrary::LeadingNumber;

TEST(LeadingNumber, ReadsTheNumberAtTheStart)
{
    struct Case { const char* text; double expected; };
    // Leading spaces and tabs are skipped, but a space after the sign gives 0. An exponent may be
    // e, E or d ("2d2" is 2 × 10² = 200), and an incomplete one such as "2e+" is dropped. "&H"
    // reads hex, and overflow such as "1e999" gives 0.
    const Case cases[] = {
        {"", 0},           {"abc", 0},        {"12", 12},         {"  12", 12},
        {"\t 7x", 7},      {"3+", 3},         {"12-", 12},        {"-4.5", -4.5},
        {"+4.5", 4.5},     {".5", 0.5},       {"-.25abc", -0.25}, {"1.", 1},
        {"1.5e3", 1500},   {"1.5E-2", 0.015}, {"2e", 2},          {"2e+", 2},
        {"2d2", 200},      {"12.5kg", 12.5},  {"1,234", 1},       {"- 5", 0},
        {"+", 0},          {".", 0},          {"-", 0},           {"1 2", 1},
        {"&HFF", 255},     {"&h1a", 26},      {"  &H10zz", 16},   {"&H", 0},
        {"&G1", 0},        {"1e999", 0},      {"007", 7},         {"1.2.3", 1.2},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(LeadingNumber, IgnoresTheUsersDecimalSeparator)
{
    // A comma never acts as a decimal point, whatever the locale.
    EXPECT_DOUBLE_EQ(LeadingNumber(u"3,75"), 3.0);
    EXPECT_DOUBLE_EQ(LeadingNumber(u"3.75"), 3.75);
}
