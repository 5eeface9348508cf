/*
 * Opens a resource name, such as a path, share, mail address or web address, with the desktop's
 * xdg-open, and also offers helpers to split a command line and to start a program detached.
 * Classify sorts the name into a ResourceTarget, whose Target builds the string handed to
 * xdg-open. OpenResourceHwnd starts the opener, waits briefly and maps its exit code onto the
 * table ErrorDescription knows, reporting those failures through ErrorReporter. ResourceKind is a
 * separate, looser test that returns a number rather than a target.
 */
#include <volibrary/desktop/clsresourceopen.h>

#include "system/libraryinfo.h"

#include <volibrary/system/errorreporter.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>

#include <array>

namespace volibrary {

namespace {

// ErrorNumber adds 1000 and the code to this base, so code 31 gives -2147220473.
constexpr std::int32_t kObjectErrorBase = -2147221504; // 0x80040000
constexpr int kNoAssociation = 31;
constexpr int kAssociationIncomplete = 27;
// xdg-open either hands the target over and returns, or (without a desktop environment) runs
// the handler itself and returns only when it ends: after this long the start counts as done.
constexpr int kOpenerWaitMs = 2000;

const std::array<const char*, 19> kAddressPrefixes = {
    "www.",  "http:",  "ftp:", "gopher:", "wais:",     "file:",   "https:",  "mailto:", "msn:",  "news:",
    "nntp:", "mid:",   "cid:", "prospero:", "telnet:", "rlogin:", "tn3270:", "pnm:",    "mms:"};

// A colon as second character ("C:..."), two leading backslashes, a leading "/" or "~/" marks a
// path.
bool IsPathName(const QString& name)
{
    return (name.size() > 1 && name.at(1) == QLatin1Char(':')) || name.startsWith(QLatin1String("\\\\"))
        || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("~/"));
}

// "\\server\share\dir" names a network share: the desktop opens it as smb://server/share/dir.
QString ShareToUrl(const QString& path)
{
    if (!path.startsWith(QLatin1String("\\\\")))
        return path;
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("smb://") + rest;
}

} // namespace

QString ResourceTarget::Target() const
{
    switch (kind) {
    case Kind::Folder:
        return ShareToUrl(directory);
    case Kind::File:
        return ShareToUrl(directory.isEmpty() ? file : directory + separator + file);
    case Kind::Mail:
        return file;
    case Kind::Address:
        // The desktop opener reads "www.x.org" as a file name; it is a web address.
        if (file.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            return QStringLiteral("http://") + file;
        return file;
    case Kind::None:
        break;
    }
    return QString();
}

clsResourceOpen::clsResourceOpen(Prompter* prompter) : m_prompter(prompter) {}

// A name shorter than five characters after trimming stays Kind::None, so OpenResourceHwnd does
// nothing for it.
ResourceTarget clsResourceOpen::Classify(const QString& resourceName)
{
    ResourceTarget target;
    QString name = resourceName.trimmed();
    if (name.size() < 5)
        return target;

    if (IsPathName(name)) {
        if (name.startsWith(QLatin1String("~/")))
            name = QDir::homePath() + name.mid(1);
        // A path is a folder when no dot appears from the third character on. "C:\Data\Reports" is
        // a folder; "/home/u/notes.txt" is a file, and so is a folder whose name holds a dot.
        if (name.indexOf(QLatin1Char('.'), 2) < 0) {
            target.kind = ResourceTarget::Kind::Folder;
            QString directory = name;
            // Trailing separators are removed, but at least one character is kept, so "/////" ends
            // as "/".
            while (directory.size() > 1
                   && (directory.endsWith(QLatin1Char('\\')) || directory.endsWith(QLatin1Char('/'))))
                directory.chop(1);
            target.directory = directory;
            target.separator = directory.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
            return target;
        }
        target.kind = ResourceTarget::Kind::File;
        const qsizetype backslash = name.lastIndexOf(QLatin1Char('\\'));
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        const qsizetype split = std::max(backslash, slash);
        // With no separator at all, as in "C:a.txt", the whole name is the file and the directory
        // stays empty.
        if (split < 0) {
            target.file = name;
        } else {
            target.separator = name.at(split);
            target.directory = name.left(split);
            target.file = name.mid(split + 1);
        }
        return target;
    }

    const qsizetype at = name.indexOf(QLatin1Char('@'));
    const qsizetype lastDot = name.lastIndexOf(QLatin1Char('.'));
    if (at >= 0 && lastDot >= 0 && at < lastDot) {
        target.kind = ResourceTarget::Kind::Mail;
        target.file = name;
        if (name.size() > 7 && !name.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            target.file = QStringLiteral("mailto:") + name;
        return target;
    }

    const QString lower = name.toLower();
    for (const char* prefix : kAddressPrefixes) {
        if (lower.startsWith(QLatin1String(prefix))) {
            target.kind = ResourceTarget::Kind::Address;
            target.file = name;
            return target;
        }
    }
    return target;
}

// Returns 3 for a path, 2 for a mail address, 1 for a listed address prefix and 0 otherwise. It is
// looser than Classify: there is no minimum length, and '@' and '.' may come in any order. A drive
// path, however, needs ":\" rather than only ":".
int clsResourceOpen::ResourceKind(const QString& text)
{
    const QString lower = text.toLower();
    if (lower.isEmpty())
        return 0;
    if (lower.startsWith(QLatin1String("\\\\")) || lower.mid(1, 2) == QLatin1String(":\\")
        || lower.startsWith(QLatin1Char('/')) || lower.startsWith(QLatin1String("~/")))
        return 3;
    if (lower.contains(QLatin1Char('@')) && lower.contains(QLatin1Char('.')))
        return 2;
    for (const char* prefix : kAddressPrefixes) {
        if (lower.startsWith(QLatin1String(prefix)))
            return 1;
    }
    return 0;
}

std::optional<QStringList> clsResourceOpen::SplitCommandLine(const QString& commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    enum class Quote { None, Single, Double } quote = Quote::None;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        switch (quote) {
        case Quote::Single:
            if (c == QLatin1Char('\''))
                quote = Quote::None;
            else
                word += c;
            continue;
        case Quote::Double:
            if (c == QLatin1Char('"')) {
                quote = Quote::None;
            } else if (c == QLatin1Char('\\') && i + 1 < commandLine.size()
                       && (commandLine.at(i + 1) == QLatin1Char('"') || commandLine.at(i + 1) == QLatin1Char('\\'))) {
                word += commandLine.at(++i);
            } else {
                word += c;
            }
            continue;
        case Quote::None:
            break;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        // A quote opens or continues a word, so "" on its own yields an empty argument.
        inWord = true;
        if (c == QLatin1Char('\''))
            quote = Quote::Single;
        else if (c == QLatin1Char('"'))
            quote = Quote::Double;
        else
            word += c;
    }
    if (quote != Quote::None)
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

// Starts the program detached with its output discarded, and sets the working directory only when
// it names an existing folder. processId receives the new process id, or 0 when the start failed.
bool clsResourceOpen::StartProgram(const QString& program, const QStringList& arguments,
                                   const QString& workingDirectory, std::int64_t* processId)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty() && QFileInfo(workingDirectory).isDir())
        process.setWorkingDirectory(workingDirectory);
    qint64 pid = 0;
    const bool started = process.startDetached(&pid);
    if (processId)
        *processId = started ? pid : 0;
    return started;
}

std::int32_t clsResourceOpen::ErrorNumber(int code) { return kObjectErrorBase + 1000 + code; }

QString clsResourceOpen::ErrorDescription(int code)
{
    switch (code) {
    case 8:
        return QStringLiteral("Out of memory.");
    case 11:
        return QStringLiteral("Invalid EXE file or error in EXE image.");
    case 26:
        return QStringLiteral("Cannot share an open file.");
    case 27:
        return QStringLiteral("File association information is incomplete.");
    case 28:
        return QStringLiteral("DDE operation timed out.");
    case 29:
        return QStringLiteral("DDE operation failed.");
    case 30:
        return QStringLiteral("DDE operation is busy.");
    case 31:
        return QStringLiteral("Unable to open resource - there is no file associated with this resource.");
    case 32:
        return QStringLiteral("Dynamic-link library not found.");
    default:
        break;
    }
    // Codes outside the table, -1 among them, give an empty text, and OpenResourceHwnd then
    // reports nothing.
    return QString();
}

// Returns the id of the xdg-open process started here when the start went through and
// setHostProgramFocus is set; otherwise it returns 0.
std::int64_t clsResourceOpen::OpenResourceHwnd(std::int64_t parentHwnd, const QString& resourceName,
                                               bool setHostProgramFocus)
{
    Q_UNUSED(parentHwnd); // the desktop places the started program's window itself
    const ResourceTarget target = Classify(resourceName);
    if (target.kind == ResourceTarget::Kind::None)
        return 0;

    // Failure code in the opener's table; 0 when the start went through.
    int code = 0;
    std::int64_t processId = 0;
    try {
        // Deletes itself when the opener ends; an opener still running when this process ends
        // (it runs the handler itself) is left running rather than killed with us.
        auto* opener = new QProcess;
        opener->setProgram(QStringLiteral("xdg-open"));
        opener->setArguments({target.Target()});
        opener->setStandardOutputFile(QProcess::nullDevice());
        opener->setStandardErrorFile(QProcess::nullDevice());
        if (!target.directory.isEmpty() && QFileInfo(target.directory).isDir())
            opener->setWorkingDirectory(target.directory);
        opener->start();
        if (!opener->waitForStarted(kOpenerWaitMs)) {
            code = kNoAssociation; // no opener on this system
            delete opener;
        } else {
            processId = opener->processId();
            if (opener->waitForFinished(kOpenerWaitMs)) {
                // A crashed opener counts as exit code 4, and so as an incomplete association.
                const int exitCode = opener->exitStatus() == QProcess::NormalExit ? opener->exitCode() : 4;
                // 2 (missing file), 1 (bad call) and 5 (no permission) end silently, as the
                // shell's "file not found" and "access denied" codes do.
                if (exitCode == 3)
                    code = kNoAssociation;
                else if (exitCode == 4)
                    code = kAssociationIncomplete;
                else if (exitCode != 0)
                    code = -1;
                delete opener;
            } else {
                // An opener still running after the wait counts as a successful start, and
                // processId keeps its id.
                QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
            }
        }
    } catch (...) {
        code = -1;
    }

    if (code == 0)
        return setHostProgramFocus ? processId : 0;
    const QString description = ErrorDescription(code);
    if (description.isEmpty())
        return 0;
    QString resource = target.directory;
    if (!target.directory.isEmpty())
        resource += target.separator;
    resource += target.file;
    ErrorReporter::Report(m_prompter,
                          {ErrorNumber(code), description + QStringLiteral("   [Resource:  ") + resource + QLatin1Char(']'),
                           LibraryTitle(), QStringLiteral("voResourceClass.OpenResourceHwnd")});
    return 0;
}

} // namespace volibrary
