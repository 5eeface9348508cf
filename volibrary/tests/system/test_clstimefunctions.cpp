/*
 * Checks the clsTimeFunctions conversions between minute counts, decimal hours and "hh:mm" texts
 * against tables of inputs and expected results. Each row goes through one conversion and is
 * compared, and the input, format and actual result are streamed into the failure message. The
 * last test feeds every conversion values that are too large, infinite or NaN and expects the
 * empty or zero result of a failed conversion, then checks the boundary at 2147483647 minutes.
 */
#include <volibrary/system/clstimefunctions.h>

#include <gtest/gtest.h>

#include <limits>

using volibrary::clsTimeFunctions;

namespace {

TEST(TimeFunctions, MinutesToHours)
{
    // expected is a QVariant because zero and negative minutes give the integer 0, while other
    // inputs give a string. For example, 90 minutes is 1.5 hours, which gives "01.50". 119.6
    // minutes in string format rounds to 120 and gives "02:00". 6030 minutes keeps all three hour
    // digits as "100.50". The format value 3 lies outside the enumeration and gives an empty
    // string.
    const struct
    {
        double minutes;
        volibrary::enuTimeTypes format;
        QVariant expected;
    } table[] = {
        {90, volibrary::intReturnDecimalFormat, QStringLiteral("01.50")},
        {45, volibrary::intReturnDecimalFormat, QStringLiteral("00.75")},
        {6030, volibrary::intReturnDecimalFormat, QStringLiteral("100.50")},
        {125, volibrary::intReturnStringFormat, QStringLiteral("02:05")},
        {45, volibrary::intReturnStringFormat, QStringLiteral("00:45")},
        {60, volibrary::intReturnStringFormat, QStringLiteral("01:00")},
        {119.6, volibrary::intReturnStringFormat, QStringLiteral("02:00")},
        {6000, volibrary::intReturnStringFormat, QStringLiteral("100:00")},
        {0, volibrary::intReturnStringFormat, QVariant(0)},
        {-5, volibrary::intReturnDecimalFormat, QVariant(0)},
        {30, static_cast<volibrary::enuTimeTypes>(3), QStringLiteral("")},
    };
    for (auto row : table) {
        const QVariant result = clsTimeFunctions::ConvertMinsToHours(row.minutes, row.format);
        EXPECT_EQ(result, row.expected) << row.minutes << " format " << row.format << " gave "
                                        << result.toString().toStdString();
    }
}

TEST(TimeFunctions, HoursToMinutes)
{
    // A number is taken as decimal hours, so 1.5 gives 90. A text with a colon is hours and
    // minutes, so "2:05" gives 2*60+5=125. A text without a colon is decimal hours, so "1.25"
    // gives 75. Zero, negative, empty and non-numeric inputs all give 0.
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(1.5), 90);
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(QStringLiteral("2:05")), 125);
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(QStringLiteral("0:45")), 45);
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(QStringLiteral("1.25")), 75);
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(0), 0);
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(-2), 0);
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(QStringLiteral("")), 0);
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(QStringLiteral("soon")), 0);
    // 1e12 hours times 60 is far beyond a 32-bit minute count, so the result is the failure value
    // 0 rather than a wrapped number.
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(1e12), 0);
}

TEST(TimeFunctions, DecimalToNormal)
{
    // For 1.75, the whole hour is 1 and 0.75*60 = 45 minutes, which gives "01:45". For 1.999, the
    // minutes are 119.94, which round to 120 and carry into the hour as "02:00". A negative value
    // puts its sign before the padded hours.
    const struct
    {
        double value;
        const char* expected;
    } table[] = {
        {1.75, "01:45"}, {0, "00:00"}, {12.5, "12:30"}, {1.999, "02:00"}, {-1.5, "-01:30"}, {100.25, "100:15"},
    };
    for (const auto& row : table)
        EXPECT_EQ(clsTimeFunctions::ConvertDecimalToNormalTime(row.value).toStdString(), row.expected) << row.value;
}

TEST(TimeFunctions, NormalToDecimal)
{
    // EXPECT_DOUBLE_EQ against 2.333 means the result is rounded to three decimals. "2:20" gives 2
    // + 20/60 = 2.3333…, which becomes 2.333, and "10:05" gives 10.0833…, which becomes 10.083. A
    // text without a colon ("3") or an empty text gives 0.
    const struct
    {
        const char* text;
        double expected;
    } table[] = {
        {"1:30", 1.5}, {"2:20", 2.333}, {"0:45", 0.75}, {"3", 0}, {"", 0}, {"4:00", 4}, {"10:05", 10.083},
    };
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ(clsTimeFunctions::ConvertNormalToDecimalTime(QString::fromLatin1(row.text)), row.expected)
            << row.text;
}

// Values whose minutes do not fit a 32-bit count give the empty or zero result of a failed
// conversion, never overflowed texts such as "000inf" or "-9223372036854775808:…".
TEST(TimeFunctions, OutOfRangeValuesGiveEmptyOrZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 2147483648*60 is the first whole-hour value whose minutes exceed the largest 32-bit count.
    // Each value is also negated for ConvertDecimalToNormalTime, so both signs must fail to the
    // empty text.
    for (const double value : {1e20, 1e300, inf, nan, 2147483648.0 * 60.0}) {
        for (auto format : {volibrary::intReturnDecimalFormat, volibrary::intReturnStringFormat}) {
            const QVariant result = clsTimeFunctions::ConvertMinsToHours(value, format);
            EXPECT_EQ(result, QVariant(QString())) << value << " format " << format << " gave "
                                                   << result.toString().toStdString();
        }
        EXPECT_EQ(clsTimeFunctions::ConvertDecimalToNormalTime(value).toStdString(), "") << value;
        EXPECT_EQ(clsTimeFunctions::ConvertDecimalToNormalTime(-value).toStdString(), "") << value;
        EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(value), 0) << value;
    }
    // "35791395:00" is 2147483700 minutes, just past 2147483647. The other texts overflow through
    // an exponent in either the hours or the minutes part.
    for (const char* text : {"1e20:00", "2:1e300", "1e300:00", "99999999:00", "35791395:00"})
        EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(QString::fromLatin1(text)), 0) << text;
    for (const char* text : {"1e20:00", "1e300:30", "2:1e300", "1e308:00"})
        EXPECT_EQ(clsTimeFunctions::ConvertNormalToDecimalTime(QString::fromLatin1(text)), 0.0) << text;

    // Negative values stay "0 or less", and the largest count still converts.
    for (const double value : {-1e20, -inf}) {
        auto format = volibrary::intReturnStringFormat;
        // A negative minute count that is out of range still gives the integer 0 of an ordinary
        // non-positive input, not the empty string of a failed conversion.
        EXPECT_EQ(clsTimeFunctions::ConvertMinsToHours(value, format), QVariant(0)) << value;
    }
    auto format = volibrary::intReturnStringFormat;
    // 35791394*60 = 2147483640, so 2147483647 minutes is 35791394 hours and 7 minutes. It is the
    // largest count, and it must convert in both directions.
    EXPECT_EQ(clsTimeFunctions::ConvertMinsToHours(2147483647.0, format),
              QVariant(QStringLiteral("35791394:07")));
    EXPECT_EQ(clsTimeFunctions::ConvertHoursToMins(QStringLiteral("35791394:07")), 2147483647);
}

} // namespace
