#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "core/report/programinfo.h"

#include <volibrary/system/replacementfile.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstring>
#include <functional>
#include <memory>

int main(int argc, char* argv[])
{
    // A file-size limit reached while writing an output fails that write: the run then ends
    // with a message and the old file kept, rather than being killed half-way.
    volibrary::ReplacementFile::FailOversizedWrites();
    // Printing lays text out with real fonts, which takes a GUI application; it never needs a
    // display, so it runs on the off-screen platform unless told otherwise.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "chart") == 0) {
        // Charts are drawn off screen: always the off-screen platform, where 3D types take their
        // 2D form.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else if (argc > 1 && std::strcmp(argv[1], "print") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tabulor"));

    using Command = std::function<int(const QStringList&)>;
    const QList<QPair<QString, Command>> commands{
        {QStringLiteral("run"), tabulor::cli::RunRun},
        {QStringLiteral("print"), tabulor::cli::RunPrint},
        {QStringLiteral("chart"), tabulor::cli::RunChart},
        {QStringLiteral("info"), tabulor::cli::RunInfo},
        {QStringLiteral("save"), tabulor::cli::RunSave},
        {QStringLiteral("help"), tabulor::cli::RunHelp},
    };

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        tabulor::cli::PrintError(QStringLiteral("no command given; try 'tabulor-cli help'"));
        return tabulor::cli::ExitUsage;
    }
    const QString name = args.takeFirst();
    // Whatever a command wrote, a write that failed on the way (a full disk, a closed pipe) must
    // not end in success.
    auto finish = [](int code) {
        if (!tabulor::cli::OutputWritten() && code == tabulor::cli::ExitOk) {
            tabulor::cli::PrintError(QStringLiteral("the output could not be written"));
            return tabulor::cli::ExitFailed;
        }
        return code;
    };
    if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        return finish(tabulor::cli::RunHelp(args));
    for (const auto& [commandName, run] : commands) {
        if (commandName == name)
            return finish(run(args));
    }
    tabulor::cli::PrintError(
        QStringLiteral("unknown command '%1'; try 'tabulor-cli help'").arg(name));
    return tabulor::cli::ExitUsage;
}
