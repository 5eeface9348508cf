/*
 * Keeps the engine's session-wide state and shared file helpers. At start a work folder candidate
 * is chosen, created or checked as a private 0700 folder owned by this user, and remembered. At
 * shutdown EmptyWorkFolder checks that folder again and deletes only files named for this process.
 * ReadRegistrySettings pulls DDE values and colour pairs through an injected reader, parsing
 * colours from "H"-prefixed hexadecimal text.
 */
#include "core/report/sessionstate.h"

#include "core/report/gridsettings.h"
#include "core/report/leadingint.h"
#include "core/report/reportdefinition.h"

#include <volibrary/system/clsregistrydata.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabulor {

namespace {

const QString kCurrentUser = QStringLiteral("HKEY_CURRENT_USER");
const QString kLocalMachine = QStringLiteral("HKEY_LOCAL_MACHINE");

} // namespace

QString SessionState::SettingsKeyPath()
{
    return QStringLiteral("Software\\Tabulor");
}

SessionState::SettingReader SessionState::RegistryReader(const volibrary::clsRegistryData& registry)
{
    // The registry object is captured by value, so the reader outlives the argument; a missing
    // value turns into an empty text through toString().
    return [registry](const QString& root, const QString& keyPath, const QString& valueName) {
        return registry.GetKeyValue(QString(), root, keyPath, valueName).toString();
    };
}

std::uint32_t SessionState::ColourFromSetting(const QString& text)
{
    // Accepts an optional leading '&', then 'H' or 'h', then at most 8 hexadecimal digits,
    // ignoring what follows. E.g. "&HFF8000&" reads 0xFF8000; "H" alone leaves no digits, toUInt
    // fails and 0 is returned.
    QStringView v = QStringView(text).trimmed();
    if (v.startsWith(QLatin1Char('&')))
        v = v.mid(1);
    if (!v.startsWith(QLatin1Char('H'), Qt::CaseInsensitive))
        return 0;
    v = v.mid(1);
    qsizetype digits = 0;
    while (digits < v.size() && digits < 8 && std::isxdigit(v[digits].toLatin1()))
        ++digits;
    bool ok = false;
    const uint value = v.left(digits).toUInt(&ok, 16);
    return ok ? value : 0;
}

void SessionState::ReadRegistrySettings(const SettingReader& read, c_typReportDefinition& report,
                                        c_typGridSettings& grid)
{
    if (!read)
        return;
    const QString keyPath = SettingsKeyPath();
    report.SetDDETimeOut(static_cast<long>(
        detail::LeadingInt(read(kLocalMachine, keyPath, QStringLiteral("DDE-TimeOut")))));
    report.strDDEValueSeparator =
        read(kLocalMachine, keyPath, QStringLiteral("DDE-ValueSeparator"));

    for (int i = 0; i < CellKindCount; ++i) {
        const auto kind = static_cast<CellKind>(i);
        const QString name = c_typGridSettings::CellKindName(kind);
        ColourPair pair;
        pair.fore =
            ColourFromSetting(read(kCurrentUser, keyPath, name + QStringLiteral("ForeColour")));
        pair.back =
            ColourFromSetting(read(kCurrentUser, keyPath, name + QStringLiteral("BackColour")));
        // Equal colours, which includes both values missing and reading 0, would make text
        // invisible, so the kind's defaults replace the whole pair.
        if (pair.fore == pair.back)
            pair = c_typGridSettings::DefaultColours(kind);
        grid.SetColours(kind, pair);
    }
}

QString SessionState::WorkFolderCandidate()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is used only when absolute, a real directory (lstat, so a link fails
    // S_ISDIR) and owned by the effective user; otherwise euid 1000 gives <temp>/tabulor-1000.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        struct stat st
        {
        };
        const QByteArray native = QFile::encodeName(runtime);
        if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid())
            return runtime + QStringLiteral("/tabulor");
    }
    return QDir::tempPath() + QStringLiteral("/tabulor-") + QString::number(::geteuid());
}

bool SessionState::EnsurePrivateFolder(const QString& path, QString* whyNot)
{
    auto fail = [whyNot](const QString& reason) {
        if (whyNot)
            *whyNot = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no work folder path"));
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is accepted because an existing path is then judged by the lstat checks below; the
    // umask may narrow mode 0700 but never widen it.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QStringLiteral("cannot create %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // lstat, not stat: a symbolic link planted under a shared temporary folder must not be
    // followed, whatever it points at.
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0)
        return fail(QStringLiteral("cannot examine %1").arg(path));
    // Tested before the folder test so a link is reported as a link rather than as "not a folder".
    if (S_ISLNK(st.st_mode))
        return fail(QStringLiteral("%1 is a symbolic link").arg(path));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("%1 is not a folder").arg(path));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("%1 belongs to another user").arg(path));
    // An own folder with any group or other permission bits is tightened to 0700 rather than
    // refused.
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(QStringLiteral("cannot make %1 private").arg(path));
    return true;
}

bool SessionState::InitialiseWorkFolder(QString* whyNot)
{
    const QString candidate = WorkFolderCandidate();
    // On refusal the path stays empty, which EmptyWorkFolder treats as nothing to clean.
    m_workFolder = EnsurePrivateFolder(candidate, whyNot) ? candidate : QString();
    return !m_workFolder.isEmpty();
}

void SessionState::EmptyWorkFolder() const
{
    // Checked again: the folder may have been swapped for a link since start-up.
    if (m_workFolder.isEmpty() || !EnsurePrivateFolder(m_workFolder))
        return;
    QDir dir(m_workFolder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!IsProcessFile(name))
            continue;
        // unlink removes a link itself, never what it points at.
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        struct stat st
        {
        };
        // Entries lstat reports as directories are left; a failing lstat or unlink is skipped
        // silently.
        if (::lstat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            ::unlink(native.constData());
    }
}

QString SessionState::ProcessFileName(const QString& extension)
{
    // E.g. pid 4242 and ".csv" give "Tabulor-4242.csv".
    return QStringLiteral("Tabulor-%1").arg(QCoreApplication::applicationPid()) + extension;
}

// Matching "Tabulor-<pid>." with the dot keeps pid 4242 from claiming "Tabulor-42420.csv" of pid
// 42420.
bool SessionState::IsProcessFile(const QString& name)
{
    // The file itself and the temporary file it is written through ("<name>.XXXXXX").
    return name.startsWith(ProcessFileName(QStringLiteral(".")));
}

QString SessionState::QueryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tabulor/Query");
}

bool SessionState::EnsureQueryFolder()
{
    return QDir().mkpath(QueryFolder());
}

bool SessionState::FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A zero-byte file counts as absent.
    return info.isFile() && info.size() > 0;
}

bool SessionState::FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace tabulor
