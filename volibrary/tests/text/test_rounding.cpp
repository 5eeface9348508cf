/*
 * Tests RoundHalfEven, which takes exact halves to the even neighbour and other values to the
 * nearest integer, ignores the floating-point rounding mode, and passes NaN and infinity through.
 */
#include <volibrary/text/rounding.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

using volibrary::RoundHalfEven;

TEST(RoundHalfEven, TakesHalvesToTheEvenNeighbour)
{
    struct Case { double value; double expected; };
    // 4503599627370497.0 is 2^52 + 1, an odd integer that must come back unchanged.
    const Case cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},   {-0.5, 0},  {-1.5, -2},
        {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7},
        {1e15 + 0.5, 1e15},     {4503599627370497.0, 4503599627370497.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(RoundHalfEven, IgnoresTheCurrentRoundingMode)
{
    // The mode is restored before asserting, so a failure cannot leave FE_UPWARD set for later
    // tests.
    const int saved = std::fegetround();
    std::fesetround(FE_UPWARD);
    const double result = RoundHalfEven(2.5);
    std::fesetround(saved);
    EXPECT_EQ(result, 2.0);
}

TEST(RoundHalfEven, PassesNonFiniteValuesThrough)
{
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
    EXPECT_EQ(RoundHalfEven(INFINITY), INFINITY);
}
