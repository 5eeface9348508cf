#pragma once

#include <QString>
#include <QStringList>

namespace tabulor {

// A message for the user's mail program: subject, note text and attached files.
struct MailMessage
{
    QString subject;
    QString body;
    QStringList attachments;
    QStringList to; // recipients filled in for the user; usually none
};

// Hands a message to the desktop's mail composer, where the user adds recipients and sends: a
// message is never sent from here. The composer is a command line ("xdg-email" unless the setting
// "MailComposer" under HKEY_CURRENT_USER\Software\Tabulor names another); it gets
// --subject TEXT --body TEXT and one --attach FILE per attachment, as xdg-email takes them, and
// runs detached, so its window outlives the call.
class MailComposer
{
public:
    static QString DefaultCommand() { return QStringLiteral("xdg-email"); }
    // The composer command: the setting, else the default.
    static QString ConfiguredCommand();

    explicit MailComposer(const QString& command = ConfiguredCommand()) : m_command(command) {}

    // Whether the composer program can be found (the "signed on" test of the mail commands).
    bool MailConnect() const;
    // The program and arguments the message becomes.
    QStringList Arguments(const MailMessage& message) const;
    // Starts the composer with the message; false when it cannot be started.
    bool Compose(const MailMessage& message) const;

private:
    QString m_command;
};

} // namespace tabulor
