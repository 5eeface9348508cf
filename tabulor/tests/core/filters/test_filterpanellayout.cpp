// Placement of the filter panel's controls, in twips.

#include "core/filters/filterpanellayout.h"

#include <gtest/gtest.h>

using tabulor::FilterPanelLayout;
using Rect = FilterPanelLayout::Rect;

namespace {

FilterPanelLayout::Sizes Text(int label, bool browse = false)
{
    return {label, 1935, 360, browse ? 330 : 0, 330};
}

} // namespace

TEST(FilterPanelLayout, TwoFiltersARowAtTheWidestLabelPlus4500)
{
    // Five filters: a text box with look-up, a number box, a check box, a date picker, a text box.
    const std::vector<FilterPanelLayout::Sizes> filters = {
        Text(900, true), {1500, 1395, 360, 0, 330}, {1200, 255, 240, 0, 0}, {1300, 1935, 330, 0, 0}, Text(700)};
    const auto layout = FilterPanelLayout::Compute(330, 240, filters);
    ASSERT_EQ(layout.filters.size(), 5u);
    const int widest = 1500;
    const int firstTop = 330 + 240;
    // Row 1: filters 1 and 2.
    EXPECT_EQ(layout.filters[0].label, (Rect{500, firstTop + 30, 900, 240}));
    EXPECT_EQ(layout.filters[0].input, (Rect{500 + widest + 60, firstTop, 1935, 360}));
    EXPECT_EQ(layout.filters[0].browse, (Rect{500 + widest + 60 + 1935 + 20, firstTop, 330, 360}));
    EXPECT_EQ(layout.filters[0].clear.left, layout.filters[0].browse.left + 330 + 20);
    EXPECT_EQ(layout.filters[1].label.left, widest + 4500);
    EXPECT_EQ(layout.filters[1].input, (Rect{widest + 4500 + widest + 60, firstTop, 1395, 360}));
    EXPECT_EQ(layout.filters[1].browse.width, 0);
    EXPECT_EQ(layout.filters[1].clear.left, layout.filters[1].input.left + 1395 + 20);
    // Row 2 starts below the input of the filter before it (filter 2, 360 high).
    const int secondTop = firstTop + 360 + 30;
    EXPECT_EQ(layout.filters[2].input.top, secondTop);
    EXPECT_EQ(layout.filters[3].input.top, secondTop);
    EXPECT_EQ(layout.filters[2].clear.width, 0);
    // Row 3 follows filter 4's height (330).
    const int thirdTop = secondTop + 330 + 30;
    EXPECT_EQ(layout.filters[4].input.top, thirdTop);
    EXPECT_EQ(layout.filters[4].label.left, 500);
    EXPECT_EQ(layout.panelHeight, thirdTop + 360 + 240);
}

TEST(FilterPanelLayout, NoFiltersNoPanel)
{
    const auto layout = FilterPanelLayout::Compute(330, 240, {});
    EXPECT_TRUE(layout.filters.empty());
    EXPECT_EQ(layout.panelHeight, 0);
}

TEST(FilterPanelLayout, TheTallerInputOfARowSetsThePanelBottom)
{
    const auto layout = FilterPanelLayout::Compute(300, 240, {{800, 1935, 360, 0, 0}, {800, 1935, 500, 0, 0}});
    EXPECT_EQ(layout.panelHeight, 300 + 240 + 500 + 240);
}
