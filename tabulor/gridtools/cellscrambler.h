#pragma once

#include "gridtools/gridtoolscontext.h"

namespace tabulor {

// Ctrl+L / Ctrl+U: the selected data cells' texts scrambled or unscrambled with voLibrary's
// string scrambler, after a warning the user must answer Yes. Function rows and the function
// label column stay as they are.
class CellScrambler
{
public:
    static constexpr int kScramble = -1;
    static constexpr int kUnscramble = -2;

    explicit CellScrambler(GridToolsContext& context);

    // `command` is kScramble or kUnscramble; false when the user did not answer Yes.
    bool Run(int command);

private:
    GridToolsContext& m_ctx;
};

} // namespace tabulor
