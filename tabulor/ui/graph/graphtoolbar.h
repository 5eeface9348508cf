#pragma once

#include "ui/common/indexedtoolbar.h"

namespace tabulor::ui {

// The graph toolbar `tbrGraph`: 16 positions, 4 and 10 being separators, the others buttons named
// `tbrGraphButton<n>` with their tooltips. The type buttons (5 to 9), the 3D switch (11), the 3D
// mark (12) and the paging buttons (15, 16) show pressed states that GraphCommands sets; a click
// never leaves a state of its own behind. Clicks are reported as ItemClicked(n).
class GraphToolbar : public IndexedToolbar
{
    Q_OBJECT

public:
    static constexpr int ItemCount = 16;
    enum Item {
        GraphMenuItem = 1, Properties = 2, Copy = 3, Bar = 5, Line = 6, Area = 7, Step = 8, Pie = 9,
        Switch3D = 11, Mark3D = 12, DataLabels = 13, SortDescending = 14, PageBack = 15, NextPage = 16
    };

    explicit GraphToolbar(QWidget* parent = nullptr);

    static bool IsSeparator(int item) { return item == 4 || item == 10; }
    static QString Caption(int item);
    static QString ToolTip(int item);

signals:
    void ItemClicked(int item);
};

} // namespace tabulor::ui
