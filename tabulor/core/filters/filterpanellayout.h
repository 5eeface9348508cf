#pragma once

#include <vector>

namespace tabulor {

// Where the controls of the filter panel go, in twips: two filters a row, odd filters at the
// left margin, even ones at the widest label + 4500, each label followed by its input control and
// then its look-up and clear buttons.
class FilterPanelLayout
{
public:
    static constexpr int FirstRowGap = 240;    // below the title strip
    static constexpr int RowGap = 30;
    static constexpr int OddLeft = 500;
    static constexpr int EvenColumnOffset = 4500;
    static constexpr int LabelToInput = 60;
    static constexpr int ButtonGap = 20;
    static constexpr int LabelDrop = 30;
    static constexpr int BottomMargin = 240;

    struct Sizes
    {
        int labelWidth = 0;
        int inputWidth = 0;
        int inputHeight = 0;
        int browseWidth = 0; // 0: no look-up button
        int clearWidth = 0;  // 0: no clear button
    };
    struct Rect
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };
    struct Placement
    {
        Rect label;
        Rect input;
        Rect browse; // width 0 when none
        Rect clear;  // width 0 when none
    };
    struct Result
    {
        std::vector<Placement> filters;
        int panelHeight = 0;
    };

    // labelHeight is the height of the label controls, the same for all.
    static Result Compute(int titleStripHeight, int labelHeight, const std::vector<Sizes>& filters);
};

} // namespace tabulor
