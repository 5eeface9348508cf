#pragma once

#include "gridtools/gridtoolscontext.h"

#include <QString>

namespace tabulor {

// The "Numeric formatting" menu: a number format for the selected cells, which also becomes the
// format of the selected number columns (used by the totals and saved with the report).
class NumberFormatter
{
public:
    static constexpr int kCustomIndex = 7;

    explicit NumberFormatter(GridToolsContext& context);

    // The format of mnuNumFormatOptions(index): "0" .. "0.0000", "Currency"; empty for the
    // custom item and unknown indexes.
    static QString MenuFormat(int index);
    // The prompt of the custom-format input box.
    static QString CustomPrompt();

    void RunNumberMenu(int index);
    // Applies `format` to the selection (no questions).
    void Apply(const QString& format);

private:
    GridToolsContext& m_ctx;
};

} // namespace tabulor
