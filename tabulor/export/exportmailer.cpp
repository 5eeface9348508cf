/*
 * Composes mail messages through the mail composer, showing each step in the status bar and
 * putting the earlier status text back afterwards. The export dialog's E-mail works out the file
 * name from the export type and checks that the file exists, has content and, for XML, is the
 * flavour this dialog last exported. It then asks before mailing a file not modified today and
 * attaches the schema of a standard-XML export when there is one. EmailFile attaches any given
 * file that has content.
 */
#include "export/exportmailer.h"

#include <volibrary/system/prompter.h>

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace tabulor {

namespace {

// A file that exists and holds something.
bool HasContent(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

QString ExportMailer::UnableToConnectText()
{
    return QStringLiteral("Tabulor was unable to connect to your Email system.\r\n\r\n"
                          "If this problem persists, contact your system administrator or software vendor.");
}

QString ExportMailer::NotCreatedText()
{
    return QStringLiteral("The export file has not been created... Use the 'Export' button first and then 'Email'.");
}

QString ExportMailer::OutOfDateText(const QString& name, const QDateTime& modified)
{
    return QStringLiteral("WARNING: The file (") + name
           + QStringLiteral(") you are about to Email may be out of date.\r\n\r\nFILE DATE: ")
           + QLocale::c().toString(modified, QStringLiteral("dddd, dd-MMM-yyyy hh:mm"))
           + QStringLiteral("\r\n\r\nSUGGESTION: Use the 'Export' option to create an updated version of "
                            "your file before mailing.\r\n\r\n\r\nCONTINUE with current Email...");
}

QString ExportMailer::ExportNoteText()
{
    return QStringLiteral("\r\n\r\n(File attachment(s) generated and emailed by Tabulor)");
}

QString ExportMailer::FileNoteText()
{
    return QStringLiteral("\r\n\r\n(File attached and emailed by Tabulor)");
}

QString ExportMailer::ShowStep(const QString& text) const
{
    // Without a reader the saved text is empty.
    const QString saved = activityText ? activityText() : QString();
    if (showActivity)
        showActivity(text);
    return saved;
}

void ExportMailer::Restore(const QString& saved) const
{
    // Both callbacks are needed, because without a reader the saved text is empty and putting it
    // back would blank the status bar.
    if (showActivity && activityText)
        showActivity(saved);
}

bool ExportMailer::Connect(const QString& title)
{
    const QString saved = ShowStep(QStringLiteral("Connecting to email system..."));
    const bool connected = m_composer.MailConnect();
    Restore(saved);
    if (!connected)
        volibrary::ShowMessage(m_prompter, title, UnableToConnectText(), volibrary::MessageIcon::Critical);
    return connected;
}

bool ExportMailer::Compose(const MailMessage& message, const QString& title)
{
    const QString saved = ShowStep(QStringLiteral("Creating new email..."));
    const bool composed = m_composer.Compose(message);
    Restore(saved);
    if (composed)
        return true;
    // The composer ran but found no mail program to hand the message to.
    volibrary::ShowMessage(m_prompter, title, UnableToConnectText(), volibrary::MessageIcon::Critical);
    return false;
}

bool ExportMailer::EmailExportFile(const ExportFileRequest& request, const QDate& today)
{
    if (!Connect(request.caption))
        return false;
    QString name;
    QString schema;
    bool counts = true;
    switch (request.exportType) {
    // These numbers follow ExportChoice::Type; an unknown type returns false after connecting and
    // shows no message.
    case 1: name = request.databaseName + QStringLiteral(".sqlite"); break;
    case 2: name = request.fileName + QStringLiteral(".csv"); break;
    case 3: name = request.fileName + QStringLiteral(".htm"); break;
    case 5: name = request.fileName + QStringLiteral(".xlsx"); break;
    case 4:
        name = request.fileName + QStringLiteral(".xml");
        // An XML file counts only when this dialog last exported that flavour.
        counts = request.lastExportTag == (request.standardXml ? QStringLiteral("xml:1") : QStringLiteral("xml:0"));
        if (request.standardXml)
            schema = request.fileName + QStringLiteral(".xsd");
        break;
    default: return false;
    }
    const QString path = request.exportPath + u'/' + name;
    // A missing or zero-byte file is treated as not created.
    if (!counts || !HasContent(path)) {
        volibrary::ShowMessage(m_prompter, request.caption, NotCreatedText(), volibrary::MessageIcon::Critical);
        return false;
    }
    const QDateTime modified = QFileInfo(path).lastModified();
    // Only the dates are compared, so a file written at 23:59 yesterday still prompts; any answer
    // other than Yes stops the mail.
    if (modified.date() != today) {
        const volibrary::MessageResult answer = m_prompter.Message(
            {request.caption, OutOfDateText(name, modified), volibrary::MessageIcon::Exclamation,
             volibrary::MessageButtons::YesNo, 1});
        if (answer != volibrary::MessageResult::Yes)
            return false;
    }
    MailMessage message;
    message.subject = request.displayTitle;
    message.body = ExportNoteText();
    message.attachments << path;
    // The schema path is used only when a schema name was set; a missing or empty schema file is
    // left out without stopping the mail.
    const QString schemaPath = request.exportPath + u'/' + schema;
    if (!schema.isEmpty() && HasContent(schemaPath))
        message.attachments << schemaPath;
    return Compose(message, request.caption);
}

bool ExportMailer::EmailFile(const QString& path, const QString& subject, const QString& title)
{
    if (!Connect(title))
        return false;
    MailMessage message;
    message.subject = subject;
    message.body = FileNoteText();
    // A missing or empty file still gives a message to the composer, just without an attachment.
    if (HasContent(path))
        message.attachments << path;
    return Compose(message, title);
}

} // namespace tabulor
