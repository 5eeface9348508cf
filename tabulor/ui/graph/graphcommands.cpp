#include "ui/graph/graphcommands.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "chart/graphchart.h"
#include "ui/graph/graphmenu.h"
#include "ui/graph/graphtoolbar.h"
#include "views/graphdata.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QToolButton>

namespace tabulor::ui {

namespace {

// The type button (5 to 9) that shows chart type `code`, 0 for types without one.
int TypeButton(int code)
{
    switch (code) {
    case 0: case 1: return GraphToolbar::Bar;
    case 2: case 3: return GraphToolbar::Line;
    case 4: case 5: return GraphToolbar::Area;
    case 6: case 7: return GraphToolbar::Step;
    case 14: return GraphToolbar::Pie;
    default: return 0;
    }
}

// The 2D chart type a type button chooses.
int ButtonType(int item)
{
    switch (item) {
    case GraphToolbar::Bar: return 1;
    case GraphToolbar::Line: return 3;
    case GraphToolbar::Area: return 5;
    case GraphToolbar::Step: return 7;
    case GraphToolbar::Pie: return 14;
    default: return -1;
    }
}

bool Is3DType(int code)
{
    return code >= 0 && code <= 8 && code % 2 == 0;
}

// A hidden chart has no size of its own: its picture is drawn at a common screen size.
const QSize kDefaultImageSize(960, 600);

} // namespace

GraphCommands::GraphCommands(const GridToolsContext& context, GraphOptions& options, GraphChart& chart,
                             WindowHooks hooks, QObject* parent)
    : QObject(parent)
    , m_ctx(context)
    , m_options(options)
    , m_chart(chart)
    , m_hooks(std::move(hooks))
{
    m_menu = new GraphMenu(&m_chart);
    m_toolbar = new GraphToolbar();
    m_toolbar->SetPressed(GraphToolbar::Bar, true);
    connect(m_menu, &GraphMenu::Triggered, this, &GraphCommands::RunMenu);
    connect(m_toolbar, &GraphToolbar::ItemClicked, this, &GraphCommands::RunToolbarItem);
    connect(&m_chart, &GraphChart::doubleClicked, this, &GraphCommands::DoubleClick);
    connect(&m_chart, &GraphChart::contextMenuRequested, this,
            [this](QPoint globalPos) { ShowGraphMenu(globalPos); });

    // The chart starts as the menu shows it: 2D bars, no data labels, the window's switches.
    GraphChartState state = m_chart.State();
    state.chartType = 1;
    state.options = m_options;
    state.dataLabelKind = 0;
    state.labelsOutside = false;
    m_chart.SetState(state);
}

GraphCommands::~GraphCommands()
{
    if (m_toolbar && !m_toolbar->parent())
        delete m_toolbar.data();
}

void GraphCommands::FillGraph()
{
    const ResultsGrid& grid = m_ctx.grid;
    GraphChartState state = m_chart.State();
    // Markers and stacking are the window's switches, taken at every fill; legend, scale and
    // pivot stay as the chart keeps them.
    state.options.blnValueMarkers = m_options.blnValueMarkers;
    state.options.blnStacking = m_options.blnStacking;
    m_chart.SetState(state);
    m_chart.SetData(GraphFill::FillGraph(grid, m_ctx.settings, grid.Row(), grid.RowSel()));

    const bool chart3D = m_chart.Is3D();
    m_toolbar->SetPressed(GraphToolbar::Mark3D, chart3D);
    // The rotation hint only where the chart can rotate: a 3D type drawn flat with a depth
    // effect (no OpenGL) answers to the menu like a 2D chart.
    m_ctx.ShowActivity(m_chart.Drawing3D() ? kRotateHint : kMenuHint);
    SetGraphDataLabels(m_chart.State().dataLabelKind);
}

GraphPageState GraphCommands::SelectGraphPage(int delta, int startRow)
{
    const GraphPageState state = GraphPager::SelectGraphPage(m_ctx.grid, delta, startRow);
    ShowPageState(state);
    return state;
}

void GraphCommands::ShowPageState()
{
    // The same test the pager makes after a move, for a selection the user made in the grid.
    const ResultsGrid& grid = m_ctx.grid;
    GraphPageState state;
    state.backEnabled = grid.Row() > 1;
    state.nextEnabled = grid.Row() + m_ctx.settings.intGraphItemsPerPage() < grid.Rows();
    ShowPageState(state);
}

void GraphCommands::ShowPageState(const GraphPageState& state)
{
    m_menu->SetPageBackEnabled(state.backEnabled);
    m_menu->SetNextPageEnabled(state.nextEnabled);
    // The paging buttons stay clickable; pressed is how they show that there is no page that way.
    m_toolbar->SetPressed(GraphToolbar::PageBack, !state.backEnabled);
    m_toolbar->SetPressed(GraphToolbar::NextPage, !state.nextEnabled);
}

void GraphCommands::PageBack()
{
    SelectGraphPage(-m_ctx.settings.intGraphItemsPerPage());
    FillGraph();
}

void GraphCommands::NextPage()
{
    SelectGraphPage(m_ctx.settings.intGraphItemsPerPage());
    FillGraph();
}

void GraphCommands::SetGraphDataLabels(int kind)
{
    GraphChartState state = m_chart.State();
    state.dataLabelKind = kind >= 0 && kind <= 2 ? kind : 0;
    state.labelsOutside = m_menu->LabelsOutside();
    if (!(state == m_chart.State()))
        m_chart.SetState(state);
}

void GraphCommands::SetChartType(int code)
{
    GraphChartState state = m_chart.State();
    state.chartType = code;
    m_chart.SetState(state);
    m_menu->CheckType(code);
}

void GraphCommands::ChooseChartType(int code)
{
    if (GraphMenu::TypeCaption(code).isEmpty())
        return;
    SetChartType(code);
    // The toolbar shows the type chosen here as it does one chosen with its own buttons.
    SyncTypeButtons();
    m_toolbar->SetPressed(GraphToolbar::Switch3D, Is3DType(code));
    FillGraph();
}

void GraphCommands::SyncTypeButtons()
{
    const int pressed = TypeButton(m_chart.State().chartType);
    if (pressed == 0)
        return;
    for (int item = GraphToolbar::Bar; item <= GraphToolbar::Pie; ++item)
        m_toolbar->SetPressed(item, item == pressed);
}

void GraphCommands::RunMenu(const QString& menu, int index)
{
    if (Busy())
        return;
    if (menu == u"mnuGraphTypes") {
        ChooseChartType(index);
    } else if (menu == u"mnuGraphDataLabels") {
        m_menu->CheckDataLabels(index);
        SetGraphDataLabels(GraphMenu::DataLabelKind(index));
    } else if (menu == u"mnuGraphDataLabelLocation") {
        m_menu->CheckLocation(index);
        SetGraphDataLabels(m_chart.State().dataLabelKind);
    } else if (menu == u"mnuGraphOptions") {
        switch (index) {
        case GraphMenu::PageBack: PageBack(); break;
        case GraphMenu::NextPage: NextPage(); break;
        case GraphMenu::Copy: CopyGraph(); break;
        case GraphMenu::Properties: ShowGraphProperties(); break;
        default: break;
        }
    }
}

void GraphCommands::RunToolbarItem(int item)
{
    if (Busy())
        return;
    switch (item) {
    case GraphToolbar::GraphMenuItem:
        ShowGraphMenu();
        break;
    case GraphToolbar::Properties:
        ShowGraphProperties();
        break;
    case GraphToolbar::Copy:
        CopyGraph();
        break;
    case GraphToolbar::Bar:
    case GraphToolbar::Line:
    case GraphToolbar::Area:
    case GraphToolbar::Step:
    case GraphToolbar::Pie:
        SetChartType(ButtonType(item));
        for (int each = GraphToolbar::Bar; each <= GraphToolbar::Pie; ++each)
            m_toolbar->SetPressed(each, each == item);
        m_toolbar->SetPressed(GraphToolbar::Switch3D, false);
        FillGraph();
        break;
    case GraphToolbar::Switch3D: {
        const int type = m_chart.State().chartType;
        if (type == 14) {
            // A pie has no 3D form: the switch only shows 2D.
            m_toolbar->SetPressed(GraphToolbar::Switch3D, false);
        } else if (type >= 0 && type <= 7) {
            const int other = Is3DType(type) ? type + 1 : type - 1;
            SetChartType(other);
            m_toolbar->SetPressed(GraphToolbar::Switch3D, Is3DType(other));
            FillGraph();
        }
        break;
    }
    case GraphToolbar::DataLabels:
        ShowDataLabelsMenu();
        break;
    case GraphToolbar::PageBack:
        PageBack();
        break;
    case GraphToolbar::NextPage:
        NextPage();
        break;
    default:
        // 12 is the 3D mark and 14 has no action.
        break;
    }
}

void GraphCommands::ShowGraphMenu(QPoint globalPos)
{
    if (m_chart.isHidden()) {
        if (m_hooks.showGridMenu)
            m_hooks.showGridMenu();
        return;
    }
    m_menu->Option(GraphMenu::DataLabels)->setVisible(true);
    m_menu->Menu()->popup(globalPos);
}

void GraphCommands::ShowGraphMenu()
{
    ShowGraphMenu(m_chart.mapToGlobal(QPoint(20, 20)));
}

void GraphCommands::ShowDataLabelsMenu()
{
    // Just below the graph toolbar, under the button that asked for it.
    const QToolButton* button = m_toolbar->Button(GraphToolbar::DataLabels);
    const int left = button ? button->geometry().left() : 0;
    m_menu->DataLabelsMenu()->popup(m_toolbar->mapToGlobal(QPoint(left, m_toolbar->height())));
}

void GraphCommands::ShowGraphProperties()
{
    if (m_hooks.showProperties)
        m_hooks.showProperties(2);
}

void GraphCommands::DoubleClick()
{
    if (Busy())
        return;
    if (m_ctx.settings.intGraphDoubleClickAction == 2)
        NextPage();
    else
        ShowGraphProperties();
}

QImage GraphCommands::GraphImage() const
{
    const QSize size = m_chart.isHidden() || m_chart.size().isEmpty() ? kDefaultImageSize : m_chart.size();
    return m_chart.Image(size);
}

void GraphCommands::CopyGraph()
{
    const QImage image = GraphImage();
    if (image.isNull())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(image);
}

void GraphCommands::GraphColumnsCleared()
{
    SyncTypeButtons();
}

void GraphCommands::ApplyGraphOptions(const GraphOptions& options)
{
    // Legend, scale and pivot are the chart's own and change at once; markers and stacking wait
    // for the next fill.
    GraphChartState state = m_chart.State();
    state.options.blnShowLegend = options.blnShowLegend;
    state.options.blnAutoScaleY = options.blnAutoScaleY;
    state.options.dblMaxScaleY = options.dblMaxScaleY;
    state.options.blnPivot = options.blnPivot;
    if (!(state == m_chart.State()))
        m_chart.SetState(state);
}

void GraphCommands::RedrawGraph()
{
    SelectGraphPage(m_ctx.settings.intGraphItemsPerPage(), m_ctx.grid.Row());
    FillGraph();
}

} // namespace tabulor::ui
