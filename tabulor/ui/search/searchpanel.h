#pragma once

#include "gridtools/gridtoolscontext.h"
#include "views/gridsearch.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace volibrary {
class Prompter;
}

namespace tabulor::ui {

class SearchMatchesModel;

// The search panel `picSearchPanel`: search type (text or number) with its options and entry
// boxes, the columns to search, and the matches of the last search. The search itself is
// GridSearch (views/); this panel gathers the request, lists the matches and moves the grid to
// the one picked.
class SearchPanel : public QWidget
{
    Q_OBJECT

public:
    SearchPanel(GridToolsContext context, volibrary::Prompter& prompter, QWidget* parent = nullptr);
    ~SearchPanel() override;

    // `tbrSearchType` button 1 (text) or 2 (number); 0 chooses the active type again. Rebuilds the
    // column list and empties the matches.
    void ChooseSearchType(int button);
    int SearchType() const { return m_type; }
    // After a grid load: the column list again, and the highlight colours from the colour pairs
    // unless the user picked one.
    void AfterLoad();
    void ChooseTextOption(int option);
    void ChooseNumberOption(int option);
    // `tbrSearchColumns`: "All" ticks every column, "Clear" none.
    void TickAllColumns(bool tick);
    // `tbrSearchGrid` "Start".
    void StartSearch();
    // `tbrSearchGrid` "Clear" (and what a sort does): the list emptied; the painted cells stay.
    void ClearMatches(bool focusPanel = true);
    // Double-click or Enter on a match.
    void GoToMatch(int index);
    // `cmdCellColour(i)`.
    void PickColour(int index);
    std::uint32_t HighlightColour(int index) const { return m_highlight[std::size_t(index)]; }
    qsizetype MatchCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* BuildTypeSection();
    QWidget* BuildColumnsSection();
    QWidget* BuildMatchesSection();
    QString TickedColumns() const;
    void FocusActiveBox();
    void ToggleTick(QTreeWidgetItem* item);
    void UpdateColourButtons();

    GridToolsContext m_ctx;
    volibrary::Prompter& m_prompter;
    GridSearch m_search;
    int m_type = GridSearch::TextSearch;
    int m_textOption = 0;
    int m_numberOption = 0;
    std::array<std::uint32_t, 2> m_highlight{};
    std::array<bool, 2> m_colourPicked{};

    std::array<QToolButton*, 2> m_typeButtons{};
    QWidget* m_textPanel = nullptr;
    QWidget* m_numberPanel = nullptr;
    std::array<QRadioButton*, 3> m_textOptions{};
    std::array<QRadioButton*, 4> m_numberOptions{};
    QLineEdit* m_searchText = nullptr;
    std::array<QLineEdit*, 2> m_searchNumber{};
    QLabel* m_numberAnd = nullptr;
    std::array<QToolButton*, 2> m_colourButtons{};
    QTreeWidget* m_columns = nullptr;
    QTreeView* m_matchesView = nullptr;
    SearchMatchesModel* m_matches = nullptr;
};

} // namespace tabulor::ui
