#pragma once

#include "views/gridsearch.h"

#include <QAbstractTableModel>

#include <vector>

namespace tabulor {
class ResultsGrid;
}

namespace tabulor::ui {

// The match list `lvwSearchMatches` as a virtual table over the search's (row, column) pairs:
// tens of thousands of matches cost no item objects. Columns "Matching Values (n)", "Row" and
// "Column" (the grid column index plus 1); the text is the cell's as it stands.
class SearchMatchesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SearchMatchesModel(const ResultsGrid& grid, QObject* parent = nullptr);

    std::vector<GridSearch::Match>& Matches() { return m_matches; }
    const GridSearch::Match* MatchAt(int index) const;
    // Call around a change of Matches().
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ResultsGrid& m_grid;
    std::vector<GridSearch::Match> m_matches;
};

} // namespace tabulor::ui
