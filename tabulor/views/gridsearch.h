#pragma once

#include "gridtools/gridtoolscontext.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tabulor {

// The grid search: finds cells of ticked columns by text or by number, paints every match in a
// highlight colour and moves the grid to the first match. The search panel (ui) collects the
// request and lists the matches; everything it decides lives here.
class GridSearch
{
public:
    enum SearchType
    {
        TextSearch = 1,
        NumberSearch = 2
    };
    // Options of a text search: 0 "Starting with ...", 1 "Match anywhere ...", 2 "Equal to ...";
    // of a number search: 0 "Equal to ...", 1 "Less than ...", 2 "Greater than ...",
    // 3 "Between range..." (both bounds excluded).
    enum NumberOption
    {
        NumberEqual = 0,
        NumberLess = 1,
        NumberGreater = 2,
        NumberBetween = 3
    };

    // A column the search offers: grid index, title (row 0) and kind word.
    struct Column
    {
        int col = 0;
        QString title;
        QString kind; // "Number", "Date" or "Text"
    };

    struct Match
    {
        int row = 0;
        int col = 0;
    };

    struct Request
    {
        int type = TextSearch;
        int option = 0;
        QString columns;                // ",0,3,4,": each ticked column enclosed in commas
        std::uint32_t highlight = 0;    // OLE colour
        QString text;                   // text search
        double first = 0;               // number search
        double second = 0;
        QString caption;                // title of the two messages (the main window's caption)
    };

    enum class Outcome
    {
        Searched,
        MissingText,    // the user was asked for a search text
        MissingColumns  // the user was asked to tick columns
    };

    explicit GridSearch(GridToolsContext& context);

    // Columns a search of this type can read: data columns (ColData 0) that are visible and have
    // a title; a number search only number columns.
    std::vector<Column> SearchColumns(int type) const;

    // "," + each column + "," ...; empty when there are none.
    static QString ColumnListText(const std::vector<int>& columns);
    // "Matching Values (n)".
    static QString MatchesHeader(qsizetype count);
    static QString KindWord(DataKind dataKind);

    // Text colour of a painted match: the fore colour of the search type's colour pair when the
    // highlight is that pair's back colour, otherwise the highlight's inverse.
    std::uint32_t MatchTextColour(int type, std::uint32_t highlight) const;

    // Runs the search, replacing `matches` (column by column, rows top to bottom). The two
    // missing-input cases show their message and leave grid and matches as they are.
    Outcome Run(const Request& request, std::vector<Match>& matches);

private:
    std::vector<int> TickedColumns(const QString& list) const;

    GridToolsContext& m_ctx;
};

} // namespace tabulor
