#pragma once

#include "core/report/graphoptions.h"
#include "gridtools/propertiesapplier.h"
#include "gridtools/propertieschoice.h"

#include <QDialog>

#include <array>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace volibrary {
class clsRegistryData;
}

namespace tabulor::ui {

class PropertiesCheckList;
class PropertiesGraphPage;
class PropertiesGridPage;
class PropertiesSortPage;
class PropertiesTotalsPage;

// The modal settings dialog `frmProperties`: pages "Grid Settings" (colour pairs, grid switches,
// fixed columns), "Graph Settings", "Report Totals" and "Data Sorting", chosen with the page
// toolbar `tbrFormMenu`; `tbrFormAction` applies or cancels. Every opening fills the pages from
// the current grid and settings; each page is a widget of its own (PropertiesGridPage,
// PropertiesGraphPage, PropertiesTotalsPage, PropertiesSortPage) that loads its part of the
// PropertiesChoice and reads it back. Apply hands the controls' state to the engine's
// ApplySettings.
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
    void Load();
    void HighlightLink(int index);

    GridToolsContext& m_ctx;
    GraphOptions& m_graph;
    PropertiesHost* m_host;
    volibrary::clsRegistryData* m_registry;
    bool m_applied = false;

    std::array<QToolButton*, 5> m_pageButtons{};
    QToolButton* m_applyButton = nullptr;
    QToolButton* m_cancelButton = nullptr;
    QStackedWidget* m_pages = nullptr;

    PropertiesGridPage* m_gridPage = nullptr;
    PropertiesGraphPage* m_graphPage = nullptr;
    PropertiesTotalsPage* m_totalsPage = nullptr;
    PropertiesSortPage* m_sortPage = nullptr;

    // The four check lists of the graph and totals pages, by link index, and their
    // "Clear selection..." links; the one under the mouse is highlighted across the pages.
    std::array<PropertiesCheckList*, 4> m_lists{};
    std::array<QLabel*, 4> m_links{};
};

} // namespace tabulor::ui
