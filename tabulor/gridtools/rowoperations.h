#pragma once

#include "gridtools/gridtoolscontext.h"

namespace tabulor {

// The row menu's work: inserting and removing rows (with the record count following the data
// rows added or removed) and the row heights.
class RowOperations
{
public:
    static constexpr double kFitText = -2;

    explicit RowOperations(GridToolsContext& context);

    // An empty data row at the current row (the current row moves down); the count grows by 1.
    void InsertRow();
    // Asks, then removes the selected rows; returns the number of data rows removed (0 when the
    // answer was No). The record count drops by that number.
    int RemoveRows();
    // Removes rows first..last in one move; returns the data rows among them.
    int RemoveRange(int first, int last);
    // -2 fits the selected cells' text; a positive factor multiplies the heights.
    void SetRowHeights(double factor);

    // The height -2 gives a cell of `text` in a column `colWidth` twips wide with a font of
    // `points` measured at `textWidth` twips.
    static int FitHeight(int textLength, int textWidth, int colWidth, double points);

private:
    int CapHeight(int height) const;
    int TextHeight() const;

    GridToolsContext& m_ctx;
};

} // namespace tabulor
