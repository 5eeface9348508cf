#pragma once

#include "gridtools/propertiesapplier.h"
#include "chart/graphchart.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace tabulor {
class ReportSession;
}

namespace tabulor::ui {

class GraphCommands;
class MainToolbar;
class ResultsArea;
class WindowState;

// The main window's graph mode: the Graph command shows the chart `chtGraph` in the grid's place
// (with the graph toolbar in the tools place) and hides it again, Refresh redraws it, the menu
// key and the copy keys reach it, and the properties dialog's graph steps arrive here.
class GraphViewController : public QObject, public PropertiesHost
{
    Q_OBJECT

public:
    // The properties dialog's page of the graph settings.
    static constexpr int GraphPropertiesPage = 2;

    // What the graph mode needs of the window around it; the window fills it in.
    struct WindowLinks
    {
        // The properties dialog on a page (GraphPropertiesPage for the graph settings); true
        // when its settings were applied.
        std::function<bool(int page)> showProperties;
        // The grid's own menu, for a menu request while the chart is hidden.
        std::function<void()> showGridMenu;
        // The window's state: busy is read from it, graph shown is set in it (may be null).
        WindowState* windowState = nullptr;
        // The panels that step aside while the chart shows (either may be null).
        QWidget* filterPanel = nullptr;
        QWidget* searchPanel = nullptr;
        // The grid toolbar, which takes the tools place again when the grid comes back.
        QWidget* gridToolsBar = nullptr;
        // The grid's formula bar closes (when open) as the chart takes the window.
        std::function<void()> closeFormulaBar;
        // The grid switches of the properties dialog, through the grid's commands (its toolbar
        // shows them); without them the settings are set directly.
        std::function<void(bool show)> setGridLines;
        std::function<void(bool on)> setCellMarkerMode;
        // The window's layout, focus rule and command enabling.
        std::function<void()> layoutWindow;
        std::function<void()> focusRule;
        std::function<void()> updateCommands;
    };

    // The chart goes into `results`' graph place; the Graph button of `toolbar` shows the mode.
    GraphViewController(ReportSession& session, ResultsArea& results, MainToolbar& toolbar,
                        const GridToolsContext& context, GraphOptions& options, WindowLinks links,
                        QObject* parent = nullptr);
    ~GraphViewController() override;

    GraphCommands& Commands() const { return *m_commands; }
    GraphChart& Chart() const { return *m_chart; }
    // The chart is on show (Graph pressed), whether or not the window is on screen yet.
    bool IsGraphShown() const;

    // The Graph command.
    void ToggleGraph();
    // Refresh while the chart shows: the same rows drawn again.
    void Redraw();
    // The window's menu key and right click.
    void ShowGraphMenu();
    // Ctrl+C / Ctrl+Insert while the chart shows.
    void CopyGraph();
    // The picture printing puts on the page.
    QImage PrintImage(QSize size) const;

    // PropertiesHost: the grid switches go through the grid's commands (its toolbar shows them).
    void SetGridLines(GridToolsContext& context, bool show) override;
    void SetCellMarkerMode(GridToolsContext& context, bool on) override;
    void GraphColumnsCleared() override;
    void ApplyGraphOptions(const GraphOptions& options) override;
    // The paging step of Apply only means something while the chart shows (the grid then
    // stands behind it); with the grid on show its selection stays where the user put it.
    bool GridVisible() const override { return IsGraphShown(); }
    void RedrawGraph() override;

private:
    void ShowGraph();
    void HideGraph();
    void LayoutWindow();
    void FocusRule();

    ReportSession& m_session;
    ResultsArea& m_results;
    MainToolbar& m_toolbar;
    WindowLinks m_links;
    QPointer<GraphChart> m_chart;
    std::unique_ptr<GraphCommands> m_commands;
    // The panels that were shown when the chart took the window; they come back with the grid.
    bool m_filterPanelWasShown = false;
    bool m_searchPanelWasShown = false;
};

} // namespace tabulor::ui
