#pragma once

#include "core/report/graphoptions.h"
#include "core/run/activitysink.h"
#include "gridtools/gridtoolscontext.h"
#include "core/report/sessionstate.h"
#include "ui/window/windowstate.h"

#include <QMainWindow>

#include <memory>

namespace volibrary {
class clsDDEML;
}

namespace tabulor {
class GridToolsHost;
class ReportSession;
class TextMeasurer;
}

namespace tabulor::ui {

class FilterPanel;
class CellFormulaBar;
class GridCommands;
class GraphViewController;
class KeyboardRules;
class MainToolbar;
class RecordViewerController;
class ReportCommands;
class ResultsArea;
class SearchPanel;
class StatusBarPanels;
class TabulorPrompter;

// The main window `frmReport`: toolbar `tbrTabulor`, the filter panel `picParameter` or the search
// panel `picSearchPanel`, the results area `picResults` and the status bar `stsStatusBar`, stacked
// top to bottom. It drives one ReportSession, shows its status (it is its ActivitySink), follows
// its SessionEvents (toolbar, Stop, focus, the steps after a load) and hands commands to
// ReportCommands and keys to KeyboardRules; the report logic is in the engine.
class frmReport : public QMainWindow, public ActivitySink
{
    Q_OBJECT

public:
    explicit frmReport(QWidget* parent = nullptr);
    ~frmReport() override;

    // The start of the session: size and place, settings, then the report named by the command
    // line or the open dialog when there is none.
    void Load(const QString& commandLine);
    void QueryFileLoad(const QString& path);
    // The Refresh command's work: the query prepared with the filters' values and run.
    void RefreshReport();
    void QueryFileSave();
    // The export dialog over this window (the Export button and the grid menu's "Export results").
    void ShowExportOptions();

    ReportSession& Session() const { return *m_session; }
    SessionState& State() { return m_state; }
    // Busy, query running, graph shown and record count, each with its change signal; the
    // toolbar's commands follow every change.
    WindowState& WindowStatus() const { return *m_windowState; }
    // A load or refresh is running (closing then asks nothing and stops it).
    bool IsBusy() const { return m_windowState->Busy(); }
    // A query's rows are being fetched: Refresh shows "Stop" and Escape stops.
    bool IsQueryRunning() const { return m_windowState->QueryRunning(); }
    // Stop: the fetch ends at its next block and the rows loaded so far stay.
    void StopQuery();
    // The report's connection is open (closing asks first).
    bool HasConnection() const;
    TabulorPrompter& Prompter() const { return *m_prompter; }
    MainToolbar* Toolbar() const { return m_toolbar; }
    FilterPanel* Filters() const { return m_filterPanel; }
    QWidget* SearchPanel() const;
    // The search panel's own calls (matches, search type).
    class SearchPanel* SearchTools() const { return m_searchPanel; }
    ResultsArea* Results() const { return m_results; }
    StatusBarPanels* Status() const { return m_status; }
    ReportCommands& Commands() const { return *m_commands; }
    // The grid's menu, toolbar, keys and selection figures.
    GridCommands* GridTools() const { return m_gridCommands.get(); }
    CellFormulaBar* FormulaBar() const { return m_formulaBar; }
    // The record viewer, the information window and the grid's open/mail resource actions.
    RecordViewerController& RecordView() const { return *m_recordView; }
    // What the grid tools work on in this window.
    GridToolsContext ToolsContext();
    // The properties dialog on `page` (1 grid, 2 graph, 3 totals, 4 sorting), modal over the
    // window; true when its settings were applied.
    bool ShowProperties(int page);
    GraphOptions& Graph() { return m_graphOptions; }
    // The graph mode: the chart, its menu and toolbar, and the properties dialog's graph steps.
    GraphViewController& GraphView() const { return *m_graphView; }

    // Places the panels and the results area for the current size.
    void LayoutWindow();
    // Filter panel controls for the current filters, then the window layout.
    void LayoutFilterPanel(bool noResize = false);
    // Where the focus goes after a command or on activation.
    void FocusRule();
    // The screen share the window keeps at least (of width and height).
    static constexpr double MinimumScreenShare = 0.70;
    static constexpr double StartScreenShare = 0.95;

    // ActivitySink
    void ShowActivity(const QString& text) override;
    QString Activity() const override;
    void SetUserPanel(const QString& text) override;
    void SetDatabasePanel(const QString& text) override;
    void SetConnectionNotice(const QString& text) override;
    void SetRecordStatus(const QString& text) override;

    void FocusFilterPanel();
    // Applies the command rules (Enabling) for the current state to the toolbar.
    void UpdateCommands();

    // Shows the session's report: title, caption, filter panel, commands.
    void ReportLoaded();

    // The host link: the values of the selected rows go to the report's host program. False
    // (nothing sent) when the report names no host; the caller then does its other action.
    // For the grid's send command and double-click action 2.
    bool SendValuesToHost();
    // The DDE client goes with the report it served (created again on the next send).
    void ReleaseHostLink();

    // True once the window closed during a load; the load then ends at its next block.
    bool ClosedWhileBusy() const { return m_closedWhileBusy; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void QueryStarted();
    void QueryFinished();
    void RunStepsAfterLoad(long rows);
    // The focus inside the results area: the chart when it shows, the title box of an empty
    // report, else the grid.
    void FocusResults();
    void ApplyMinimumSize();
    void Unload();

    std::unique_ptr<WindowState> m_windowState;
    std::unique_ptr<TabulorPrompter> m_prompter;
    std::unique_ptr<ReportSession> m_session;
    std::unique_ptr<TextMeasurer> m_measurer;
    SessionState m_state;
    MainToolbar* m_toolbar = nullptr;
    QWidget* m_central = nullptr;
    FilterPanel* m_filterPanel = nullptr;
    class SearchPanel* m_searchPanel = nullptr;
    ResultsArea* m_results = nullptr;
    CellFormulaBar* m_formulaBar = nullptr;
    StatusBarPanels* m_status = nullptr;
    std::unique_ptr<ReportCommands> m_commands;
    std::unique_ptr<KeyboardRules> m_keyboard;
    std::unique_ptr<GridToolsHost> m_toolsHost;
    std::unique_ptr<GridCommands> m_gridCommands;
    std::unique_ptr<RecordViewerController> m_recordView;
    std::unique_ptr<GraphViewController> m_graphView;
    // f_objDDE: created on the first send.
    std::unique_ptr<volibrary::clsDDEML> m_objDDE;
    bool m_sendingToHost = false;
    // The last control that had the focus among the title box and the filter controls.
    QWidget* m_lastFocused = nullptr;
    bool m_closedWhileBusy = false;
    bool m_unloaded = false;
    GraphOptions m_graphOptions;
};

} // namespace tabulor::ui
