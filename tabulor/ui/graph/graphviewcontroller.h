#pragma once

#include "gridtools/propertiesapplier.h"
#include "chart/graphchart.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

namespace tabulor::ui {

class GraphCommands;
class frmReport;

// The main window's graph mode: the Graph command shows the chart `chtGraph` in the grid's place
// (with the graph toolbar in the tools place) and hides it again, Refresh redraws it, the menu
// key and the copy keys reach it, and the properties dialog's graph steps arrive here.
class GraphViewController : public QObject, public PropertiesHost
{
    Q_OBJECT

public:
    explicit GraphViewController(frmReport& window);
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

    frmReport& m_window;
    QPointer<GraphChart> m_chart;
    std::unique_ptr<GraphCommands> m_commands;
    // The panels that were shown when the chart took the window; they come back with the grid.
    bool m_filterPanelWasShown = false;
    bool m_searchPanelWasShown = false;
};

} // namespace tabulor::ui
