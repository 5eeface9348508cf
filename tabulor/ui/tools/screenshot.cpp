// Renders the main window with a report to a PNG: the picture the README shows.
//   tabulor-screenshot <report> <out.png> [width height [grid-tools.png]]
// The optional last picture shows the grid tools: sub-totals inserted, the grid toolbar in the
// tools mode and the grid menu open.
#include "core/grid/resultsgrid.h"
#include "gridtools/groupfunctions.h"
#include "ui/frmreport.h"
#include "ui/gridcommands.h"
#include "ui/gridmenu.h"
#include "ui/maintoolbar.h"
#include "ui/reportcommands.h"
#include "ui/resultsarea.h"
#include "ui/resultsgridview.h"
#include "ui/searchpanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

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

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: tabulor-screenshot <report> <out.png> [width height [grid-tools.png [search.png]]]\n";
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
    bool saved = window.grab().save(args.at(2), "PNG");
    if (!saved)
        QTextStream(stderr) << "could not write " << args.at(2) << '\n';

    if (saved && args.size() >= 6) {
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
        saved = GrabWithMenus(window, {menu, functions}).save(args.at(5), "PNG");
        if (!saved)
            QTextStream(stderr) << "could not write " << args.at(5) << '\n';
    }
    if (saved && args.size() >= 7) {
        // The search panel with the matches of a text search over every column.
        for (QMenu* open : window.findChildren<QMenu*>())
            open->hide();
        window.Commands().Execute(tabulor::ui::MainToolbar::Find);
        Settle();
        tabulor::ui::SearchPanel* search = window.SearchTools();
        search->findChild<QRadioButton*>(QStringLiteral("optSearchText1"))->click();
        search->findChild<QLineEdit*>(QStringLiteral("txtSearchText"))->setText(QStringLiteral("smith"));
        search->findChild<QToolButton*>(QStringLiteral("tbrSearchColumns1"))->click();
        search->findChild<QToolButton*>(QStringLiteral("tbrSearchGrid1"))->click();
        Settle();
        saved = window.grab().save(args.at(6), "PNG");
        if (!saved)
            QTextStream(stderr) << "could not write " << args.at(6) << '\n';
    }
    return saved ? 0 : 1;
}
