// Renders the main window with a report to a PNG: the picture the README shows.
//   tabulor-screenshot <report> <out.png> [width height]
#include "ui/frmproperties.h"
#include "ui/frmreport.h"

#include <QApplication>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    // --properties N: the properties dialog on page N over the report instead of the window.
    int propertiesPage = 0;
    if (const int at = int(args.indexOf(QStringLiteral("--properties"))); at > 0 && at + 1 < args.size()) {
        propertiesPage = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: tabulor-screenshot <report> <out.png> [width height]\n";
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
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    bool saved = false;
    if (propertiesPage > 0) {
        tabulor::GridToolsContext context = window.ToolsContext();
        tabulor::ui::frmProperties dialog(context, window.Graph(), nullptr, nullptr, &window);
        dialog.SelectPage(propertiesPage);
        dialog.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        saved = dialog.grab().save(args.at(2), "PNG");
    } else {
        saved = window.grab().save(args.at(2), "PNG");
    }
    if (!saved)
        QTextStream(stderr) << "could not write " << args.at(2) << '\n';
    return saved ? 0 : 1;
}
