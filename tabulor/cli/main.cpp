#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "cli/drawmodule.h"
#include "core/report/programinfo.h"

#include <volibrary/system/replacementfile.h>

#include <QCoreApplication>
#include <cstring>
#include <functional>

int main(int argc, char* argv[])
{
    // A file-size limit reached while writing an output fails that write: the run then ends
    // with a message and the old file kept, rather than being killed half-way.
    volibrary::ReplacementFile::FailOversizedWrites();
    // Charts and printing need a GUI application and the drawing libraries: both live in the
    // drawing module, loaded only for them. Every other command runs on Qt Core alone.
    for (const char* drawing : {"chart", "print"}) {
        if (argc > 1 && std::strcmp(argv[1], drawing) == 0)
            return tabulor::cli::RunDrawCommand(drawing, argc, argv);
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tabulor"));

    using Command = std::function<int(const QStringList&)>;
    const QList<QPair<QString, Command>> commands{
        {QStringLiteral("run"), tabulor::cli::RunRun},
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
    if (name == QLatin1String("--help") || name == QLatin1String("-h"))
        return tabulor::cli::FinishCommand(tabulor::cli::RunHelp(args));
    for (const auto& [commandName, run] : commands) {
        if (commandName == name)
            return tabulor::cli::FinishCommand(run(args));
    }
    tabulor::cli::PrintError(
        QStringLiteral("unknown command '%1'; try 'tabulor-cli help'").arg(name));
    return tabulor::cli::ExitUsage;
}
