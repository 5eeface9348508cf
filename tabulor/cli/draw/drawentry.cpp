// The drawing module's entry points, one C function per command, looked up by name by the
// program (see cli/drawmodule.h). Each makes the application object its drawing needs, runs the
// command on the arguments after the command name and returns the exit code.
#include "cli/clicommands.h"
#include "cli/clioutput.h"

#include <QApplication>
#include <QGuiApplication>

#define TABULOR_CLI_DRAW_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

int RunInApplication(int (*command)(const QStringList&))
{
    QCoreApplication::setApplicationName(QStringLiteral("tabulor"));
    return tabulor::cli::FinishCommand(command(QCoreApplication::arguments().mid(2)));
}

} // namespace

TABULOR_CLI_DRAW_ENTRY int tabulor_cli_draw_chart(int argc, char** argv)
{
    // Charts are drawn off screen: always the off-screen platform, where 3D types take their 2D
    // form.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunInApplication(tabulor::cli::RunChart);
}

TABULOR_CLI_DRAW_ENTRY int tabulor_cli_draw_print(int argc, char** argv)
{
    // Printing lays text out with real fonts, which takes a GUI application; it never needs a
    // display, so it runs on the off-screen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RunInApplication(tabulor::cli::RunPrint);
}
