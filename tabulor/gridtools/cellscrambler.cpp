/*
 * Scrambles or unscrambles the texts of the selected grid cells in place. Run checks the command
 * and then asks a Yes/No question before anything changes. It then walks the selection column by
 * column, leaving out function columns and rows with non-zero RowData. Each remaining text goes
 * through StringLock or StringUnlock. Redraw stays off during the walk and comes back before the
 * final refresh.
 */
#include "gridtools/cellscrambler.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"

#include <volibrary/system/prompter.h>
#include <volibrary/text/textscrambler.h>

namespace tabulor {

CellScrambler::CellScrambler(GridToolsContext& context)
    : m_ctx(context)
{
}

bool CellScrambler::Run(int command)
{
    // An unknown command returns before the popup is hidden or anything is asked.
    if (command != kScramble && command != kUnscramble)
        return false;
    ResultsGrid& grid = m_ctx.grid;
    const bool scramble = command == kScramble;
    m_ctx.HidePopup();
    // Without a prompter the warning cannot be answered, so nothing changes.
    if (!m_ctx.prompter)
        return false;
    volibrary::MessageRequest warning;
    warning.title = QStringLiteral("Tabulor Data Cryptography");
    warning.icon = volibrary::MessageIcon::Exclamation;
    warning.buttons = volibrary::MessageButtons::YesNo;
    warning.text = scramble ? QStringLiteral("WARNING! You are about to ENCRYPT selected grid cell values...\n\n")
                            : QStringLiteral("WARNING! You are about to DECRYPT selected grid cell values...\n\n");
    if (m_ctx.prompter->Message(warning) != volibrary::MessageResult::Yes)
        return false;
    const int firstRow = grid.SelFirstRow(), lastRow = grid.SelLastRow();
    const int firstCol = grid.SelFirstCol(), lastCol = grid.SelLastCol();
    grid.SetRedraw(false);
    // The hourglass appears only when more than 500 rows are selected.
    if (lastRow - firstRow + 1 > 500)
        m_ctx.HourGlass(scramble ? QStringLiteral("Encrypting information...")
                                 : QStringLiteral("Decrypting information..."));
    for (int c = firstCol; c <= lastCol; ++c) {
        if (m_ctx.IsFunctionColumn(c))
            continue;
        for (int r = firstRow; r <= lastRow; ++r) {
            // A non-zero RowData marks a function row, whose text is left as it is.
            if (grid.RowData(r) != 0)
                continue;
            const QString text = grid.TextMatrix(r, c);
            grid.SetTextMatrix(r, c, scramble ? volibrary::StringLock(text) : volibrary::StringUnlock(text));
        }
    }
    // The common end of the functions menu: the selection's corner shows at the top left.
    grid.SetRow(firstRow);
    grid.SetTopRow(firstRow);
    grid.SetCol(firstCol);
    grid.SetLeftCol(firstCol);
    grid.SetTag(QStringLiteral("Modified"));
    // Redraw must be back on before Refresh so that the new texts are painted.
    grid.SetRedraw(true);
    grid.Refresh();
    m_ctx.SetRecordCount(m_ctx.report.lngRecordCount);
    m_ctx.HidePopup();
    m_ctx.FocusGrid();
    return true;
}

} // namespace tabulor
