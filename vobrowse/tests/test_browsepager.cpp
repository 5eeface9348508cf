// Paging arithmetic and the limits of the look-up list.

#include "browsepager.h"

#include <gtest/gtest.h>

using vobrowse::internal::BrowsePager;

namespace {

TEST(BrowsePager, PagesOfSixtyShowAtMostFiveHundredRecords)
{
    struct Case { std::int64_t records, page, first; int rows; bool back, next; };
    const Case cases[] = {
        {501, 1, 0, 60, false, true},    // limit reached: 9 pages
        {501, 8, 420, 60, true, true},
        {501, 9, 480, 20, true, false},  // the 501st record is never listed
        {500, 9, 480, 20, true, false},
        {60, 1, 0, 60, false, false},    // one page: Next off on page 1
        {61, 1, 0, 60, false, true},
        {61, 2, 60, 1, true, false},
        {1, 1, 0, 1, false, false},
        {5000, 9, 480, 20, true, true},  // a stored procedure has no fetch limit; the list still stops
        {501, 10, 0, 0, false, false},   // no such page
        {501, 0, 0, 0, false, false},
        {0, 1, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        const BrowsePager::Page page = BrowsePager::PageOf(c.records, c.page);
        EXPECT_EQ(page.firstRecord, c.first) << c.records << "/" << c.page;
        EXPECT_EQ(page.rows, c.rows) << c.records << "/" << c.page;
        EXPECT_EQ(page.backEnabled, c.back) << c.records << "/" << c.page;
        EXPECT_EQ(page.nextEnabled, c.next) << c.records << "/" << c.page;
    }
    EXPECT_EQ(BrowsePager::PageCount(501), 9);
    EXPECT_EQ(BrowsePager::PageCount(0), 0);
}

TEST(BrowsePager, LimitMessageOnlyWhenTheFetchLimitWasReached)
{
    EXPECT_TRUE(BrowsePager::LimitReached(501));
    EXPECT_FALSE(BrowsePager::LimitReached(500));
    EXPECT_EQ(BrowsePager::LimitMessage(),
              QStringLiteral("Your query selected more that 500 records, only 500 have been listed."));
}

TEST(BrowsePager, RowKeysAndPageLabel)
{
    EXPECT_EQ(BrowsePager::RowKey(61), QStringLiteral("61k"));
    EXPECT_EQ(BrowsePager::PositionOfKey(QStringLiteral("61k")), 61);
    EXPECT_EQ(BrowsePager::PositionOfKey(QStringLiteral("k")), 0);
    EXPECT_EQ(BrowsePager::PageLabel(2, 9), QStringLiteral("Page 2 of 9"));
    EXPECT_EQ(BrowsePager::PageLabel(0, 9), QString());
}

} // namespace
