#pragma once

#include "core/report/graphoptions.h"
#include "gridtools/propertiesapplier.h"
#include "gridtools/propertieschoice.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace volibrary {
class clsRegistryData;
}

namespace tabulor::ui {

class PropertiesCheckList;
class PropertiesColourRows;

// The modal settings dialog `frmProperties`: pages "Grid Settings" (colour pairs, grid switches,
// fixed columns), "Graph Settings", "Report Totals" and "Data Sorting", chosen with the page
// toolbar `tbrFormMenu`; `tbrFormAction` applies or cancels. Every opening fills the pages from
// the current grid and settings; Apply hands the controls' state to the engine's ApplySettings.
class frmProperties : public QDialog
{
    Q_OBJECT

public:
    enum Page { GridPage = 1, GraphPage = 2, TotalsPage = 3, SortPage = 4 };
    static constexpr int ColourRows = CellKindCount;

    // `host` and `registry` may be null (settings and grid only; nothing written to the store).
    frmProperties(GridToolsContext& context, GraphOptions& graph, PropertiesHost* host,
                  volibrary::clsRegistryData* registry, QWidget* parent = nullptr);
    ~frmProperties() override;

    // The one way in for the window: opens the dialog on `page` over `parent`, modally, and
    // returns true when the settings were applied (false after Cancel, Esc or closing it).
    static bool ShowPage(Page page, GridToolsContext& context, GraphOptions& graph, PropertiesHost* host,
                         volibrary::clsRegistryData* registry, QWidget* parent);

    // The outcome of the last showing: true after Cancel, false after Apply; closing the window
    // any other way leaves it as it was.
    static bool g_blnPropertiesCancelled;

    // tbrFormMenu: page n pressed, its panel shown, the focus to its first control.
    void SelectPage(int page);
    int CurrentPage() const;
    // tbrFormAction 1 and 2.
    void ApplySettings();
    void CancelSettings();
    // The controls' state as the engine takes it.
    PropertiesChoice Choice() const;

    QToolButton* PageButton(int page) const { return m_pageButtons.at(std::size_t(page)); }
    QToolButton* ApplyButton() const { return m_applyButton; }
    QToolButton* CancelButton() const { return m_cancelButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildToolbars();
    QWidget* BuildGridPage();
    QWidget* BuildGraphPage();
    QWidget* BuildTotalsPage();
    QWidget* BuildSortPage();
    QLabel* AddLink(int index, QWidget* parent);
    // A check list with its heading and counter at (row, column) of `grid` and its link below.
    PropertiesCheckList* AddCheckList(QGridLayout* grid, int row, int column, const QString& heading,
                                      const QString& name, const QString& counterName, int linkIndex, int maximum,
                                      const QString& limitTitle);
    void Load();
    void SortComboChanged(int k);
    void SortDirectionChanged(int k);
    void HighlightLink(int index);

    GridToolsContext& m_ctx;
    GraphOptions& m_graph;
    PropertiesHost* m_host;
    volibrary::clsRegistryData* m_registry;
    bool f_blnLoading = false;
    bool m_applied = false;

    std::array<QToolButton*, 5> m_pageButtons{};
    QToolButton* m_applyButton = nullptr;
    QToolButton* m_cancelButton = nullptr;
    QStackedWidget* m_pages = nullptr;

    PropertiesColourRows* m_colourRows = nullptr;
    std::array<QCheckBox*, 3> m_gridOptions{};
    QComboBox* m_fixedCols = nullptr;

    std::array<QRadioButton*, 3> m_dataSets{};
    std::array<QCheckBox*, 5> m_graphOptions{};
    QLineEdit* m_maxScaleY = nullptr;

    QCheckBox* m_subTotalActivate = nullptr;
    std::array<QComboBox*, 3> m_sortCombos{};
    std::array<std::array<QRadioButton*, 2>, 3> m_sortOptions{};
    std::array<QLabel*, 3> m_sortLabels{};
    std::array<QWidget*, 3> m_sortPanels{};
    QCheckBox* m_autoSortData = nullptr;

    std::array<QLabel*, 4> m_links{};
    std::array<std::unique_ptr<PropertiesCheckList>, 4> m_lists;
    PropertiesCheckList* m_labelCols = nullptr;
    PropertiesCheckList* m_dataCols = nullptr;
    PropertiesCheckList* m_groupCols = nullptr;
    PropertiesCheckList* m_valueCols = nullptr;
};

} // namespace tabulor::ui
