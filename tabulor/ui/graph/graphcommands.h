#pragma once

#include "core/report/graphoptions.h"
#include "gridtools/gridtoolscontext.h"
#include "views/graphpager.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include "ui/window/windowstate.h"

#include <functional>

class QMenu;

namespace tabulor {
class GraphChart;
}

namespace tabulor::ui {

class GraphMenu;
class GraphToolbar;

// The graph view's commands: fills the chart `chtGraph` from the selected grid rows, pages the
// selection, switches chart types (2D, 3D, pie) and data labels from the popup menu `mnuGraph`
// and the graph toolbar `tbrGraph`, copies the chart's picture, and runs the chart's double-click
// and right click. The page data and the paging are the engine's (GraphFill, GraphPager); the
// drawing is GraphChart's; this class keeps menu, toolbar and status bar in step with them.
class GraphCommands : public QObject
{
    Q_OBJECT

public:
    // What the window around the chart does for some commands; unset ones do nothing.
    struct WindowHooks
    {
        // The properties dialog on a page (2 is the graph settings); true when applied.
        std::function<bool(int page)> showProperties;
        // The grid's own menu, for a menu request while the chart is hidden.
        std::function<void()> showGridMenu;
    };

    static inline const QString kRotateHint =
        QStringLiteral("Hold [Ctrl] key down and click left mouse button to rotate graph");
    static inline const QString kMenuHint =
        QStringLiteral("Click right mouse button or 'Toolbox' button for graphing functionality");

    // `options` are the window's graph switches (markers and stacking are read at every fill).
    GraphCommands(const GridToolsContext& context, GraphOptions& options, GraphChart& chart, WindowHooks hooks,
                  QObject* parent = nullptr);
    ~GraphCommands() override;

    GraphMenu& Menu() const { return *m_menu; }
    GraphToolbar& Toolbar() const { return *m_toolbar; }
    GraphChart& Chart() const { return m_chart; }
    // While the window is busy the chart's clicks and menu wait.
    void SetWindowState(const WindowState* state) { m_windowState = state; }

    // The chart from the grid's selected rows (Row to RowSel) and the graph columns.
    void FillGraph();
    // Moves the grid selection to a graph page (startRow 0 = from the current page) and brings
    // the menu's paging entries and the paging buttons in line with it.
    GraphPageState SelectGraphPage(int delta, int startRow = 0);
    // The paging state of the current selection, shown without moving it.
    void ShowPageState();
    void PageBack();
    void NextPage();
    // Stores the data-label kind (0 none, 1 values, 2 percentages) and draws it.
    void SetGraphDataLabels(int kind);
    // A chart type chosen from the menu.
    void ChooseChartType(int code);

    void RunMenu(const QString& menu, int index);
    void RunToolbarItem(int item);
    // `mnuGraph` at a screen position, its "Data labels" entry shown.
    void ShowGraphMenu(QPoint globalPos);
    // `mnuGraph` at the chart's top left (toolbar button 1, the window's menu key).
    void ShowGraphMenu();
    void ShowDataLabelsMenu();
    void ShowGraphProperties();
    void DoubleClick();
    // The chart's picture at the size it has on screen (a default size while hidden).
    QImage GraphImage() const;
    void CopyGraph();

    // The properties dialog's steps: the graph columns were cleared (the type buttons follow
    // the chart type again), the chart switches changed, and the settings were applied while
    // the chart shows (page from the current row, then fill).
    void GraphColumnsCleared();
    void ApplyGraphOptions(const GraphOptions& options);
    void RedrawGraph();

    // The type buttons 5 to 9 for the chart type: the button of its pair pressed, the others
    // released; types without a button leave them as they are.
    void SyncTypeButtons();

private:
    void SetChartType(int code);
    void ShowPageState(const GraphPageState& state);
    bool Busy() const { return m_windowState && m_windowState->Busy(); }

    GridToolsContext m_ctx;
    GraphOptions& m_options;
    GraphChart& m_chart;
    WindowHooks m_hooks;
    const WindowState* m_windowState = nullptr;
    GraphMenu* m_menu = nullptr;
    // The window places the toolbar and may delete it before this object goes.
    QPointer<GraphToolbar> m_toolbar;
};

} // namespace tabulor::ui
