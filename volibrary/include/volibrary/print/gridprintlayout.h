#pragma once

#include <volibrary/system/printsources.h>
#include <volibrary/volibrary_export.h>

#include <vector>

namespace volibrary {

// How a grid is cut into pages: column bands across, row blocks down. Every band takes at least
// one visible column and every block at least one row, so a column wider than the page or a row
// taller than the page is printed alone instead of stopping the job.
class VOLIBRARY_EXPORT GridPrintLayout
{
public:
    static constexpr int HiddenLimit = 50;   // twips: a row or column this small is hidden
    static constexpr int ColumnGap = 50;
    static constexpr int BandOverhead = 520;
    static constexpr int LeftMargin = 500;

    struct Band
    {
        int first = 0;
        int last = -1;
    };

    static bool Hidden(int size) { return size <= HiddenLimit; }

    // Bands over columns 0..Cols-1 for a page of the given width; hidden columns join the band
    // they fall in and take no room.
    static std::vector<Band> Bands(const PrintGridSource& grid, double pageWidth);
    // The last row of the block that starts at `first` (a row after the heading row): rows are
    // taken while the title's height + 50 + their heights stay within 80 % of the page height.
    static int BlockEnd(const PrintGridSource& grid, int first, double titleHeight, double pageHeight);
};

} // namespace volibrary
