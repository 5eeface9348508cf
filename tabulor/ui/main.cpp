#include "core/report/programinfo.h"
#include "ui/applicationidentity.h"
#include "ui/frmlogo.h"
#include "ui/frmreport.h"

#include <volibrary/printdialogs.h>

#include <QApplication>
#include <QStringList>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    tabulor::ui::ApplyApplicationIdentity();
    // The error window's Print button prints its list through the print service.
    volibrary::PrintDialogs::InstallErrorWindowPrinting();

    // The whole command line after the program name is one path; quotes around it are allowed.
    const QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    tabulor::ui::frmLogo::ShowOnce();
    tabulor::ui::frmReport window;
    window.show();
    QTimer::singleShot(0, &window, [&window, commandLine] { window.Load(commandLine); });
    return app.exec();
}
