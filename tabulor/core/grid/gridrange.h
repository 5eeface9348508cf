#pragma once

namespace tabulor {

// A rectangle of grid cells, rows firstRow..lastRow by columns firstCol..lastCol.
struct GridRange {
    int firstRow = 0;
    int lastRow = -1;
    int firstCol = 0;
    int lastCol = -1;
};

} // namespace tabulor
