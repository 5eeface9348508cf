#include "core/report/programinfo.h"
#include "ui/app/applicationidentity.h"
#include "ui/automation/automationdiagnostics.h"
#include "ui/automation/clstabulor.h"
#include "ui/app/frmlogo.h"
#include "ui/window/automationwiring.h"
#include "ui/window/frmreport.h"

#include <volibrary/widgets/printdialogs.h>
#include <volibrary/widgets/errorwindow.h>
#include <volibrary/system/replacementfile.h>

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    // A file-size limit reached by an export or a print fails that one write with a message;
    // it must not end the window and the user's unsaved work.
    volibrary::ReplacementFile::FailOversizedWrites();
    // "--automation": started by the session bus for a host program's call.
    const bool automation = argc == 2 && std::strcmp(argv[1], "--automation") == 0;
    // The bus may start us without a display (a host in a terminal session): the window is then
    // unseen, but the host still gets its answers instead of a failed start.
    if (automation && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    tabulor::ui::ApplyApplicationIdentity();
    // Reports open the error window, whose Print button prints through the print service.
    volibrary::ErrorWindow::Install();
    volibrary::PrintDialogs::InstallErrorWindowPrinting();

    // The whole command line after the program name is one path; quotes around it are allowed.
    const QString commandLine = automation ? QString() : QApplication::arguments().mid(1).join(QLatin1Char(' '));

    if (!automation)
        tabulor::ui::frmLogo::ShowOnce();
    tabulor::ui::frmReport window;
    std::unique_ptr<tabulor::ui::clsTabulor> server;
    std::unique_ptr<tabulor::ui::AutomationDiagnostics> diagnostics;
    if (automation) {
        server = tabulor::ui::CreateAutomationServer(window);
        if (!server->Register(true))
            return 1;
        if (tabulor::ui::AutomationDiagnostics::Requested()) {
            diagnostics = tabulor::ui::CreateAutomationDiagnostics(window);
            diagnostics->Register();
        }
    }
    window.show();
    QTimer::singleShot(0, &window, [&window, &server, commandLine] {
        window.Load(commandLine);
        if (server)
            server->SetReady();
    });
    return app.exec();
}
