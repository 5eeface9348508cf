// Renders the main window with a report to a PNG: the picture the README shows.
//   tabulor-screenshot <report> <out.png> [width height [viewer|about]]
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "ui/frmabout.h"
#include "ui/frmreport.h"
#include "ui/recordviewercontroller.h"
#include "ui/tabulorprompter.h"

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
    const QString mode = args.value(5);
    if (mode == QLatin1String("viewer")) {
        // The record viewer beside the grid, on a row of the sample report.
        window.show();
        window.Session().ResultsGridModel().SetRow(2);
        window.Session().ResultsGridModel().SetCol(9); // a mail address: the record page shows
        window.RecordView().ToggleViewer();
    }
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    if (mode == QLatin1String("about")) {
        tabulor::ui::frmAbout about(
            tabulor::ConnectionPropertyReader(window.Session().Connection().Connection()), window.Prompter(), &window);
        about.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        const bool saved = about.grab().save(args.at(2), "PNG");
        return saved ? 0 : 1;
    }
    const bool saved = window.grab().save(args.at(2), "PNG");
    if (!saved)
        QTextStream(stderr) << "could not write " << args.at(2) << '\n';
    return saved ? 0 : 1;
}
