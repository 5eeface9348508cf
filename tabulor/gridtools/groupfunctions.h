#pragma once

#include "gridtools/gridtoolscontext.h"

#include <QString>

namespace tabulor {

// The group engine: cuts the grid into groups by the grouping columns of the totals settings and
// writes a function row under every group (Average 1, Sub-Total 3 plus a Grand-Total, Min 5,
// Max 6, Count 7), or replaces the data by one row per group (roll-up 8).
//
// Two single passes over the rows: bottom-up it decides where function rows go (group keys are
// the lower-cased grouping texts joined in column order) and rebuilds the row order once;
// top-down it accumulates every value slot with running sums and writes each function row from
// them, resetting after the function rows of a group.
class GroupFunctions
{
public:
    explicit GroupFunctions(GridToolsContext& context);

    // InsertGroupFunctions: returns the row the caller makes the grid's TopRow (1 when there is
    // nothing to show). With askFirst the "Report Totals" page is asked for through the Prompter;
    // a cancelled answer changes nothing.
    int InsertGroupFunctions(int function, bool sortFirst, bool askFirst);

    // The Prompter form the ask-first run shows, and its value names.
    static inline const QString kTotalsForm = QStringLiteral("Report Totals");
    static inline const QString kGroupingColumns = QStringLiteral("GroupingColumns");
    static inline const QString kValueColumns = QStringLiteral("ValueColumns");
    static inline const QString kSubTotalsActive = QStringLiteral("SubTotalsActive");
    static inline const QString kAutoDataSort = QStringLiteral("AutoDataSort");

    // The "Report Totals" page through the Prompter; the answer goes into the settings. False
    // when cancelled.
    bool AskTotalsPage();

private:
    int Finish(int result);

    GridToolsContext& m_ctx;
};

// The progress text of long grid passes: "Processed: 45%".
QString ProcessedText(double processed, double divisor);

} // namespace tabulor
