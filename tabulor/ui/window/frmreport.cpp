/*
 * Builds and runs the main report window. It creates the session, the toolbar, a central area
 * holding the filter panel, search panel and results area, and the status bar, then wires the
 * session's events to title, command and focus updates. Loading, refreshing and closing all run
 * inside busy scopes. A close during busy work only sets m_closedWhileBusy and cancels the query,
 * and each long step checks that flag afterwards and calls Unload. LayoutWindow stacks either the
 * filter panel or the search panel above the results. FocusRule picks which of them gets the
 * keyboard focus.
 */
#include "ui/window/frmreport.h"

#include "core/report/programinfo.h"
#include "core/run/reportconnection.h"
#include "core/run/queryexecutor.h"
#include "core/run/reportsaving.h"
#include "core/run/reportsession.h"
#include "core/grid/textmeasurer.h"
#include "core/filters/filtervalue.h"
#include "gridtools/gridtoolscontext.h"
#include "gridtools/groupfunctions.h"
#include "gridtools/hierarchyview.h"
#include "ui/grid/cellformulabar.h"
#include "ui/grid/gridcommands.h"
#include "ui/grid/gridtoolbar.h"
#include "chart/graphchart.h"
#include "ui/graph/graphviewcontroller.h"
#include "ui/filters/filterlookup.h"
#include "ui/filters/filterpanel.h"
#include "ui/properties/frmproperties.h"
#include "ui/export/frmexport.h"
#include "ui/window/commandenabling.h"
#include "ui/window/keyboardrules.h"
#include "ui/window/maintoolbar.h"
#include "ui/viewer/recordviewercontroller.h"
#include "ui/window/reportcommands.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"
#include "ui/search/searchpanel.h"
#include "ui/window/statusbarpanels.h"
#include "ui/common/tabulorprompter.h"
#include "ui/common/twips.h"
#include "core/run/hostlink.h"

#include <volibrary/desktop/clsddeml.h>

#include <volibrary/system/clsregistrydata.h>
#include <volibrary/system/clswinfunctions.h>
#include <volibrary/desktop/messagewrappers.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace tabulor::ui {

namespace {

// The central area lays its children out by the window's own rules on every resize.
class CentralArea : public QWidget
{
public:
    // Holds a reference to the window, so it must not outlive it; the window's destructor deletes
    // it explicitly.
    CentralArea(frmReport& window, QWidget* parent) : QWidget(parent), m_window(window) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Runs after the base handler, so LayoutWindow sees the new size.
        m_window.LayoutWindow();
    }

private:
    frmReport& m_window;
};

// Column widths from the grid's own font.
class ViewTextMeasurer : public TextMeasurer
{
public:
    explicit ViewTextMeasurer(const QWidget& view) : m_view(view) {}
    int TextWidthTwips(const QString& text) const override
    {
        return PixelsToTwipsX(m_view.fontMetrics().horizontalAdvance(text), &m_view);
    }
    // A view narrower than 400 pixels is measured as 400, so column sizing never works from a
    // collapsed grid.
    int GridWidthTwips() const override { return PixelsToTwipsX(std::max(m_view.width(), 400), &m_view); }

private:
    const QWidget& m_view;
};

// What the grid tools need of the window: the record count through the session, the grid's focus
// and height.
class WindowToolsHost : public GridToolsHost
{
public:
    explicit WindowToolsHost(frmReport& window) : m_window(window) {}
    void SetRecordCount(c_typReportDefinition&, long count) override { m_window.Session().SetRecordCount(count); }
    void FocusGrid() override { m_window.Results()->GridView()->setFocus(); }
    // A sort moves the rows the match list names.
    void ClearSearchMatches() override
    {
        if (SearchPanel* panel = m_window.SearchTools())
            panel->ClearMatches(false);
    }
    // The hierarchy view follows sorts: the whole grid again, or one column whose flag changed.
    void ReapplyHierarchyView() override
    {
        if (GridCommands* tools = m_window.GridTools())
            HierarchyView(tools->Context()).HideDuplicateValues(true, true);
    }
    void HierarchyViewChanged(int col) override
    {
        if (GridCommands* tools = m_window.GridTools())
            HierarchyView(tools->Context()).ApplyColumn(col, 1, tools->Context().grid.Rows() - 1);
    }
    int GridHeightTwips() const override
    {
        return PixelsToTwipsY(m_window.Results()->GridView()->viewport()->height(), m_window.Results()->GridView());
    }

private:
    frmReport& m_window;
};

QRect ScreenArea(const QWidget* widget)
{
    // Falls back to the primary screen when the widget has none yet, and to a 1024x768 rectangle
    // when there is no screen at all.
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

frmReport::frmReport(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmReport"));
    // The window state is created first, because the filter panel, results area and grid commands
    // all receive a pointer to it below.
    m_windowState = std::make_unique<WindowState>();
    m_prompter = std::make_unique<TabulorPrompter>(this);
    // The session needs the prompter, so the prompter must be built before it.
    m_session = std::make_unique<ReportSession>(*this, *m_prompter);
    connect(&m_session->Events(), &SessionEvents::BusyChanged, m_windowState.get(), &WindowState::SetSessionBusy);
    // The window lets events through during long work and shows voMessage's pop-ups.
    m_session->Pacer().SetInteractive(true);

    m_toolbar = new MainToolbar(this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    m_central = new CentralArea(*this, this);
    m_central->setObjectName(QStringLiteral("frmReportClient"));
    setCentralWidget(m_central);

    m_filterPanel = new FilterPanel(*m_prompter, m_central);
    m_filterPanel->SetWindowState(m_windowState.get());
    m_filterPanel->hide();

    m_results = new ResultsArea(m_session->ResultsGridModel(), m_central);
    m_results->SetWindowState(m_windowState.get());
    // The measurer reads the grid view's font, so it can only be built once the results area
    // exists.
    m_measurer = std::make_unique<ViewTextMeasurer>(*m_results->GridView());
    m_session->SetTextMeasurer(m_measurer.get());

    m_status = new StatusBarPanels(this);
    setStatusBar(m_status);

    m_commands = std::make_unique<ReportCommands>(*this);
    m_toolsHost = std::make_unique<WindowToolsHost>(*this);
    m_keyboard = std::make_unique<KeyboardRules>(*this);
    {
        GridCommands::WindowHooks hooks;
        hooks.clearResults = [this] { m_session->ClearResults(false); };
        hooks.search = [this] { m_commands->Run(MainToolbar::Find); };
        hooks.exportResults = [this] { m_commands->Run(MainToolbar::Export); };
        hooks.caption = [this] { return windowTitle(); };
        // A report linked to a host sends the selected values there; otherwise the cell's
        // file, folder or address opens.
        hooks.openResource = [this] {
            if (!SendValuesToHost())
                m_recordView->OpenCurrentCellResource();
        };
        hooks.mailAttachment = [this] { m_recordView->MailCurrentCellFile(); };
        hooks.showProperties = [this](int page) { return ShowProperties(page); };
        m_gridCommands = std::make_unique<GridCommands>(ToolsContext(), *m_results->GridView(), std::move(hooks));
        m_gridCommands->SetWindowState(m_windowState.get());
        m_results->SetToolsBar(&m_gridCommands->Toolbar());
        m_status->addPermanentWidget(m_gridCommands->AggregatesLabel());

        // The class keyword is needed because the member function SearchPanel() hides the class
        // name inside frmReport.
        m_searchPanel = new class SearchPanel(m_gridCommands->Context(), *m_prompter, m_central);
        m_searchPanel->hide();

        m_formulaBar = new CellFormulaBar(m_gridCommands->Context(), m_results);
        m_results->SetFormulaBar(m_formulaBar);
        m_gridCommands->SetFormulaBar(m_formulaBar);
        connect(m_formulaBar, &CellFormulaBar::TitleLabelChanged, m_results, &ResultsArea::SetTitleLabel);
        connect(m_formulaBar, &CellFormulaBar::OpenChanged, this, [this](bool open) {
            m_results->SetFormulaBarOpen(open);
            m_session->SetFormulaBarVisible(open);
            // Setting the count again, even unchanged, fires RecordCountChanged, which re-runs
            // UpdateCommands for the new layout.
            m_session->SetRecordCount(m_session->Report().lngRecordCount);
            if (!open) {
                m_results->SetTitleLabel(m_toolbar->IsPressed(MainToolbar::Tools) ? QStringLiteral("Tools:")
                                                                                  : QStringLiteral("Title:"));
                m_results->GridView()->setFocus();
            }
        });
    }
    m_recordView = std::make_unique<RecordViewerController>(*m_session, m_state, *m_results, *m_toolbar,
                                                            *m_prompter, *this, this);
    {
        static_assert(GraphViewController::GraphPropertiesPage == frmProperties::GraphPage);
        GraphViewController::WindowLinks links;
        links.showProperties = [this](int page) { return ShowProperties(page); };
        links.showGridMenu = [this] {
            if (GridCommands* grid = GridTools())
                grid->ShowGridMenu();
        };
        links.windowState = m_windowState.get();
        links.filterPanel = m_filterPanel;
        links.searchPanel = m_searchPanel;
        links.gridToolsBar = &m_gridCommands->Toolbar();
        links.closeFormulaBar = [this] {
            if (m_formulaBar && m_formulaBar->IsOpen())
                m_formulaBar->ShowFormulaBar(false);
        };
        links.setGridLines = [this](bool show) { m_gridCommands->SetGridLines(show); };
        links.setCellMarkerMode = [this](bool on) { m_gridCommands->SetCellMarkerMode(on); };
        links.layoutWindow = [this] { LayoutWindow(); };
        links.focusRule = [this] { FocusRule(); };
        links.updateCommands = [this] { UpdateCommands(); };
        m_graphView = std::make_unique<GraphViewController>(*m_session, *m_results, *m_toolbar, ToolsContext(),
                                                            m_graphOptions, std::move(links), this);
    }
    connect(&m_graphView->Chart(), &GraphChart::focusReceived, this,
            [this] { m_lastFocused = &m_graphView->Chart(); });
    // The group engine's ask-first run asks for the "Report Totals" page of the properties dialog.
    m_prompter->SetFormAnswer([this](const QString& form, const QVariantMap&) -> std::optional<QVariantMap> {
        // Only the totals form is answered. Any other form, or a cancelled properties page,
        // returns no answer.
        if (form != GroupFunctions::kTotalsForm || !ShowProperties(frmProperties::TotalsPage))
            return std::nullopt;
        return PropertiesApplier::TotalsAnswer(ToolsContext());
    });

    connect(m_toolbar, &MainToolbar::CommandTriggered, this, [this](int index) { m_commands->Run(index); });
    connect(m_filterPanel, &FilterPanel::RefreshRequested, this, [this] { m_commands->Execute(MainToolbar::Refresh); });
    connect(m_filterPanel, &FilterPanel::ControlFocused, this, [this](QWidget* control) { m_lastFocused = control; });
    m_filterPanel->SetLookupAvailable(true);
    connect(m_filterPanel, &FilterPanel::LookupRequested, this, [this](int n) {
        // Lookups asked for while the session is busy are dropped, not queued.
        if (!IsBusy())
            FilterLookup::Run(*m_session, *m_prompter, *m_filterPanel, this, n);
    });
    connect(m_results, &ResultsArea::TitleEdited, this, [this](const QString& title) {
        m_session->Report().SetReportTitle(title);
        setWindowTitle(m_session->Report().WindowCaption());
    });
    // Double-click action 2 sends the picked values to the report's host when it names one.
    connect(m_results, &ResultsArea::TitleFocused, this, [this] { m_lastFocused = m_results->TitleBox(); });
    connect(m_results, &ResultsArea::ToolsRequested, this, [this] { m_commands->Run(MainToolbar::Tools); });
    // Needed so that focus landing on the results container is forwarded by eventFilter.
    m_results->installEventFilter(this);

    SessionEvents& events = m_session->Events();
    // The title shows while the report's rows stream in, not only once they are all there.
    connect(&events, &SessionEvents::ReportRead, this, [this] {
        m_formulaBar->ShowFormulaBar(false);
        m_results->SetTitleText(m_session->Report().strReportTitle());
        setWindowTitle(m_session->Report().WindowCaption());
    });
    connect(&events, &SessionEvents::QueryStarted, this, [this] { QueryStarted(); });
    connect(&events, &SessionEvents::QueryFinished, this, [this] { QueryFinished(); });
    // The count is set again after some steps (the formula bar, the graph): the commands follow
    // each setting, a changed count or not.
    connect(&events, &SessionEvents::RecordCountChanged, this, [this](long count) {
        m_windowState->SetRecordCount(count);
        UpdateCommands();
    });
    connect(m_windowState.get(), &WindowState::Changed, this, [this] { UpdateCommands(); });
    connect(&events, &SessionEvents::ResultLoaded, this, [this](long rows) {
        m_gridCommands->AfterLoad();
        m_searchPanel->AfterLoad();
        RunStepsAfterLoad(rows);
    });
    connect(&events, &SessionEvents::FocusRuleWanted, this, [this] { FocusRule(); });
    connect(&events, &SessionEvents::FilterFocusWanted, this, [this] { FocusFilterPanel(); });

    setWindowTitle(ProgramTitle());
    m_results->SetTitleText(m_session->Report().strReportTitle());
    UpdateCommands();
    ShowActivity(QString());
    SetUserPanel(QStringLiteral(" --- "));
    SetDatabasePanel(QStringLiteral(" --- "));
    ApplyMinimumSize();
}

frmReport::~frmReport()
{
    // Unload runs first, while every view still exists.
    Unload();
    // Every view of the session (grid, filter and search panels, and whatever view joins them
    // in the central area) observes the grid or binds the filter values: the central area goes
    // as a whole before the session that owns them, so no view needs to be listed here.
    m_session->SetTextMeasurer(nullptr);
    m_formulaBar = nullptr;
    m_recordView.reset();
    m_graphView.reset();
    // Setting m_results to null before deleting the central area makes LayoutWindow and
    // UpdateCommands return early if a resize or event arrives during the teardown.
    m_results = nullptr;
    m_filterPanel = nullptr;
    m_searchPanel = nullptr;
    // Deleting the central area destroys the filter, search and results widgets, and the formula
    // bar inside the results. The controllers that use them were reset just before.
    delete m_central;
    m_central = nullptr;
}

QWidget* frmReport::SearchPanel() const
{
    return m_searchPanel;
}

void frmReport::ApplyMinimumSize()
{
    const QRect area = ScreenArea(this);
    setMinimumSize(int(area.width() * MinimumScreenShare), int(area.height() * MinimumScreenShare));
}

// Startup. The session stays busy until the registry settings are read. The toolbar stays disabled
// until the first query file is chosen or the load ends. The window is centred horizontally and
// placed high: with a 1200x900 area and a 900x600 window it goes to (150, 50).
void frmReport::Load(const QString& commandLine)
{
    ReportSession& session = *m_session;
    c_typReportDefinition& report = session.Report();
    // The session is busy while the window starts: filter changes wait.
    std::optional<BusyCount::Scope> starting(std::in_place, session.Busy());
    m_toolbar->setEnabled(false);
    setWindowTitle(ProgramTitle());
    report.SetReportTitle(QString());
    report.SetSqlQuery(QString());
    report.blnUseDataCache = false;
    session.ClearResults(false);
    session.Grid().ResetGraphColumns();
    session.Grid().ResetCumulativeColumns();
    m_results->SetTitleText(report.strReportTitle());

    const QRect area = ScreenArea(this);
    const int width = int(area.width() * StartScreenShare);
    const int height = int(area.height() * StartScreenShare);
    resize(width, height);
    move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2 / 3);

    m_state.g_strMachineName = volibrary::clsWinFunctions::GetMachineName();
    m_state.g_strNetUserName = volibrary::clsWinFunctions::GetCurrentUserName();
    if (m_state.InitialiseWorkFolder())
        session.SetCacheFolder(m_state.g_strWorkFolder());
    // Set by closeEvent if the user closed the window during the work above.
    if (m_closedWhileBusy) {
        // Closed while starting: nothing more to start.
        starting.reset();
        Unload();
        return;
    }
    show();
    // Settings of the settings store (colour pairs, DDE time-out and separator).
    SessionState::ReadRegistrySettings(
        [](const QString& root, const QString& keyPath, const QString& valueName) {
            return volibrary::clsRegistryData().GetKeyValue(QString(), root, keyPath, valueName).toString();
        },
        report, session.Grid());
    starting.reset();

    // Only an interactive start without an accepted query asks for a file. An empty command line
    // opens the chooser at the query folder.
    if (!m_state.g_blnAutomation && !session.Grid().blnQueryAccepted) {
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        const QString trimmed = commandLine.trimmed();
        QueryFileLoad(trimmed.isEmpty() ? SessionState::QueryFolder() : trimmed);
    }
    // The file load can itself be closed while busy; its own path has already unloaded.
    if (m_closedWhileBusy)
        return;
    m_toolbar->setEnabled(true);
    LayoutWindow();
    repaint();
    activateWindow();
    FocusRule();
}

// Returns true whenever the report names a host, even when a send is already running. This keeps
// the double-click hook from also opening the cell's resource.
bool frmReport::SendValuesToHost()
{
    const c_typReportDefinition& report = m_session->Report();
    if (!HostLink::IsSet(report))
        return false;
    // Events pass between rows: a second double-click meanwhile does not start a second send.
    if (m_sendingToHost)
        return true;
    m_sendingToHost = true;
    // Tabulor's client waits at least 2 seconds for a host.
    if (!m_objDDE)
        m_objDDE = std::make_unique<volibrary::clsDDEML>(2000);
    // Failures are the host's business: the result code ends the send and nothing is shown.
    HostLink::SendSelectedValues(m_session->ResultsGridModel(), report, *m_objDDE,
                                 [] { QCoreApplication::processEvents(); });
    m_sendingToHost = false;
    return true;
}

void frmReport::ReleaseHostLink()
{
    m_objDDE.reset();
}

void frmReport::QueryFileLoad(const QString& path)
{
    // An empty path or a folder path makes sure the query folder exists first.
    if (path.trimmed().isEmpty() || SessionState::FolderExists(path.trimmed()))
        SessionState::EnsureQueryFolder();
    {
        // The busy scope ends at the closing brace, so ReportLoaded and FocusRule run with the
        // window idle.
        const WindowState::BusyScope running(*m_windowState);
        // Nothing changes before a file was chosen: Cancel leaves the report, its results and
        // its filters as they were.
        const std::optional<QString> chosen = m_session->ChooseReportFile(path);
        if (!chosen) {
            m_session->ShowStatusAfterCancelledOpen();
            UpdateCommands();
            FocusRule();
            return;
        }
        ShowActivity(QStringLiteral("Loading query file..."));
        m_toolbar->SetPressed(MainToolbar::Find, false);
        // The filters' controls go first: the load replaces the filters they are bound to.
        m_filterPanel->ClearFilters();
        m_filterPanel->hide();
        // The link belongs to the old report; the next send builds a new one for the newly loaded
        // report.
        ReleaseHostLink();
        m_session->LoadReport(*chosen);
    }
    if (m_closedWhileBusy) {
        Unload();
        return;
    }
    ReportLoaded();
    FocusRule();
}

void frmReport::RefreshReport()
{
    {
        const WindowState::BusyScope running(*m_windowState);
        // The session is told whether the search panel is open before it refreshes.
        m_session->SetSearchPanelVisible(m_searchPanel->isVisible());
        m_session->Refresh();
    }
    if (m_closedWhileBusy) {
        Unload();
        return;
    }
    FocusRule();
}

void frmReport::QueryFileSave()
{
    tabulor::QueryFileSave(*m_session, *m_prompter);
}

void frmReport::ShowExportOptions()
{
    frmExport dialog(*m_session, *m_prompter, this);
    const QFont title = m_results->TitleBox()->font();
    dialog.SetTitleFont(title.family(), title.pointSizeF());
    dialog.showActivity = [this](const QString& text) { ShowActivity(text); };
    dialog.activityText = [this] { return Activity(); };
    // The status text is saved before the dialog and restored afterwards, because the dialog can
    // write its own activity text there.
    const QString activity = Activity();
    // Centres the dialog on the window.
    dialog.move(geometry().center() - dialog.rect().center());
    dialog.exec();
    ShowActivity(activity);
}

bool frmReport::HasConnection() const
{
    // A connection object whose opening failed or was cancelled counts as none: nothing is
    // lost by closing then.
    return m_session->Connection().IsOpen();
}

void frmReport::ReportLoaded()
{
    if (m_closedWhileBusy)
        return;
    const c_typReportDefinition& report = m_session->Report();
    m_results->SetTitleText(report.strReportTitle());
    // A cancelled open leaves the empty window with the program title alone.
    const bool nothingLoaded = report.strReportTitle() == c_typReportDefinition::UntitledReport()
        && m_session->Parameters().IsEmpty() && report.strSqlSelect.isEmpty();
    setWindowTitle(nothingLoaded ? ProgramTitle() : report.WindowCaption());
    m_toolbar->SetPressed(MainToolbar::Find, false);
    m_searchPanel->hide();
    // The panel is rebuilt against the new parameters. Each control binds to the session's value
    // slot n.
    m_filterPanel->Rebuild(m_session->Parameters(), [this](int n) -> FilterValue& { return m_session->Value(n); });
    LayoutFilterPanel();
    UpdateCommands();
}

void frmReport::LayoutFilterPanel(bool noResize)
{
    // The filter and search panels share the top slot in LayoutWindow, so showing filters means
    // closing search.
    m_searchPanel->hide();
    m_toolbar->SetPressed(MainToolbar::Find, false);
    if (m_session->Parameters().IsEmpty() || m_filterPanel->FilterCount() == 0) {
        m_filterPanel->hide();
    } else {
        // The same width as LayoutWindow gives both panels: the central width less 60 twips.
        m_filterPanel->setFixedWidth(std::max(0, m_central->width() - TwipsToPixelsX(60, this)));
        m_filterPanel->LayoutFilters();
        m_filterPanel->show();
        m_filterPanel->update();
    }
    if (!noResize)
        LayoutWindow();
    // Tab goes from the last filter control to the title box, then to the grid.
    if (QWidget* last = m_filterPanel->LastFocusable(); last && m_filterPanel->isVisible()) {
        QWidget::setTabOrder(last, m_results->TitleBox());
        QWidget::setTabOrder(m_results->TitleBox(), m_results->GridView());
    }
}

// Panels get the central width minus 60 twips, 30 twips in from the left. Results start below the
// shown top panel plus a 30-twip gap and keep a gap at the bottom. At 15 twips per pixel, an
// 800x600 area with a 100-pixel filter panel gives results at (2, 102), 796x496. While the graph
// shows, neither top panel takes space.
void frmReport::LayoutWindow()
{
    if (!m_central || !m_results)
        return;
    const int inner = m_central->width();
    const int panelWidth = std::max(0, inner - TwipsToPixelsX(60, this));
    const int left = TwipsToPixelsX(30, this);
    const int gap = TwipsToPixelsY(30, this);
    const bool graph = m_results->Graph()->isVisible();
    int resultsTop = 0;
    if (m_filterPanel->isVisible() && !graph) {
        m_filterPanel->setFixedWidth(panelWidth);
        m_filterPanel->move(left, 0);
        m_filterPanel->LayoutFilters();
        resultsTop = m_filterPanel->height() + gap;
    } else if (m_searchPanel->isVisible() && !graph) {
        m_searchPanel->setGeometry(left, 0, panelWidth, m_searchPanel->height());
        resultsTop = m_searchPanel->height() + gap;
    }
    const int height = std::max(0, m_central->height() - (resultsTop + gap));
    m_results->setGeometry(left, resultsTop, panelWidth, height);
    m_results->LayoutArea();
}

void frmReport::FocusRule()
{
    // Does nothing during teardown, after a close while busy, or before the window is shown.
    if (!m_results || m_closedWhileBusy || !isVisible())
        return;
    const bool busy = IsBusy();
    // With no records and filters visible, the first filter gets focus. While busy, nothing is
    // focused.
    if (m_windowState->RecordCount() == 0 && m_filterPanel->isVisible()) {
        if (!busy)
            m_filterPanel->FocusFirstFilter();
        return;
    }
    if (m_searchPanel->isVisible()) {
        m_searchPanel->setFocus();
        return;
    }
    if (m_results->isVisible()) {
        if (!busy)
            FocusResults();
        return;
    }
    m_results->GridView()->setFocus();
}

void frmReport::FocusResults()
{
    // The graph takes focus when shown. With no records the title box gets it, otherwise the grid
    // does.
    if (m_results->Graph()->isVisible())
        m_results->Graph()->setFocus();
    else if (m_windowState->RecordCount() == 0 && m_results->TitleBox()->isVisible())
        m_results->TitleBox()->setFocus();
    else
        m_results->GridView()->setFocus();
}

void frmReport::FocusFilterPanel()
{
    if (!m_filterPanel)
        return;
    if (m_filterPanel->isVisible())
        m_filterPanel->FocusFirstFilter();
}

void frmReport::ShowActivity(const QString& text)
{
    if (!m_status)
        return;
    m_status->ShowActivity(text);
}

QString frmReport::Activity() const
{
    if (!m_status)
        return {};
    return m_status->ActivityText().trimmed();
}

void frmReport::SetUserPanel(const QString& text)
{
    if (!m_status)
        return;
    m_status->SetUser(text);
}

void frmReport::SetDatabasePanel(const QString& text)
{
    if (!m_status)
        return;
    m_status->SetDatabase(text);
}

void frmReport::SetConnectionNotice(const QString& text)
{
    if (!m_status)
        return;
    m_status->SetNotice(text);
}

void frmReport::SetRecordStatus(const QString& text)
{
    if (!m_status)
        return;
    // Record status shares the activity panel with ShowActivity.
    m_status->ShowActivity(text);
}

void frmReport::UpdateCommands()
{
    // The engine reports from its first moment, before the window has built its parts.
    if (!m_toolbar || !m_results)
        return;
    WindowStateValues state = m_windowState->Values();
    // hasQuery is filled in here from the report's SQL text.
    state.hasQuery = !m_session->Report().strSqlQuery().trimmed().isEmpty();
    const CommandEnabling enabling = Enabling(state);
    for (int i = 1; i <= MainToolbar::ButtonCount; ++i) {
        // Commands with no value, such as separators or those the graph holds, keep their current
        // state.
        if (const std::optional<bool> enabled = enabling[i])
            m_toolbar->SetButtonEnabled(i, *enabled);
    }
}

void frmReport::QueryStarted()
{
    // The toolbar stays usable for Close and Stop (in Refresh's place) while rows stream in.
    m_toolbar->SetStopMode(true);
    // Load disables the whole toolbar; it is enabled again here so Close and Stop can be clicked.
    m_toolbar->setEnabled(true);
    m_windowState->SetQueryRunning(true);
    UpdateCommands();
}

void frmReport::QueryFinished()
{
    m_toolbar->SetStopMode(false);
    m_windowState->SetQueryRunning(false);
    UpdateCommands();
}

void frmReport::StopQuery()
{
    if (IsQueryRunning())
        m_session->Executor().Cancel();
}

void frmReport::RunStepsAfterLoad(long rows)
{
    // Automatic sub-totals of the grid tools, when the user switched them on.
    ReportSession& session = *m_session;
    // Runs only for a load with rows, with sub-totals switched on, and while the window is still
    // open.
    if (rows <= 0 || !session.Grid().blnSubTotalsActive || m_closedWhileBusy)
        return;
    GridToolsContext context = ToolsContext();
    const int top = GroupFunctions(context).InsertGroupFunctions(3, true, false);
    // The grid scrolls to the top row returned by the insertion.
    session.ResultsGridModel().SetTopRow(top);
}

// Builds a fresh context on each call from the session's current grid, column info and report,
// plus the window's helpers.
GridToolsContext frmReport::ToolsContext()
{
    ReportSession& session = *m_session;
    return GridToolsContext{session.ResultsGridModel(), session.ColumnInfo(), session.Grid(),
                            session.Report(), m_prompter.get(), this, m_measurer.get(),
                            m_toolsHost.get(), &session.Pacer()};
}

bool frmReport::ShowProperties(int page)
{
    GridToolsContext context = ToolsContext();
    // The registry object lives only for the dialog call.
    volibrary::clsRegistryData registry;
    return frmProperties::ShowPage(frmProperties::Page(page), context, m_graphOptions, m_graphView.get(), &registry,
                                   this);
}

void frmReport::closeEvent(QCloseEvent* event)
{
    // A second close after Unload is accepted without asking again.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // No confirmation while busy: the query is cancelled, and the step that was running sees
    // m_closedWhileBusy and unloads.
    if (IsBusy()) {
        // Closing during a load: no question; the load stops at its next block and the window
        // goes once it has unwound.
        m_closedWhileBusy = true;
        m_session->Executor().Cancel();
        event->accept();
        return;
    }
    // Without an open connection the window closes without asking. Default button 1 of the Yes/No
    // question is passed as the default.
    if (HasConnection()) {
        volibrary::MessageRequest request;
        request.title = windowTitle();
        request.text = QStringLiteral("Close Tabulor now?");
        request.icon = volibrary::MessageIcon::Question;
        request.buttons = volibrary::MessageButtons::YesNo;
        request.defaultButton = 1;
        if (m_prompter->Message(request) != volibrary::MessageResult::Yes) {
            event->ignore();
            return;
        }
    }
    ShowActivity(QStringLiteral("Closing Tabulor..."));
    Unload();
    event->accept();
}

void frmReport::Unload()
{
    if (m_unloaded)
        return;
    // Set first, so a re-entrant close or call returns at once.
    m_unloaded = true;
    m_lastFocused = nullptr;
    // While busy, only the cancel is sent here.
    if (IsBusy()) {
        m_session->Executor().Cancel();
        return;
    }
    m_session->ClearResults(false);
    m_session->Connection().Close();
    ReleaseHostLink();
    // No pop-up of ours outlives the window.
    m_session->Pacer().HidePopup();
    m_state.EmptyWorkFolder();
}

void frmReport::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Activation gives the focus by the window's rule only when nothing of ours holds it.
        QWidget* focus = QApplication::focusWidget();
        // Focus is moved only when no widget of this window holds it, so a user's focus survives
        // switching away and back.
        if (!focus || focus->window() != this)
            FocusRule();
    }
}

bool frmReport::eventFilter(QObject* watched, QEvent* event)
{
    // Focus landing on the results container itself is sent on to the graph, title box or grid.
    // While busy it is left where it is.
    if (watched == m_results && event->type() == QEvent::FocusIn && !IsBusy())
        FocusResults();
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tabulor::ui
