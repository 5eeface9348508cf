/*
 * Switches the results area between the grid and a chart of its rows. The constructor puts the
 * chart into the results area and builds the GraphCommands that draw it and own the graph toolbar.
 * ToggleGraph flips the main toolbar's Graph button and calls ShowGraph or HideGraph to match.
 * ShowGraph records which side panels were open and HideGraph reopens them from that record, so
 * the two must run in turn. The remaining methods pass Refresh, the menu key, copying, printing
 * and the properties dialog's steps on to GraphCommands or to the window's hooks.
 */
#include "ui/graph/graphviewcontroller.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/run/reportsession.h"
#include "chart/graphchart.h"
#include "ui/graph/graphcommands.h"
#include "ui/graph/graphtoolbar.h"
#include "ui/window/maintoolbar.h"
#include "ui/window/resultsarea.h"
#include "ui/window/windowstate.h"

namespace tabulor::ui {

namespace {

// A column narrower than this is hidden: the graph cannot use it.
constexpr int kHiddenColumnTwips = 10;

} // namespace

GraphViewController::GraphViewController(ReportSession& session, ResultsArea& results, MainToolbar& toolbar,
                                         const GridToolsContext& context, GraphOptions& options, WindowLinks links,
                                         QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_results(results)
    , m_toolbar(toolbar)
    , m_links(std::move(links))
{
    // The chart is a child of the results area, so the results area destroys it. m_chart is a
    // QPointer and turns null if that happens, which is why IsGraphShown tests it before use.
    m_chart = new GraphChart(&results);
    results.SetGraph(m_chart);
    GraphCommands::WindowHooks hooks;
    hooks.showProperties = m_links.showProperties;
    hooks.showGridMenu = m_links.showGridMenu;
    m_commands = std::make_unique<GraphCommands>(context, options, *m_chart, std::move(hooks));
    m_commands->SetWindowState(m_links.windowState);
    // The graph toolbar stays hidden until ShowGraph hands it to the results area's tools place.
    m_commands->Toolbar().hide();
}

GraphViewController::~GraphViewController() = default;

bool GraphViewController::IsGraphShown() const
{
    return m_chart && !m_chart->isHidden();
}

void GraphViewController::ToggleGraph()
{
    // The new mode is read from the button's current state and written back inverted, so the
    // button and the mode cannot drift apart.
    const bool pressed = !m_toolbar.IsPressed(MainToolbar::Graph);
    m_toolbar.SetPressed(MainToolbar::Graph, pressed);
    if (pressed)
        ShowGraph();
    else
        HideGraph();
}

void GraphViewController::ShowGraph()
{
    // The chart takes the grid's place and the whole window: the panels step aside until the
    // grid comes back. The chart takes the focus first: a grid view losing it by being hidden
    // would move its current cell on.
    m_filterPanelWasShown = m_links.filterPanel && !m_links.filterPanel->isHidden();
    m_searchPanelWasShown = m_links.searchPanel && !m_links.searchPanel->isHidden();
    // Both flags are taken before either panel is hidden. In the other order they would always
    // read false, and HideGraph would never bring a panel back.
    if (m_links.filterPanel)
        m_links.filterPanel->hide();
    if (m_links.searchPanel)
        m_links.searchPanel->hide();
    m_chart->show();
    if (m_links.windowState)
        m_links.windowState->SetGraphShown(true);
    m_chart->raise();
    m_chart->setFocus();
    m_results.GridWidget()->hide();

    // Closing the formula bar refreshes the record count, which leaves alone the buttons the
    // graph holds now that it shows.
    if (m_links.closeFormulaBar)
        m_links.closeFormulaBar();
    // These five commands stay off while the chart shows. HideGraph turns Open, View and Find back
    // on, turns Save on only when there are records, and leaves Export to the record count.
    for (const int command : {MainToolbar::Open, MainToolbar::Save, MainToolbar::Export, MainToolbar::View,
                              MainToolbar::Find})
        m_toolbar.SetButtonEnabled(command, false);
    // The graph toolbar stands in the tools place; Tools keeps its state.
    m_results.SetToolsBar(&m_commands->Toolbar());
    // The title label follows the Tools button in both modes, as HideGraph also does.
    m_results.SetTitleLabel(m_toolbar.IsPressed(MainToolbar::Tools) ? QStringLiteral("Tools:")
                                                                     : QStringLiteral("Title:"));
    LayoutWindow();

    c_typGridSettings& settings = m_session.Grid();
    const ResultsGrid& grid = m_session.ResultsGridModel();
    // A negative index means no column chosen and does not count as hidden. An index at or past
    // Cols(), or a column under 10 twips wide, does count. Example: label column 3 of width 5 is
    // reset to -1, which sends the user to the properties page below.
    const auto hidden = [&grid](int col) {
        return col >= 0 && (col >= grid.Cols() || grid.ColWidth(col) < kHiddenColumnTwips);
    };
    if (hidden(settings.intGraphLabelColumns[0]))
        settings.intGraphLabelColumns[0] = -1;
    if (hidden(settings.intGraphValueColumns[0]))
        settings.intGraphValueColumns[0] = -1;

    if (settings.intGraphLabelColumns[0] < 0 || settings.intGraphValueColumns[0] < 0) {
        // Nothing to draw yet: the graph settings first (Apply pages and draws).
        if (m_links.showProperties)
            m_links.showProperties(GraphPropertiesPage);
    } else {
        // The current row equals the row at the selection's other end, so the page is chosen from
        // that row and the items per page. With a range of rows selected, only the paging state is
        // shown.
        if (grid.Row() == grid.RowSel())
            m_commands->SelectGraphPage(settings.intGraphItemsPerPage(), grid.Row());
        else
            m_commands->ShowPageState();
        m_commands->FillGraph();
    }
    LayoutWindow();
    FocusRule();
}

void GraphViewController::HideGraph()
{
    ReportSession& session = m_session;
    // The count is read once. It drives Save here and is handed back to the session after the grid
    // returns.
    const long records = session.Report().lngRecordCount;
    m_toolbar.SetButtonEnabled(MainToolbar::Open, true);
    m_toolbar.SetButtonEnabled(MainToolbar::View, true);
    m_toolbar.SetButtonEnabled(MainToolbar::Find, true);
    m_toolbar.SetButtonEnabled(MainToolbar::Save, records > 0);
    m_toolbar.SetButtonEnabled(MainToolbar::Export, false);

    m_chart->hide();
    if (m_links.windowState)
        m_links.windowState->SetGraphShown(false);
    m_results.GridWidget()->show();
    m_results.SetToolsBar(m_links.gridToolsBar);
    m_results.SetTitleLabel(m_toolbar.IsPressed(MainToolbar::Tools) ? QStringLiteral("Tools:")
                                                                     : QStringLiteral("Title:"));
    // At most one panel comes back. Search needs both its earlier state and Find still pressed;
    // otherwise the filter panel returns if it was open. Example: both panels open before, Find
    // released since, so only the filter panel returns.
    if (m_searchPanelWasShown && m_toolbar.IsPressed(MainToolbar::Find))
        m_links.searchPanel->show();
    else if (m_filterPanelWasShown)
        m_links.filterPanel->show();
    // Cleared so that a later HideGraph without a ShowGraph in between reopens nothing.
    m_filterPanelWasShown = m_searchPanelWasShown = false;

    // The record count puts Export and the other result commands back as the count allows.
    session.SetRecordCount(records);
    if (m_links.updateCommands)
        m_links.updateCommands();
    ResultsGrid& grid = session.ResultsGridModel();
    grid.SetTopRow(grid.Row());
    LayoutWindow();
    FocusRule();
}

void GraphViewController::LayoutWindow()
{
    if (m_links.layoutWindow)
        m_links.layoutWindow();
}

void GraphViewController::FocusRule()
{
    if (m_links.focusRule)
        m_links.focusRule();
}

void GraphViewController::Redraw()
{
    m_commands->FillGraph();
}

void GraphViewController::ShowGraphMenu()
{
    m_commands->ShowGraphMenu();
}

void GraphViewController::CopyGraph()
{
    m_commands->CopyGraph();
}

// Renders the chart widget at the requested size whether or not it is on show.
QImage GraphViewController::PrintImage(QSize size) const
{
    return m_chart->Image(size);
}

// The window's hook goes through the grid's commands so the grid toolbar shows the change. Without
// the hook, PropertiesHost's own handling sets the setting.
void GraphViewController::SetGridLines(GridToolsContext& context, bool show)
{
    if (m_links.setGridLines)
        m_links.setGridLines(show);
    else
        PropertiesHost::SetGridLines(context, show);
}

void GraphViewController::SetCellMarkerMode(GridToolsContext& context, bool on)
{
    if (m_links.setCellMarkerMode)
        m_links.setCellMarkerMode(on);
    else
        PropertiesHost::SetCellMarkerMode(context, on);
}

void GraphViewController::GraphColumnsCleared()
{
    m_commands->GraphColumnsCleared();
}

void GraphViewController::ApplyGraphOptions(const GraphOptions& options)
{
    m_commands->ApplyGraphOptions(options);
}

void GraphViewController::RedrawGraph()
{
    m_commands->RedrawGraph();
}

} // namespace tabulor::ui
