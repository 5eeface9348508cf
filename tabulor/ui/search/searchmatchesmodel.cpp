/*
 * Shows the search matches as a flat three-column table, reading each cell's text from the grid
 * only when a view asks for it. The caller fills the vector returned by Matches() between
 * BeginReset and EndReset. Clear empties the vector. Section 0 of the header carries the match
 * count, so whoever changes the vector also signals that header section.
 */
#include "ui/search/searchmatchesmodel.h"

#include "core/grid/resultsgrid.h"

namespace tabulor::ui {

SearchMatchesModel::SearchMatchesModel(const ResultsGrid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
}

const GridSearch::Match* SearchMatchesModel::MatchAt(int index) const
{
    // An out-of-range row gives null, and data() then returns an empty value.
    if (index < 0 || index >= static_cast<int>(m_matches.size()))
        return nullptr;
    return &m_matches[static_cast<std::size_t>(index)];
}

void SearchMatchesModel::Clear()
{
    beginResetModel();
    m_matches.clear();
    endResetModel();
    // This re-announces section 0, whose caption includes the match count.
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int SearchMatchesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_matches.size());
}

int SearchMatchesModel::columnCount(const QModelIndex& parent) const
{
    // A valid parent has no children, which keeps the table flat.
    return parent.isValid() ? 0 : 3;
}

QVariant SearchMatchesModel::data(const QModelIndex& index, int role) const
{
    const GridSearch::Match* match = MatchAt(index.row());
    // Display and tooltip roles show the same value.
    if (!match || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    switch (index.column()) {
    case 0:
        return m_grid.TextMatrix(match->row, match->col);
    case 1:
        return match->row;
    case 2:
        // The stored column is zero-based and is shown plus one: column 0 appears as 1. The row is
        // shown as stored.
        return match->col + 1;
    default:
        return {};
    }
}

QVariant SearchMatchesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        // The current number of matches goes into the first column's caption.
        return GridSearch::MatchesHeader(static_cast<qsizetype>(m_matches.size()));
    case 1:
        return QStringLiteral("Row");
    case 2:
        return QStringLiteral("Column");
    default:
        return {};
    }
}

} // namespace tabulor::ui
