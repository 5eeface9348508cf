#include "export/mailcomposer.h"

#include <volibrary/clsregistrydata.h>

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
    args << QStringLiteral("--utf8") << QStringLiteral("--subject") << message.subject
         << QStringLiteral("--body") << message.body;
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << file;
    return args;
}

bool MailComposer::Compose(const MailMessage& message) const
{
    QStringList args = Arguments(message);
    if (args.isEmpty())
        return false;
    const QString program = QStandardPaths::findExecutable(args.takeFirst());
    // Arguments go to the program as they are (no shell), so a subject or file name cannot run
    // anything.
    return !program.isEmpty() && QProcess::startDetached(program, args);
}

} // namespace tabulor
