/*
 * Searches the ticked grid columns either for text, through a SearchTextMatcher, or for numbers
 * compared with one or two bounds. It paints each matching cell's style and collects the match.
 * Run checks its inputs first. It then walks each ticked column in runs of rows, with redraw off,
 * and lets the window process events between runs. ColumnListText and TickedColumns share one
 * column list format, each index enclosed in commas, so a list built by one is read back by the
 * other.
 */
#include "views/gridsearch.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "views/searchtextmatcher.h"

#include <volibrary/text/leadingnumber.h>
#include <volibrary/system/prompter.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace tabulor {

namespace {

// Rows between two chances for the window to repaint during a long search.
constexpr int kRowsPerStep = 16384;

// The number a cell holds for a number search: what the grid's number reader makes of it; a
// cell that is no number (a note in a number column) counts by its leading number, read
// from a small copy so no cell needs a heap buffer.
float CellNumber(std::string_view cell, const volibrary::CellTextCodec& codec)
{
    // A cell the codec reads as a number gives that number, narrowed to float like the bounds, so
    // an equality test compares values of the same precision.
    if (const std::optional<double> value = codec.ReadNumber(cell))
        return static_cast<float>(*value);
    char16_t buffer[64];
    std::size_t n = 0;
    for (const char c : cell) {
        // Copies at most 64 leading bytes and stops at the first non-ASCII byte, so the leading
        // number is read from the ASCII start of the cell only.
        if (n == std::size(buffer) || static_cast<unsigned char>(c) >= 0x80)
            break;
        buffer[n++] = static_cast<char16_t>(c);
    }
    return static_cast<float>(volibrary::LeadingNumber(QStringView(buffer, static_cast<qsizetype>(n))));
}

bool NumberMatches(float value, int option, float first, float second)
{
    switch (option) {
    case GridSearch::NumberEqual:
        return value == first;
    case GridSearch::NumberLess:
        return value < first;
    case GridSearch::NumberGreater:
        return value > first;
    case GridSearch::NumberBetween:
        // Both bounds are excluded: with first 1 and second 5, the value 3 matches but 1 and 5 do
        // not. A second bound below the first matches nothing.
        return value > first && value < second;
    default:
        return false;
    }
}

} // namespace

GridSearch::GridSearch(GridToolsContext& context)
    : m_ctx(context)
{
}

QString GridSearch::KindWord(DataKind dataKind)
{
    switch (dataKind) {
    case DataKind::Number:
        return QStringLiteral("Number");
    case DataKind::Date:
        return QStringLiteral("Date");
    default:
        return QStringLiteral("Text");
    }
}

std::vector<GridSearch::Column> GridSearch::SearchColumns(int type) const
{
    std::vector<Column> result;
    const ResultsGrid& grid = m_ctx.grid;
    for (int col = 0; col < grid.Cols(); ++col) {
        if (grid.ColData(col) != 0 || grid.ColWidth(col) <= 0)
            continue;
        const QString title = grid.TextMatrix(0, col);
        if (title.trimmed().isEmpty())
            continue;
        const DataKind kind = m_ctx.ColumnKind(col);
        // A text search also offers date and number columns; only a number search filters by kind.
        if (type == NumberSearch && kind != DataKind::Number)
            continue;
        result.push_back(Column{col, title, KindWord(kind)});
    }
    return result;
}

QString GridSearch::ColumnListText(const std::vector<int>& columns)
{
    if (columns.empty())
        return QString();
    // The leading comma encloses the first index as well, so columns {0, 3} give ",0,3,", which
    // TickedColumns reads back.
    QString text = QStringLiteral(",");
    for (const int col : columns)
        text += QString::number(col) + QLatin1Char(',');
    return text;
}

QString GridSearch::MatchesHeader(qsizetype count)
{
    return QStringLiteral("Matching Values (%1)").arg(count);
}

std::uint32_t GridSearch::MatchTextColour(int type, std::uint32_t highlight) const
{
    const ColourPair pair = m_ctx.settings.Colours(type == NumberSearch ? CellKind::Numeric : CellKind::Text);
    if (highlight == pair.back)
        return pair.fore;
    // The inverse flips the low 24 bits and drops any above them: highlight 0x00FFFF gives
    // 0xFF0000.
    return (highlight ^ 0xFFFFFFu) & 0xFFFFFFu;
}

std::vector<int> GridSearch::TickedColumns(const QString& list) const
{
    // A column takes part when its index enclosed in commas occurs in the list.
    std::vector<int> columns;
    // Enclosing the index in commas keeps column 1 from matching inside ",12,". Indices outside
    // the grid are never returned, and the order follows the grid, not the list.
    for (int col = 0; col < m_ctx.grid.Cols(); ++col) {
        if (list.contains(QLatin1Char(',') + QString::number(col) + QLatin1Char(',')))
            columns.push_back(col);
    }
    return columns;
}

GridSearch::Outcome GridSearch::Run(const Request& request, std::vector<Match>& matches)
{
    const bool textSearch = request.type != NumberSearch;
    auto ask = [&](const QString& text) {
        // With no prompter the message is skipped, but the missing-input outcome is still
        // returned.
        if (!m_ctx.prompter)
            return;
        volibrary::MessageRequest message;
        message.title = request.caption;
        message.text = text;
        message.icon = volibrary::MessageIcon::Exclamation;
        m_ctx.prompter->Message(message);
    };
    if (textSearch && request.text.isEmpty()) {
        ask(QStringLiteral("Please supply \"Search For ... (value)\" before starting your data search..."));
        return Outcome::MissingText;
    }
    if (request.columns.isEmpty()) {
        ask(QStringLiteral("Select (tick) \"Search Columns\" before starting your data search..."));
        return Outcome::MissingColumns;
    }

    ResultsGrid& grid = m_ctx.grid;
    matches.clear();
    const int topRow = grid.TopRow();
    const std::uint32_t textColour = MatchTextColour(request.type, request.highlight);
    std::optional<SearchTextMatcher> matcher;
    if (textSearch) {
        // Options outside 0 to 2 are clamped into the matcher's three modes, so option 3 searches
        // as "Equal to ...".
        const int option = std::clamp(request.option, 0, 2);
        matcher.emplace(request.text, static_cast<SearchTextMatcher::Mode>(option), grid.TextCodec());
        m_ctx.HourGlass(QStringLiteral("Searching for: \"") + matcher->LowerText() + QStringLiteral("\" ..."));
    }
    const float first = static_cast<float>(request.first);
    const float second = static_cast<float>(request.second);
    const volibrary::CellTextCodec& codec = grid.TextCodec();

    // One repaint at the end instead of one per painted cell.
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    const int rows = grid.Rows();
    int sinceStep = 0;
    const auto paint = [&](int row, int col) {
        GridCellStyle style = grid.StyleAt(row, col);
        style.backColor = request.highlight;
        style.foreColor = textColour;
        grid.SetStyleAt(row, col, style);
        matches.push_back(Match{row, col});
    };
    for (const int col : TickedColumns(request.columns)) {
        // Runs of rows up to the next chance to repaint, each one inline pass over the column.
        for (int row = 1; row < rows;) {
            // A run ends where the step budget runs out or at the last row. With sinceStep at
            // 16000, a run from row 1 ends at row 384, and sinceStep carries over from one column
            // to the next.
            const int last = std::min(rows - 1, row + (kRowsPerStep - sinceStep) - 1);
            if (matcher) {
                grid.VisitColumnCells(col, row, last, [&](int r, const GridTextColumn::CellBytes& cell) {
                    if (matcher->Matches(cell.text, cell.readable))
                        paint(r, col);
                });
            } else {
                grid.VisitColumnCells(col, row, last, [&](int r, const GridTextColumn::CellBytes& cell) {
                    // Empty cells never match a number search, not even "Equal to" 0.
                    if (!cell.text.empty()
                        && NumberMatches(CellNumber(cell.text, codec), request.option, first, second))
                        paint(r, col);
                });
            }
            sinceStep += last - row + 1;
            row = last + 1;
            // Events are processed only after each full 16384 rows, counted across all columns, so
            // a search over fewer rows never processes events.
            if (sinceStep == kRowsPerStep) {
                sinceStep = 0;
                m_ctx.ProcessEvents();
            }
        }
    }
    // Restores the redraw state read before the walk rather than forcing redraw on.
    grid.SetRedraw(redraw);
    if (textSearch)
        m_ctx.HidePopup();

    // With no match, the view goes back to the row that was on top before the search.
    if (matches.empty()) {
        grid.SetTopRow(topRow);
        grid.SetRow(topRow);
    } else {
        // Each match became the current cell in turn: the column is the last match's, the row
        // the first match's, which also comes to the top.
        grid.SetCol(matches.back().col);
        grid.SetTopRow(matches.front().row);
        grid.SetRow(matches.front().row);
    }
    m_ctx.FocusGrid();
    return Outcome::Searched;
}

} // namespace tabulor
