#include "export/mailcomposer.h"

#include <volibrary/system/clsregistrydata.h>

#include <QProcess>
#include <QStandardPaths>

namespace tabulor {

QString MailComposer::ConfiguredCommand()
{
    const QString configured = volibrary::clsRegistryData()
                                   .GetKeyValue(QString(), QStringLiteral("HKEY_CURRENT_USER"),
                                                QStringLiteral("Software\\Tabulor"),
                                                QStringLiteral("MailComposer"))
                                   .toString()
                                   .trimmed();
    return configured.isEmpty() ? DefaultCommand() : configured;
}

bool MailComposer::MailConnect() const
{
    const QStringList parts = QProcess::splitCommand(m_command);
    return !parts.isEmpty() && !QStandardPaths::findExecutable(parts.first()).isEmpty();
}

QStringList MailComposer::Arguments(const MailMessage& message) const
{
    QStringList args = QProcess::splitCommand(m_command);
    // Line breaks go as LF: the composer writes them as the mail format wants (CR LF).
    QString body = message.body;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    args << QStringLiteral("--utf8") << QStringLiteral("--subject") << message.subject
         << QStringLiteral("--body") << body;
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << file;
    // Recipients come last, as the composer takes them; one that reads as an option is left out.
    for (const QString& address : message.to) {
        if (!address.isEmpty() && !address.startsWith(u'-'))
            args << address;
    }
    return args;
}

bool MailComposer::Compose(const MailMessage& message) const
{
    QStringList args = Arguments(message);
    if (args.isEmpty())
        return false;
    const QString program = QStandardPaths::findExecutable(args.takeFirst());
    if (program.isEmpty())
        return false;
    // Arguments go to the program as they are (no shell), so a subject or file name cannot run
    // anything. Composers hand the message on and end at once; one that finds no mail program
    // says so with its exit code, which is worth waiting a moment for. One that keeps running
    // (it is the mail program itself) is left to run.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, args);
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(10000)) {
        const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return ok;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

} // namespace tabulor
