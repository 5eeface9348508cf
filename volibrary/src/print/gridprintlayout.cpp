#include <volibrary/print/gridprintlayout.h>

namespace volibrary {

std::vector<GridPrintLayout::Band> GridPrintLayout::Bands(const PrintGridSource& grid, double pageWidth)
{
    std::vector<Band> bands;
    const int cols = grid.Cols();
    int col = 0;
    while (col < cols) {
        Band band{col, col - 1};
        double used = BandOverhead;
        int visible = 0;
        for (; col < cols; ++col) {
            const int width = grid.ColWidth(col);
            if (Hidden(width)) {
                band.last = col;
                continue;
            }
            const double needed = used + (visible > 0 ? ColumnGap : 0) + width;
            // The first visible column always goes in, however wide: the loop must advance.
            if (visible > 0 && needed > pageWidth)
                break;
            used = needed;
            ++visible;
            band.last = col;
        }
        if (visible == 0 && !bands.empty())
            bands.back().last = band.last;   // trailing hidden columns: nothing of their own to print
        else
            bands.push_back(band);
    }
    return bands;
}

int GridPrintLayout::BlockEnd(const PrintGridSource& grid, int first, double titleHeight,
                              double pageHeight)
{
    const int rows = grid.Rows();
    const double limit = pageHeight * 0.8;
    double used = titleHeight + 50;
    int taken = 0;
    int row = first;
    for (; row < rows; ++row) {
        const int height = grid.RowHeight(row);
        if (Hidden(height))
            continue;
        // The first row always goes in, however tall: the loop must advance.
        if (taken > 0 && used + height > limit)
            break;
        used += height;
        ++taken;
    }
    return row - 1;
}

} // namespace volibrary
