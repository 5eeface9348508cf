#pragma once

#include <volibrary/volibrary_export.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace volibrary {

class Prompter;

// A mail message as the desktop's mail programs keep it: filed as an RFC 5322 ".eml" file (the
// Linux mail clients' format). Sending and showing belong to the program that owns the message:
// `send` and `display` are called with the filed file's path (nothing happens when unset).
struct VOLIBRARY_EXPORT MailItem
{
    QString from;
    QString to;
    QString cc;
    QString subject;
    QString body;
    QStringList attachments; // paths of files to attach
    bool sent = false;
    QDateTime date;          // the current time when invalid
    std::function<void(const QString& path)> send;
    std::function<void(const QString& path)> display;
};

// Files mail messages into the filing folder (the temporary folder + "/Vornic").
class VOLIBRARY_EXPORT clsOfficeFunctions
{
public:
    // Questions and error reports go through the prompter (the library's own windows when none).
    explicit clsOfficeFunctions(Prompter* prompter = nullptr);

    // Files the message as "<subject>.eml" (plus the duplicate "OutLook.eml") and returns the
    // filed path in double quotes, or empty. With promptUser the user is asked first; an unsent
    // message is offered for sending after filing; the message is then sent or displayed.
    QString FileOutlook2003Mail(MailItem* p_objMailItem, bool p_blnPromptUser = false);

    // "\", "/", ":", "*", "?", "<", ">", "|" (and control characters) become spaces, one pass
    // makes each pair of spaces one, and the result is trimmed.
    static QString CleanFileName(const QString& text);
    // The message as RFC 5322 text (MIME multipart when files are attached); CR LF line ends.
    static QByteArray EmlText(const MailItem& item);

    QString FilingFolder() const { return m_strFilingFolder; }

private:
    Prompter* m_prompter = nullptr;
    QString m_strFilingFolder;
    bool m_folderReady = false;
};

} // namespace volibrary
