#pragma once

#include "core/grid/gridfont.h"
#include "gridtools/gridtoolscontext.h"

#include <QString>

#include <cstdint>

namespace tabulor {

// The "Font" menu and the alignment items: looks and texts of the selected cells. Fonts, colours
// and alignments are looks only (not saved with the report, no "Modified" mark); the case and
// space items rewrite the texts.
class CellTextFormatter
{
public:
    // Indexes of mnuFontOptions.
    enum MenuIndex
    {
        MenuReset = 0,
        MenuFont = 2,
        MenuColour = 3,
        MenuAlignment = 4,
        MenuSentenceCase = 6,
        MenuLowerCase = 7,
        MenuUpperCase = 8,
        MenuClean = 10,
        MenuReplaceSpaces = 11,
    };
    // CellAlignment values of the three alignment items.
    static constexpr int kAlignLeft = 1;
    static constexpr int kAlignCentre = 3;
    static constexpr int kAlignRight = 7;

    explicit CellTextFormatter(GridToolsContext& context);

    void RunFontMenu(int index);
    void AlignSelectedCells(int alignment);

    // The text rules of the menu items 6, 7, 8, 10 and 11.
    static QString SentenceCase(const QString& text);
    static QString CleanSpaces(const QString& text);
    static QString Rewrite(int index, const QString& text, const QString& replacement);

private:
    void ApplyFont(const GridFont& font, std::uint32_t foreColour, bool reset);

    GridToolsContext& m_ctx;
};

} // namespace tabulor
