/*
 * Files a mail item as an .eml message in a private folder under the temporary folder and reports
 * failures through ErrorReporter. The constructor prepares the folder once and records in
 * m_folderReady whether it may be written. FileOutlook2003Mail then asks the user through the
 * optional Prompter, checks the item, builds a file name with CleanFileName and the MIME text with
 * EmlText, and saves it. Last of all, the item's send or display callback is called with the filed
 * path.
 */
#include <volibrary/desktop/clsofficefunctions.h>

#include <volibrary/system/clswinfunctions.h>
#include <volibrary/system/errorreporter.h>
#include <volibrary/system/prompter.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <volibrary/system/replacementfile.h>
#include <QUuid>

#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace volibrary {

namespace {

const QByteArray kCrLf = "\r\n";

// The filing folder lies in the shared temporary folder: it is used only when it is a real
// folder of this user's (never a link someone else planted) and kept private.
bool PrivateFolder(const QString& path)
{
    // The result of mkpath is not checked, because lstat below decides. lstat does not follow
    // links, so a link to a folder fails S_ISDIR, and a folder owned by another user fails the uid
    // test.
    QDir().mkpath(path);
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return true;
}

// A header value on one line: line breaks inside it would start new headers.
QByteArray HeaderText(const QString& value)
{
    QString line = value;
    for (QChar& c : line) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return line.trimmed().toUtf8();
}

// Non-ASCII header texts as RFC 2047 encoded words.
QByteArray EncodedHeader(const QString& value)
{
    const QByteArray raw = HeaderText(value);
    bool ascii = true;
    for (char c : raw)
        ascii = ascii && static_cast<unsigned char>(c) < 128;
    if (ascii)
        return raw;
    // A subject with "ü" becomes one encoded word: "=?utf-8?B?", the base64 of the whole UTF-8
    // text, then "?=". Pure ASCII passes through unchanged.
    return "=?utf-8?B?" + raw.toBase64() + "?=";
}

// Wraps base64 into lines of at most 76 characters, each ending in CR LF. For example, 100 bytes
// give 136 characters, so one line of 76 and one of 60. The reserve is 136 + 136/76*2 + 2 = 140,
// exactly enough. Empty data gives an empty result.
QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + kCrLf;
    return lines;
}

// Printable ASCII without quotes or backslashes is quoted as is, so "a b.pdf" gives filename="a
// b.pdf". Anything else is percent-encoded from UTF-8, so "résumé.pdf" gives
// filename*=utf-8''r%C3%A9sum%C3%A9.pdf.
QByteArray FileNameParameter(const QString& name)
{
    QByteArray quoted = HeaderText(name);
    bool ascii = true;
    for (char c : quoted)
        ascii = ascii && static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127;
    if (ascii && !quoted.contains('"') && !quoted.contains('\\'))
        return "filename=\"" + quoted + "\"";
    return "filename*=utf-8''" + quoted.toPercentEncoding();
}

} // namespace

clsOfficeFunctions::clsOfficeFunctions(Prompter* prompter) : m_prompter(prompter)
{
    m_strFilingFolder = clsWinFunctions::GetTempFolder() + QStringLiteral("/Vornic");
    // When the folder check fails, every later save is refused, and filing ends with error 75.
    m_folderReady = PrivateFolder(m_strFilingFolder);
}

// Path, reserved and control characters become spaces, double spaces are halved and the ends
// trimmed. For example, "Re: Q3/Q4?" gives "Re  Q3 Q4 ", then "Re Q3 Q4".
QString clsOfficeFunctions::CleanFileName(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString name = text;
    for (QChar& c : name) {
        switch (c.unicode()) {
        case '\\': case '/': case ':': case '*': case '?': case '<': case '>': case '|':
            c = QLatin1Char(' ');
            break;
        default:
            if (c.unicode() < 32 || c.unicode() == 127)
                c = QLatin1Char(' ');
            break;
        }
    }
    name.replace(QLatin1String("  "), QLatin1String(" "));
    return name.trimmed();
}

QByteArray clsOfficeFunctions::EmlText(const MailItem& item)
{
    const QDateTime date = item.date.isValid() ? item.date : QDateTime::currentDateTime();
    QByteArray text;
    if (!item.from.trimmed().isEmpty())
        text += "From: " + HeaderText(item.from) + kCrLf;
    text += "To: " + HeaderText(item.to) + kCrLf;
    if (!item.cc.trimmed().isEmpty())
        text += "Cc: " + HeaderText(item.cc) + kCrLf;
    text += "Subject: " + EncodedHeader(item.subject) + kCrLf;
    // The C locale keeps day and month names in English whatever the user's locale. The zone
    // follows as sign, hours and minutes of the UTC offset, so +5400 s gives "+0130" and -18000 s
    // gives "-0500".
    text += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toUtf8()
          + QByteArray(date.offsetFromUtc() < 0 ? "-" : "+")
          + QString::asprintf("%02d%02d", std::abs(date.offsetFromUtc()) / 3600, std::abs(date.offsetFromUtc()) % 3600 / 60).toUtf8()
          + kCrLf;
    text += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@"
          + HeaderText(clsWinFunctions::GetMachineName().isEmpty() ? QStringLiteral("localhost") : clsWinFunctions::GetMachineName())
          + ">" + kCrLf;
    if (!item.sent)
        text += "X-Unsent: 1" + kCrLf; // mail programs open an unsent message for editing
    text += "MIME-Version: 1.0" + kCrLf;

    QString body = item.body;
    // Every line break, whether CR LF, a lone CR or LF, is first made LF and then CR LF, so none
    // ends up doubled.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bodyBytes = body.toUtf8().replace("\n", kCrLf);
    const QByteArray bodyPart = "Content-Type: text/plain; charset=utf-8" + kCrLf + "Content-Transfer-Encoding: base64" + kCrLf
                              + kCrLf + Base64Lines(bodyBytes);
    // Without attachments the message is single-part: the body's Content-Type header follows the
    // top headers directly.
    if (item.attachments.isEmpty())
        return text + bodyPart;

    // The "_" cannot occur in base64, so no encoded line can be mistaken for the boundary.
    const QByteArray boundary = "=_vornic_" + QUuid::createUuid().toString(QUuid::Id128).toUtf8();
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrLf + kCrLf;
    text += "--" + boundary + kCrLf + bodyPart;
    for (const QString& path : item.attachments) {
        QFile file(path);
        // An attachment that cannot be opened is left out silently, and the message is still filed
        // with the rest.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        text += "--" + boundary + kCrLf;
        text += "Content-Type: application/octet-stream" + kCrLf;
        text += "Content-Transfer-Encoding: base64" + kCrLf;
        text += "Content-Disposition: attachment; " + FileNameParameter(QFileInfo(path).fileName()) + kCrLf + kCrLf;
        text += Base64Lines(file.readAll());
    }
    text += "--" + boundary + "--" + kCrLf;
    return text;
}

// Returns the saved path in double quotes, or an empty string when the user declines or a step
// fails.
QString clsOfficeFunctions::FileOutlook2003Mail(MailItem* p_objMailItem, bool p_blnPromptUser)
{
    QString step = QStringLiteral("Test for user-prompt option...");
    QString result;
    bool sendAfter = false;
    struct Failure
    {
        std::int32_t number;
        QString description;
        QString explanation;
    };
    std::optional<Failure> failure;

    // With no prompter the answer is always No, so filing is skipped when prompting was requested,
    // and an unsent mail is never auto-sent.
    const auto ask = [this](const QString& title, const QString& text, MessageIcon icon) {
        MessageRequest request;
        request.title = title;
        request.text = text;
        request.icon = icon;
        request.buttons = MessageButtons::YesNo;
        if (m_prompter)
            return m_prompter->Message(request);
        return MessageResult::No;
    };

    // Runs at once, so that each return ends the filing steps while the report and the callbacks
    // below still run.
    [&] {
        if (!p_objMailItem) {
            failure = Failure{424, QStringLiteral("Object required."), QStringLiteral("Invalid Outlook object - mail message expected.")};
            return;
        }
        MailItem& mail = *p_objMailItem;
        if (p_blnPromptUser
            && ask(QStringLiteral("Vornic-Office document indexing"), QStringLiteral("Save this email into your document database?"),
                   MessageIcon::Question)
                   != MessageResult::Yes)
            return;

        step = QStringLiteral("Construct destination file name...");
        QString fileName = CleanFileName(mail.subject);
        // A subject cleaned to fewer than five characters gets the user name and a time stamp,
        // with no space between them. For example, "Hi" becomes "Hi (<user>yyMMdd-HHmmss).eml".
        if (fileName.size() < 5)
            fileName += QStringLiteral(" (") + clsWinFunctions::GetCurrentUserName()
                      + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmss")) + QStringLiteral(").eml");
        if (!fileName.endsWith(QLatin1String(".eml"), Qt::CaseInsensitive))
            fileName += QStringLiteral(".eml");

        step = QStringLiteral("Test if email has valid recipients...");
        if (mail.to.trimmed().isEmpty()) {
            failure = Failure{5, QStringLiteral("Invalid procedure call."), QStringLiteral("Your email has not been addressed to any recipient(s).")};
            return;
        }
        step = QStringLiteral("Test if email has attachments...");
        if (mail.attachments.isEmpty() && mail.body.trimmed().isEmpty()) {
            failure = Failure{5, QStringLiteral("Invalid procedure call."),
                              QStringLiteral("Empty email messages are not permissible in the document database.")};
            return;
        }
        step = QStringLiteral("Prompt user to 'Auto-Send' if email is unsent...");
        if (!mail.sent
            && ask(QStringLiteral("Qarlo document indexing"),
                   QStringLiteral("Please note: Your Email has not been posted yet!\r\n\r\nAuto-Send after indexing?"),
                   MessageIcon::Exclamation)
                   == MessageResult::Yes)
            sendAfter = true;

        const QString path = m_strFilingFolder + QLatin1Char('/') + fileName;
        step = QStringLiteral("Save email to:  '") + path + QStringLiteral("' ...");
        const QByteArray eml = EmlText(mail);
        // Commits the ReplacementFile only after every byte was written, and refuses every save
        // when the folder is not ready.
        const auto save = [&](const QString& target) {
            if (!m_folderReady)
                return false;
            ReplacementFile file(target);
            return file.open(QIODevice::WriteOnly) && file.write(eml) == eml.size() && file.Commit();
        };
        if (!save(path)) {
            failure = Failure{75, QStringLiteral("Path/File access error."), QString()};
            return;
        }
        result = QLatin1Char('"') + path + QLatin1Char('"');
        step = QStringLiteral("Save email duplicate to avoid OS file locks...");
        // Its result is ignored, because the filed copy above already counts as success.
        save(m_strFilingFolder + QStringLiteral("/OutLook.eml"));
    }();

    if (failure) {
        result.clear();
        const QString message = failure->explanation.isEmpty()
                                    ? failure->description
                                    : failure->explanation + QStringLiteral("  -  ") + failure->description;
        ErrorReporter::Report(m_prompter,
                              {failure->number,
                               QStringLiteral("DEBUG: ") + step + QStringLiteral("  -  ") + message + QStringLiteral("  -  ")
                                   + QStringLiteral("An error occured while indexing this email into your database!")
                                   + QStringLiteral("  -  ")
                                   + QStringLiteral("If this error persists, please contact your systems administrator."),
                               QStringLiteral("Vornic-Office indexing for Outlook"),
                               QStringLiteral("voLibrary.clsOfficeFunctions.FileOutlook2003Mail")});
    }
    // The callbacks run even after a refusal or a failure, then with an empty path. send is chosen
    // only when the user agreed to auto-send; otherwise the item is displayed, with the
    // surrounding quotes stripped from the path.
    if (p_objMailItem) {
        const QString filed = result.isEmpty() ? QString() : result.mid(1, result.size() - 2);
        if (sendAfter) {
            if (p_objMailItem->send)
                p_objMailItem->send(filed);
        } else if (p_objMailItem->display) {
            p_objMailItem->display(filed);
        }
    }
    return result;
}

} // namespace volibrary
