#pragma once

#include "export/mailcomposer.h"

#include <QDate>
#include <QString>

#include <functional>

namespace volibrary {
class Prompter;
}

namespace tabulor {

// The mail commands: the export dialog's E-mail (the file its current settings name, after the
// checks that it was made and is not out of date) and mailing any one file (the file a grid cell
// names). Both compose the message and hand it to the mail composer; the user sends it there.
class ExportMailer
{
public:
    // What the export dialog holds when E-mail is pressed.
    struct ExportFileRequest
    {
        int exportType = 1;        // 1 database file, 2 CSV, 3 HTML, 4 XML, 5 spreadsheet
        bool standardXml = false;  // the XML flavour chosen
        QString lastExportTag;     // "xml:0" / "xml:1" after an XML export in this dialog, else ""
        QString exportPath;        // the folder
        QString databaseName;      // without extension
        QString fileName;          // without extension
        QString caption;           // the dialog caption: the messages' title
        QString displayTitle;      // the subject
    };

    ExportMailer(volibrary::Prompter& prompter, const MailComposer& composer)
        : m_prompter(prompter), m_composer(composer)
    {
    }

    // Shows a step in the status bar; `activityText` reads what it shows, so that the text the
    // user had is put back once connecting and composing are over.
    std::function<void(const QString&)> showActivity;
    std::function<QString()> activityText;

    // The E-mail action; true when a message went to the composer.
    bool EmailExportFile(const ExportFileRequest& request, const QDate& today = QDate::currentDate());
    // Mails one file as it is (no copy); `title` heads the messages.
    bool EmailFile(const QString& path, const QString& subject, const QString& title);

    static QString UnableToConnectText();
    static QString NotCreatedText();
    static QString OutOfDateText(const QString& name, const QDateTime& modified);
    static QString ExportNoteText();
    static QString FileNoteText();

private:
    // Shows `text` as the step until the returned text is shown again (the text before).
    QString ShowStep(const QString& text) const;
    void Restore(const QString& saved) const;
    bool Connect(const QString& title);
    bool Compose(const MailMessage& message, const QString& title);

    volibrary::Prompter& m_prompter;
    const MailComposer& m_composer;
};

} // namespace tabulor
