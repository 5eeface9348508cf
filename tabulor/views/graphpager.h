#pragma once

namespace tabulor {

class ResultsGrid;

// What the window shows of the graph page after a move: whether going back and going on are
// possible.
struct GraphPageState
{
    bool backEnabled = false;
    bool nextEnabled = false;
};

// Moves the grid selection to a graph page. delta is plus or minus the items per page (0 only
// reports the state of the current page); startRow 0 means none, 1 or more places the page there.
// Moves Row, RowSel, Col, ColSel and TopRow.
class GraphPager
{
public:
    static GraphPageState SelectGraphPage(ResultsGrid& grid, int delta, int startRow = 0);
};

} // namespace tabulor
