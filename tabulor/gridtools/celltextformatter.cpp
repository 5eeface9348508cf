/*
 * Applies the format menu's font, colour, alignment and text rewrites to the grid's selection.
 * RunFontMenu collects any dialog answer first and returns before anything changes when one is
 * cancelled. A SelectionKeeper then records the cursor, selection, top row and fill style, and its
 * destructor puts them back. ApplyFont moves the selection one row at a time with FillRepeat so
 * the cell setters act on that row's span. Text rewrites read each selected cell and pass it
 * through Rewrite, which maps the menu index to a string function.
 */
#include "gridtools/celltextformatter.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"

#include <volibrary/text/stringutilities.h>
#include <volibrary/system/prompter.h>

#include <cmath>

namespace tabulor {

namespace {

// Remembers the selection and top row and puts them back, whatever way the command ends.
class SelectionKeeper
{
public:
    // The state is captured at construction, so the keeper must exist before any code moves the
    // cursor or selection.
    explicit SelectionKeeper(ResultsGrid& grid)
        : m_grid(grid), m_row(grid.Row()), m_rowSel(grid.RowSel()), m_col(grid.Col()),
          m_colSel(grid.ColSel()), m_top(grid.TopRow()), m_fill(grid.FillStyle())
    {
    }
    // The destructor runs on every way out of the enclosing scope, so the user's selection returns
    // even after per-row moves.
    ~SelectionKeeper()
    {
        m_grid.SetFillStyle(m_fill);
        m_grid.SetRow(m_row);
        m_grid.SetRowSel(m_rowSel);
        m_grid.SetCol(m_col);
        m_grid.SetColSel(m_colSel);
        m_grid.SetTopRow(m_top);
    }
    SelectionKeeper(const SelectionKeeper&) = delete;
    SelectionKeeper& operator=(const SelectionKeeper&) = delete;
    // Row and RowSel may be in either order; min and max give the top and bottom.
    int FirstRow() const { return std::min(m_row, m_rowSel); }
    int LastRow() const { return std::max(m_row, m_rowSel); }
    int FirstCol() const { return std::min(m_col, m_colSel); }
    int LastCol() const { return std::max(m_col, m_colSel); }

private:
    ResultsGrid& m_grid;
    int m_row, m_rowSel, m_col, m_colSel, m_top, m_fill;
};

// Makes this row's span of the selection the current range for the cell setters that follow under
// FillRepeat.
void SelectRow(ResultsGrid& grid, int row, int firstCol, int lastCol)
{
    grid.SetRow(row);
    grid.SetRowSel(row);
    grid.SetCol(firstCol);
    grid.SetColSel(lastCol);
}

} // namespace

CellTextFormatter::CellTextFormatter(GridToolsContext& context)
    : m_ctx(context)
{
}

QString CellTextFormatter::SentenceCase(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Only the first character is raised: "hELLO wORLD" becomes "Hello world".
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString CellTextFormatter::CleanSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool lastSpace = false;
    // Only runs of ' ' collapse, so tabs are kept: "  a   b " becomes " a b " before trimming,
    // then "a b".
    for (const QChar ch : text) {
        const bool space = ch == u' ';
        if (space && lastSpace)
            continue;
        out.append(ch);
        lastSpace = space;
    }
    return volibrary::TrimSpaces(out);
}

QString CellTextFormatter::Rewrite(int index, const QString& text, const QString& replacement)
{
    switch (index) {
    case MenuSentenceCase: return SentenceCase(text);
    case MenuLowerCase: return text.toLower();
    case MenuUpperCase: return text.toUpper();
    case MenuClean: return CleanSpaces(text);
    case MenuReplaceSpaces: {
        QString out = text;
        return out.replace(QLatin1Char(' '), replacement);
    }
    // An unrecognised index leaves the text unchanged.
    default: return text;
    }
}

void CellTextFormatter::ApplyFont(const GridFont& font, std::uint32_t foreColour, bool reset)
{
    ResultsGrid& grid = m_ctx.grid;
    const int firstRow = grid.SelFirstRow(), lastRow = grid.SelLastRow();
    const int firstCol = grid.SelFirstCol(), lastCol = grid.SelLastCol();
    grid.SetFillStyle(ResultsGrid::FillRepeat);
    // Half the grid's width caps how far a single column may grow.
    const int half = m_ctx.GridWidth() / 2;
    for (int r = firstRow; r <= lastRow; ++r) {
        SelectRow(grid, r, firstCol, lastCol);
        // Function rows (non-zero RowData) stay bold whatever font is chosen.
        grid.SetCellFontBold(grid.RowData(r) != 0 ? true : font.bold);
        grid.SetCellTextStyle(0);
        grid.SetCellFontName(font.name);
        grid.SetCellFontItalic(font.italic);
        grid.SetCellFontSize(font.size);
        grid.SetCellForeColor(foreColour);
        grid.SetCellFontUnderline(font.underline);
        // Strikethrough and back colour are touched only by a reset.
        if (reset) {
            grid.SetCellFontStrikeThrough(font.strikeThrough);
            grid.SetCellBackColor(0); // the grid's own back colour
        }
        for (int c = firstCol; c <= lastCol; ++c) {
            const int width = m_ctx.TextWidth(grid.TextMatrix(r, c));
            // Columns only ever widen. With half at 5000 and a column 2000 wide, a text 3000 wide
            // gives 3060 and a text 6000 wide gives 5000.
            if (width > grid.ColWidth(c))
                grid.SetColWidth(c, width >= half ? half : width + 60);
        }
        // Row height follows the font size: 10 points gives lround(292.3), which is 292.
        grid.SetRowHeight(r, int(std::lround(font.size * 29.23)));
        m_ctx.ProcessEvents();
    }
}

void CellTextFormatter::RunFontMenu(int index)
{
    ResultsGrid& grid = m_ctx.grid;
    const QString caption = m_ctx.report.WindowCaption();
    const std::uint32_t startColour = grid.CellForeColor();
    // For MenuReset the grid font stays as chosen and the colour stays 0, the grid's own colour.
    GridFont chosen = grid.Font();
    std::uint32_t colour = 0;
    QString replacement;
    if (index == MenuFont) {
        if (!m_ctx.prompter)
            return;
        const GridFont current = grid.CellFontAt(grid.Row(), grid.Col());
        volibrary::FontChoice initial{current.name, current.size, current.bold, current.italic,
                                      current.underline, false};
        const std::optional<volibrary::FontChoice> answer = m_ctx.prompter->Font(QStringLiteral("Font"), initial);
        if (!answer)
            return;
        chosen.name = answer->name;
        // A size of 0 or less from the dialog keeps the current cell's size.
        chosen.size = answer->size > 0 ? answer->size : current.size;
        chosen.bold = answer->bold;
        chosen.italic = answer->italic;
        chosen.underline = answer->underline;
        // A font change keeps the fore colour the current cell had.
        colour = startColour;
    } else if (index == MenuColour) {
        if (!m_ctx.prompter)
            return;
        const std::optional<std::uint32_t> answer = m_ctx.prompter->Colour(QStringLiteral("Colour"), startColour);
        if (!answer)
            return;
        colour = *answer;
    } else if (index == MenuReplaceSpaces) {
        if (!m_ctx.prompter)
            return;
        volibrary::InputRequest request;
        request.title = caption;
        request.prompt = QStringLiteral("You are about to REPLACE all space characters in each selected cell.\n\n"
                                        "Type a suitable replacement in the box below...\n\n\n");
        const std::optional<QString> answer = m_ctx.prompter->Input(request);
        // Cancelling or entering only spaces both end the command, since the answer is trimmed.
        replacement = answer ? answer->trimmed() : QString();
        if (replacement.isEmpty())
            return;
    } else if (index != MenuReset && index != MenuSentenceCase && index != MenuLowerCase &&
               index != MenuUpperCase && index != MenuClean) {
        // Any other index returns before the keeper exists, so the grid is left untouched.
        return;
    }

    // This is created after the dialogs and before ApplyFont moves the selection row by row.
    const SelectionKeeper keeper(grid);
    m_ctx.HourGlass(QStringLiteral("Formatting information..."));
    grid.SetRedraw(false);
    if (index == MenuReset || index == MenuFont) {
        ApplyFont(chosen, colour, index == MenuReset);
    } else if (index == MenuColour) {
        // Nothing has moved the selection yet, so the colour covers the whole of it.
        grid.SetFillStyle(ResultsGrid::FillRepeat);
        grid.SetCellForeColor(colour);
    } else {
        for (int r = keeper.FirstRow(); r <= keeper.LastRow(); ++r) {
            for (int c = keeper.FirstCol(); c <= keeper.LastCol(); ++c) {
                const QString text = grid.TextMatrix(r, c);
                // Empty cells are skipped, and only texts that actually change are written back.
                if (text.isEmpty())
                    continue;
                const QString rewritten = Rewrite(index, text, replacement);
                if (rewritten != text)
                    grid.SetTextMatrix(r, c, rewritten);
            }
        }
        // Looks are not the report's content, rewritten texts are.
        grid.SetTag(QStringLiteral("Modified"));
    }
    // Redraw comes back here, while the keeper still restores the selection afterwards as it goes
    // out of scope.
    grid.SetRedraw(true);
    m_ctx.FocusGrid();
    m_ctx.HidePopup();
}

void CellTextFormatter::AlignSelectedCells(int alignment)
{
    ResultsGrid& grid = m_ctx.grid;
    const SelectionKeeper keeper(grid);
    grid.SetRedraw(false);
    // FillRepeat lets the alignment cover the whole selection; the keeper restores the previous
    // fill style, and the grid is not tagged Modified.
    grid.SetFillStyle(ResultsGrid::FillRepeat);
    grid.SetCellAlignment(alignment);
    grid.SetRedraw(true);
    m_ctx.FocusGrid();
}

} // namespace tabulor
