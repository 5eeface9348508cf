/*
 * Places the labels, inputs and buttons of the filters in a grid of two columns, in twips.
 */
#include "core/filters/filterpanellayout.h"

#include <algorithm>

namespace tabulor {

FilterPanelLayout::Result FilterPanelLayout::Compute(int titleStripHeight, int labelHeight,
                                                     const std::vector<Sizes>& filters)
{
    Result result;
    if (filters.empty())
        return result;
    int widestLabel = 0;
    for (const Sizes& sizes : filters)
        widestLabel = std::max(widestLabel, sizes.labelWidth);

    int top = titleStripHeight + FirstRowGap;
    int bottom = 0;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const Sizes& sizes = filters[i];
        // Index 0 is filter 1, so even indexes are odd filters and each one starts a new row.
        const bool odd = i % 2 == 0; // filter numbers count from 1
        // Example: with a title strip of 300, row 1 is at 540. Filter 3 then sits at 540 plus the
        // input height of filter 2 plus 30.
        if (odd && i > 0)
            top = top + filters[i - 1].inputHeight + RowGap;
        // Example: with a widest label of 1200, the odd inputs start at 1760, and an even label
        // goes at 5700 with its input at 6960.
        const int left = odd ? OddLeft : widestLabel + EvenColumnOffset;
        Placement placement;
        placement.label = {left, top + LabelDrop, sizes.labelWidth, labelHeight};
        placement.input = {left + widestLabel + LabelToInput, top, sizes.inputWidth, sizes.inputHeight};
        int next = placement.input.left + placement.input.width + ButtonGap;
        if (sizes.browseWidth > 0) {
            placement.browse = {next, top, sizes.browseWidth, sizes.inputHeight};
            next += sizes.browseWidth + ButtonGap;
        }
        if (sizes.clearWidth > 0)
            placement.clear = {next, top, sizes.clearWidth, sizes.inputHeight};
        bottom = std::max(bottom, top + sizes.inputHeight);
        result.filters.push_back(placement);
    }
    // An empty list returns no placements and a height of 0.
    result.panelHeight = bottom + BottomMargin;
    return result;
}

} // namespace tabulor
