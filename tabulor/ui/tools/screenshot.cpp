// Renders the main window with a report to a PNG: the picture the README shows.
//   tabulor-screenshot <report> <out.png> [width height]
#include "ui/frmreport.h"

#include <QApplication>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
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
    const bool saved = window.grab().save(args.at(2), "PNG");
    if (!saved)
        QTextStream(stderr) << "could not write " << args.at(2) << '\n';
    return saved ? 0 : 1;
}
