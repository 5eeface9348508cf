// Renders the main window with a report to a PNG: the pictures the README shows.
//   tabulor-screenshot <report> <out.png> [width height [mode]]
// Without a mode the window with the report's rows; the modes show one more feature each:
//   gridtools  sub-totals inserted, the grid toolbar in the tools mode and the grid menu open
//   viewer     the record viewer beside the grid
//   about      the information window
//   properties1..properties4  the properties dialog on that page
//   search     the search panel with the matches of a text search over every column
//   lookup     a filter's look-up window (voBrowse) open over the window
//   graph      the graph view: 2D bars of a page with their values, the graph toolbar shown
//   graph3d    the graph view as a 3D line chart of two value columns (drawn with depth where
//              there is no OpenGL, as offscreen)
#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "gridtools/groupfunctions.h"
#include "ui/app/frmabout.h"
#include "ui/properties/frmproperties.h"
#include "ui/window/frmreport.h"
#include "ui/grid/gridcommands.h"
#include "ui/grid/gridmenu.h"
#include "ui/graph/graphcommands.h"
#include "ui/graph/graphtoolbar.h"
#include "ui/graph/graphviewcontroller.h"
#include "ui/viewer/recordviewercontroller.h"
#include "ui/window/reportcommands.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"
#include "ui/window/maintoolbar.h"
#include "ui/search/searchpanel.h"
#include "ui/common/tabulorprompter.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

void Settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// The window with its open popup menus painted where they stand on the screen.
QPixmap GrabWithMenus(QWidget& window, const QList<QMenu*>& menus)
{
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    for (QMenu* menu : menus) {
        if (menu->isVisible())
            painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    }
    return picture;
}

QPixmap GridTools(tabulor::ui::frmReport& window)
{
    tabulor::ui::GridCommands& tools = *window.GridTools();
    tabulor::GroupFunctions(tools.Context()).InsertGroupFunctions(3, true, false);
    window.Commands().ToggleTools();
    // The first sub-total shows a few rows below the top, the current cell near it.
    tabulor::ResultsGrid& grid = tools.Context().grid;
    int first = 1;
    while (first < grid.Rows() - 1 && grid.RowData(first) == 0)
        ++first;
    grid.SetTopRow(std::max(1, first - 4));
    grid.SetRow(std::max(1, first - 2));
    grid.SetCol(1);
    Settle();
    tools.ShowGridMenu();
    Settle();
    QMenu* menu = tools.Menu().Menu();
    QMenu* functions = menu->findChild<QMenu*>(QStringLiteral("mnuFunc"));
    menu->setActiveAction(functions->menuAction());
    functions->popup(menu->pos() + QPoint(menu->width() - 4, menu->actionGeometry(functions->menuAction()).top()));
    Settle();
    return GrabWithMenus(window, {menu, functions});
}

QPixmap RecordViewer(tabulor::ui::frmReport& window)
{
    // The record viewer beside the grid, on a row of the sample report.
    window.Session().ResultsGridModel().SetRow(2);
    window.Session().ResultsGridModel().SetCol(9); // a mail address: the record page shows
    window.RecordView().ToggleViewer();
    Settle();
    return window.grab();
}

QPixmap Information(tabulor::ui::frmReport& window)
{
    tabulor::ui::frmAbout about(tabulor::ConnectionPropertyReader(window.Session().Connection().Connection()),
                                window.Prompter(), &window);
    about.show();
    Settle();
    return about.grab();
}

QPixmap Properties(tabulor::ui::frmReport& window, int page)
{
    tabulor::GridToolsContext context = window.ToolsContext();
    tabulor::ui::frmProperties dialog(context, window.Graph(), nullptr, nullptr, &window);
    dialog.SelectPage(page);
    dialog.show();
    Settle();
    return dialog.grab();
}

QPixmap Search(tabulor::ui::frmReport& window)
{
    window.Commands().Execute(tabulor::ui::MainToolbar::Find);
    Settle();
    tabulor::ui::SearchPanel* search = window.SearchTools();
    search->findChild<QRadioButton*>(QStringLiteral("optSearchText1"))->click();
    search->findChild<QLineEdit*>(QStringLiteral("txtSearchText"))->setText(QStringLiteral("smith"));
    search->findChild<QToolButton*>(QStringLiteral("tbrSearchColumns1"))->click();
    search->findChild<QToolButton*>(QStringLiteral("tbrSearchGrid1"))->click();
    Settle();
    return window.grab();
}

// The look-up window is modal: it is grabbed from a timer while its button's click runs it.
QPixmap Lookup(tabulor::ui::frmReport& window)
{
    auto* button = window.findChild<QToolButton*>(QStringLiteral("cmdBrowse1"));
    if (!button || !button->isEnabled()) {
        QTextStream(stderr) << "the report has no look-up button\n";
        return {};
    }
    QPixmap picture;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* lookup = QApplication::activeModalWidget();
        if (!lookup)
            return;
        poll.stop();
        Settle();
        if (auto* list = lookup->findChild<QTreeWidget*>(QStringLiteral("ListView")))
            list->setCurrentItem(list->topLevelItem(1));
        picture = window.grab();
        const QPixmap dialog = lookup->grab();
        QPainter painter(&picture);
        const QPoint at((picture.width() - dialog.width()) / 2, (picture.height() - dialog.height()) / 2);
        painter.fillRect(QRect(at + QPoint(6, 6), dialog.size()), QColor(0, 0, 0, 60));
        painter.drawPixmap(at, dialog);
        painter.setPen(QColor(90, 90, 90));
        painter.drawRect(QRect(at, dialog.size()).adjusted(-1, -1, 0, 0));
        painter.end();
        lookup->close();
    });
    poll.start();
    button->click();
    return picture;
}

// The sample's second page of orders, labelled by their order date.
QPixmap Graph(tabulor::ui::frmReport& window, bool threeD)
{
    tabulor::c_typGridSettings& settings = window.Session().Grid();
    settings.ResetGraphColumns();
    settings.intGraphLabelColumns = {5, -1, -1};
    settings.intGraphValueColumns = {8, -1, -1, -1, -1};
    if (threeD)
        settings.intGraphValueColumns = {7, 8, -1, -1, -1};
    settings.SetGraphItemsPerPage(10);
    tabulor::ResultsGrid& grid = window.Session().ResultsGridModel();
    grid.SetRow(11);
    grid.SetCol(0);
    window.Commands().ToggleTools();
    window.Commands().Execute(tabulor::ui::MainToolbar::Graph);
    tabulor::ui::GraphCommands& graph = window.GraphView().Commands();
    if (threeD) {
        graph.RunToolbarItem(tabulor::ui::GraphToolbar::Line);
        graph.RunToolbarItem(tabulor::ui::GraphToolbar::Switch3D);
    } else {
        graph.RunMenu(QStringLiteral("mnuGraphDataLabels"), 2); // "Display data values"
    }
    Settle();
    return window.grab();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: tabulor-screenshot <report> <out.png> [width height [mode]]\n";
        return 2;
    }
    tabulor::ui::frmReport window;
    window.Load(args.at(1));
    // A report with filters waits for Refresh; the picture shows its rows.
    window.RefreshReport();
    if (args.size() >= 5) {
        window.setMinimumSize(0, 0);
        window.resize(args.at(3).toInt(), args.at(4).toInt());
    }
    window.show();
    Settle();

    const QString mode = args.value(5);
    QPixmap picture;
    if (mode.isEmpty())
        picture = window.grab();
    else if (mode == QLatin1String("gridtools"))
        picture = GridTools(window);
    else if (mode == QLatin1String("viewer"))
        picture = RecordViewer(window);
    else if (mode == QLatin1String("about"))
        picture = Information(window);
    else if (mode == QLatin1String("lookup"))
        picture = Lookup(window);
    else if (mode == QLatin1String("search"))
        picture = Search(window);
    else if (mode == QLatin1String("graph") || mode == QLatin1String("graph3d"))
        picture = Graph(window, mode == QLatin1String("graph3d"));
    else if (mode.startsWith(QLatin1String("properties")))
        picture = Properties(window, mode.mid(10).toInt());
    else {
        QTextStream(stderr) << "unknown picture: " << mode << '\n';
        return 2;
    }
    const bool saved = picture.save(args.at(2), "PNG");
    if (!saved)
        QTextStream(stderr) << "could not write " << args.at(2) << '\n';
    return saved ? 0 : 1;
}
