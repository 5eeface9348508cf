#include "ui/graph/graphviewcontroller.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/run/reportsession.h"
#include "ui/grid/cellformulabar.h"
#include "ui/filters/filterpanel.h"
#include "ui/properties/frmproperties.h"
#include "ui/window/frmreport.h"
#include "chart/graphchart.h"
#include "ui/graph/graphcommands.h"
#include "ui/graph/graphtoolbar.h"
#include "ui/grid/gridcommands.h"
#include "ui/window/maintoolbar.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"

namespace tabulor::ui {

namespace {

// A column narrower than this is hidden: the graph cannot use it.
constexpr int kHiddenColumnTwips = 10;

} // namespace

GraphViewController::GraphViewController(frmReport& window)
    : QObject(&window)
    , m_window(window)
{
    ResultsArea* results = m_window.Results();
    m_chart = new GraphChart(results);
    results->SetGraph(m_chart);

    GraphCommands::WindowHooks hooks;
    hooks.showProperties = [this](int page) { return m_window.ShowProperties(page); };
    hooks.showGridMenu = [this] {
        if (GridCommands* grid = m_window.GridTools())
            grid->ShowGridMenu();
    };
    m_commands = std::make_unique<GraphCommands>(m_window.ToolsContext(), m_window.Graph(), *m_chart,
                                                 std::move(hooks));
    m_commands->SetWindowState(&m_window.WindowStatus());
    m_commands->Toolbar().hide();
}

GraphViewController::~GraphViewController() = default;

bool GraphViewController::IsGraphShown() const
{
    return m_chart && !m_chart->isHidden();
}

void GraphViewController::ToggleGraph()
{
    MainToolbar* toolbar = m_window.Toolbar();
    const bool pressed = !toolbar->IsPressed(MainToolbar::Graph);
    toolbar->SetPressed(MainToolbar::Graph, pressed);
    if (pressed)
        ShowGraph();
    else
        HideGraph();
}

void GraphViewController::ShowGraph()
{
    MainToolbar* toolbar = m_window.Toolbar();
    ResultsArea* results = m_window.Results();
    // The chart takes the grid's place and the whole window: the panels step aside until the
    // grid comes back. The chart takes the focus first: a grid view losing it by being hidden
    // would move its current cell on.
    m_filterPanelWasShown = !m_window.Filters()->isHidden();
    m_searchPanelWasShown = !m_window.SearchPanel()->isHidden();
    m_window.Filters()->hide();
    m_window.SearchPanel()->hide();
    m_chart->show();
    m_window.WindowStatus().SetGraphShown(true);
    m_chart->raise();
    m_chart->setFocus();
    results->GridView()->hide();

    // Closing the formula bar refreshes the record count, which leaves alone the buttons the
    // graph holds now that it shows.
    if (CellFormulaBar* bar = m_window.FormulaBar(); bar && bar->IsOpen())
        bar->ShowFormulaBar(false);
    for (const int command : {MainToolbar::Open, MainToolbar::Save, MainToolbar::Export, MainToolbar::View,
                              MainToolbar::Find})
        toolbar->SetButtonEnabled(command, false);
    // The graph toolbar stands in the tools place; Tools keeps its state.
    results->SetToolsBar(&m_commands->Toolbar());
    results->SetTitleLabel(toolbar->IsPressed(MainToolbar::Tools) ? QStringLiteral("Tools:")
                                                                   : QStringLiteral("Title:"));
    m_window.LayoutWindow();

    c_typGridSettings& settings = m_window.Session().Grid();
    const ResultsGrid& grid = m_window.Session().ResultsGridModel();
    const auto hidden = [&grid](int col) {
        return col >= 0 && (col >= grid.Cols() || grid.ColWidth(col) < kHiddenColumnTwips);
    };
    if (hidden(settings.intGraphLabelColumns[0]))
        settings.intGraphLabelColumns[0] = -1;
    if (hidden(settings.intGraphValueColumns[0]))
        settings.intGraphValueColumns[0] = -1;

    if (settings.intGraphLabelColumns[0] < 0 || settings.intGraphValueColumns[0] < 0) {
        // Nothing to draw yet: the graph settings first (Apply pages and draws).
        m_window.ShowProperties(frmProperties::GraphPage);
    } else {
        if (grid.Row() == grid.RowSel())
            m_commands->SelectGraphPage(settings.intGraphItemsPerPage(), grid.Row());
        else
            m_commands->ShowPageState();
        m_commands->FillGraph();
    }
    m_window.LayoutWindow();
    m_window.FocusRule();
}

void GraphViewController::HideGraph()
{
    MainToolbar* toolbar = m_window.Toolbar();
    ResultsArea* results = m_window.Results();
    ReportSession& session = m_window.Session();
    const long records = session.Report().lngRecordCount;
    toolbar->SetButtonEnabled(MainToolbar::Open, true);
    toolbar->SetButtonEnabled(MainToolbar::View, true);
    toolbar->SetButtonEnabled(MainToolbar::Find, true);
    toolbar->SetButtonEnabled(MainToolbar::Save, records > 0);
    toolbar->SetButtonEnabled(MainToolbar::Export, false);

    m_chart->hide();
    m_window.WindowStatus().SetGraphShown(false);
    results->GridView()->show();
    results->SetToolsBar(&m_window.GridTools()->Toolbar());
    results->SetTitleLabel(toolbar->IsPressed(MainToolbar::Tools) ? QStringLiteral("Tools:")
                                                                   : QStringLiteral("Title:"));
    if (m_searchPanelWasShown && toolbar->IsPressed(MainToolbar::Find))
        m_window.SearchPanel()->show();
    else if (m_filterPanelWasShown)
        m_window.Filters()->show();
    m_filterPanelWasShown = m_searchPanelWasShown = false;

    // The record count puts Export and the other result commands back as the count allows.
    session.SetRecordCount(records);
    m_window.UpdateCommands();
    ResultsGrid& grid = session.ResultsGridModel();
    grid.SetTopRow(grid.Row());
    m_window.LayoutWindow();
    m_window.FocusRule();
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

QImage GraphViewController::PrintImage(QSize size) const
{
    return m_chart->Image(size);
}

void GraphViewController::SetGridLines(GridToolsContext& context, bool show)
{
    if (GridCommands* grid = m_window.GridTools())
        grid->SetGridLines(show);
    else
        PropertiesHost::SetGridLines(context, show);
}

void GraphViewController::SetCellMarkerMode(GridToolsContext& context, bool on)
{
    if (GridCommands* grid = m_window.GridTools())
        grid->SetCellMarkerMode(on);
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
