#pragma once

#include "ui/common/indexedtoolbar.h"

namespace tabulor::ui {

// The grid toolbar `tbrGrid`: 32 positions, 4, 8, 11, 13, 17, 23, 26 and 30 being separators, the
// others buttons named `tbrGridButton<n>` with their tooltips. Grid lines (5) and cell-marker
// (6) show pressed while on. Clicks are reported as ItemClicked(n); GridCommands acts.
class GridToolbar : public IndexedToolbar
{
    Q_OBJECT

public:
    static constexpr int ItemCount = 32;
    enum Item {
        GridMenuItem = 1, Properties = 2, Copy = 3, GridLines = 5, CellMarker = 6, AutoSizeRows = 7,
        ColumnMenu = 9, RowMenu = 10, Search = 12, SortAscending = 14, SortDescending = 15,
        SortMulti = 16, Grouping = 18, Functions = 19, PreviousFunction = 20, NextFunction = 21,
        Formulas = 22, FontMenu = 24, NumberMenu = 25, AlignLeft = 27, AlignCentre = 28,
        AlignRight = 29, OpenResource = 31, Email = 32
    };

    explicit GridToolbar(QWidget* parent = nullptr);

    static bool IsSeparator(int item);
    static QString ToolTip(int item);
    // The texts that follow the current column (shown as the buttons' status tips).
    void SetColumnTexts(const QString& columnCaption, const QString& sortCaption);

signals:
    void ItemClicked(int item);
};

} // namespace tabulor::ui
