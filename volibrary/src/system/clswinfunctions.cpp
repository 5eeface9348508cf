/*
 * Maps Windows-style special-folder identifiers and system queries onto their Linux counterparts.
 * The folder helpers resolve the XDG base directories from the environment, with home-based
 * fallbacks, and always strip trailing separators; user folders such as Desktop are read from
 * user-dirs.dirs under the config home. File times are written as "dd-Mon-yyyy HH:mm:ss" in local
 * time by FormatFileTime and read back through ParseFileTime, so SetFileDateTime accepts the texts
 * that GetFileDateTime produces. When a text does not parse, SetFileDateTime keeps the file's
 * current time instead.
 */
#include <volibrary/system/clswinfunctions.h>

#include <volibrary/text/datetext.h>
#include <volibrary/text/stringutilities.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>
#include <QTimeZone>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace volibrary {

namespace {

// Indexed by QDate::month() minus one in FormatFileTime. The names stay in English whatever the
// locale.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Removes every trailing '/' or '\\' but never the last character, so "/" stays "/", "/home/u//"
// becomes "/home/u", and an empty path comes back empty.
QString WithoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

QString HomeFolder() { return WithoutTrailingSeparator(QDir::homePath()); }

// The variable wins only when it is set and absolute. For example, XDG_DATA_HOME="data" is ignored
// and the home-based fallback is returned unchanged.
QString EnvironmentFolder(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    // The XDG base-directory rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return WithoutTrailingSeparator(value);
    return fallback;
}

QString DataHome() { return EnvironmentFolder("XDG_DATA_HOME", HomeFolder() + QStringLiteral("/.local/share")); }
QString ConfigHome() { return EnvironmentFolder("XDG_CONFIG_HOME", HomeFolder() + QStringLiteral("/.config")); }
QString CacheHome() { return EnvironmentFolder("XDG_CACHE_HOME", HomeFolder() + QStringLiteral("/.cache")); }

// Splits a colon-separated search list and keeps only its absolute entries, each without trailing
// separators.
QStringList PathList(const char* name, const QString& fallback)
{
    QStringList result;
    // qEnvironmentVariable returns the fallback only when the variable is unset; a variable that
    // is set but empty yields no parts and so lands in the fallback branch below.
    const QStringList parts = qEnvironmentVariable(name, fallback).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (QDir::isAbsolutePath(part))
            result << WithoutTrailingSeparator(part);
    }
    // The fallback is split without filtering, which always gives at least one entry;
    // CommonAutostart relies on this when it calls first().
    if (result.isEmpty())
        result = fallback.split(QLatin1Char(':'));
    return result;
}

// A user folder from $XDG_CONFIG_HOME/user-dirs.dirs (XDG_DESKTOP_DIR="$HOME/Desktop" lines);
// the xdg-user-dirs default when the file does not name it.
QString UserDirectory(const QString& key, const QString& defaultName)
{
    QFile file(ConfigHome() + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        // The key must start the line and be followed directly by '='; a line such as
        // "XDG_DESKTOP_DIR = ..." does not match.
        const QString prefix = key + QLatin1Char('=');
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.startsWith(prefix))
                continue;
            QString value = line.mid(prefix.size()).trimmed();
            // Removes one pair of surrounding double quotes, and only when both ends have one.
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            // Only a literal $HOME prefix is expanded. mid(5) keeps the slash, so "$HOME/Desktop"
            // becomes the home folder plus "/Desktop".
            if (value.startsWith(QLatin1String("$HOME")))
                value = HomeFolder() + value.mid(5);
            // A value that is still relative is skipped, and later lines for the same key are
            // still tried.
            if (QDir::isAbsolutePath(value))
                return WithoutTrailingSeparator(value);
        }
    }
    return HomeFolder() + QLatin1Char('/') + defaultName;
}

QString CommonApplications()
{
    // Returns the first data directory, in search order, that has an applications subfolder.
    const QStringList dirs = PathList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& dir : dirs) {
        if (QFileInfo(dir + QStringLiteral("/applications")).isDir())
            return dir + QStringLiteral("/applications");
    }
    return QStringLiteral("/usr/share/applications");
}

QString CommonAutostart()
{
    const QStringList dirs = PathList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    // Uses the first config directory without checking that the autostart folder exists.
    return dirs.first() + QStringLiteral("/autostart");
}

} // namespace

// Several identifiers share one folder: both desktop kinds map to the user desktop, and recent
// documents share the data home with application data.
QString clsWinFunctions::GetSpecialFolder(enuSpecialFolder folderType)
{
    using F = enuSpecialFolder;
    switch (folderType) {
    case F::vbDesktopUser:
    case F::vbDesktop:
        return UserDirectory(QStringLiteral("XDG_DESKTOP_DIR"), QStringLiteral("Desktop"));
    case F::vbMyDocuments:
        return UserDirectory(QStringLiteral("XDG_DOCUMENTS_DIR"), QStringLiteral("Documents"));
    case F::vbTemplates:
        return UserDirectory(QStringLiteral("XDG_TEMPLATES_DIR"), QStringLiteral("Templates"));
    case F::vbProgramsUser:
    case F::vbStartMenuUser:
        return DataHome() + QStringLiteral("/applications");
    case F::vbStartupUser:
        return ConfigHome() + QStringLiteral("/autostart");
    case F::vbRecentDocuments:
    case F::vbApplicationData:
        return DataHome();
    case F::vbRecycleBin:
        return DataHome() + QStringLiteral("/Trash");
    case F::vbFonts:
        return DataHome() + QStringLiteral("/fonts");
    case F::vbStartMenuCommon:
    case F::vbProgramsCommon:
        return CommonApplications();
    case F::vbStartupCommon:
        return CommonAutostart();
    case F::vbInternetTemp:
        return CacheHome();
    // These identifiers have no Linux counterpart and fall through to the empty string below.
    case F::vbInternet:
    case F::vbControlPanel:
    case F::vbPrinters:
    case F::vbFavoritesUser:
    case F::vbSendTo:
    case F::vbMyComputer:
    case F::vbNetwork:
    case F::vbNetHood:
    case F::vbDesktopCommon:
    case F::vbPrintHood:
    case F::vbAltStartupUser:
    case F::vbAltStartupCommon:
    case F::vbFavoritesCommon:
    case F::vbCookies:
    case F::vbInternetHistory:
        break;
    }
    return QString();
}

// Fixed Linux paths stand in for the Windows and system folders, passed through ClipString like
// the other texts.
QString clsWinFunctions::GetWinDirectory() { return ClipString(QStringLiteral("/usr")); }

QString clsWinFunctions::GetWinSysDirectory() { return ClipString(QStringLiteral("/usr/lib")); }

QString clsWinFunctions::GetMachineName() { return ClipString(QSysInfo::machineHostName()); }

QString clsWinFunctions::GetCurrentUserName()
{
    QString name;
    // The login database first; the environment only when the user has no entry there
    // (containers running under an unnamed uid).
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        name = QString::fromLocal8Bit(entry->pw_name);
    // When the login database gives no name, or an empty one, $USER is used instead.
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return ClipString(name.trimmed());
}

QString clsWinFunctions::GetTempFolder()
{
    // Trims before stripping separators, so trailing spaces do not hide a slash, and trims again
    // afterwards.
    return WithoutTrailingSeparator(QDir::tempPath().trimmed()).trimmed();
}

// Takes the leading numbers of the kernel release, so "6.8.0-35-generic" gives 6, 8 and 0. A
// missing part captures as empty and becomes 0, so "5" gives 5, 0, 0. Each null pointer is
// skipped.
bool clsWinFunctions::GetOSVersionInfo(std::int32_t* major, std::int32_t* minor, std::int32_t* build,
                                       std::int32_t* platformId, QString* version)
{
    utsname info{};
    if (::uname(&info) != 0)
        return false;
    // Static, so the pattern is compiled only once.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(QString::fromLatin1(info.release));
    if (!match.hasMatch())
        return false;
    if (major)
        *major = match.captured(1).toInt();
    if (minor)
        *minor = match.captured(2).toInt();
    if (build)
        *build = match.captured(3).toInt();
    if (platformId)
        *platformId = OSPlatformLinux;
    if (version)
        *version = QSysInfo::prettyProductName().trimmed().left(128);
    return true;
}

// Day and year are zero-padded to 2 and 4 digits and the month is the English abbreviation, which
// keeps the text independent of the locale.
QString clsWinFunctions::FormatFileTime(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    return QStringLiteral("%1-%2-%3 %4")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(local.time().toString(QStringLiteral("HH:mm:ss")));
}

// Parsed with the current locale. The result is read as local time, the same zone FormatFileTime
// writes in.
QDateTime clsWinFunctions::ParseFileTime(const QString& text)
{
    // A time of day alone is no date: it would put the file in 1899.
    const std::optional<DateTimeValue> value = ParseDateText(text, QLocale());
    if (!value || !value->HasDate())
        return QDateTime();
    return QDateTime(value->date, value->time, Qt::LocalTime);
}

// Returns false for a missing path or a non-file such as a directory. Each output is assigned only
// when Qt reports a valid time; otherwise the caller's string is left unchanged.
bool clsWinFunctions::GetFileDateTime(const QString& filePathName, QString& fileCreateTime, QString& fileAccessTime,
                                      QString& fileModifyTime)
{
    const QFileInfo info(filePathName);
    if (!info.exists() || !info.isFile())
        return false;
    if (const QDateTime birth = info.birthTime(); birth.isValid())
        fileCreateTime = FormatFileTime(birth);
    if (const QDateTime access = info.lastRead(); access.isValid())
        fileAccessTime = FormatFileTime(access);
    if (const QDateTime modify = info.lastModified(); modify.isValid())
        fileModifyTime = FormatFileTime(modify);
    return true;
}

bool clsWinFunctions::SetFileDateTime(const QString& filePathName, const QString& fileCreateTime,
                                      const QString& fileAccessTime, const QString& fileModifyTime)
{
    QFile file(filePathName);
    // Opened for writing, as a file the user may not change must keep its times.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    const QFileInfo info(filePathName);
    QDateTime access = ParseFileTime(fileAccessTime);
    QDateTime modify = ParseFileTime(fileModifyTime);
    // An empty or unparsable text keeps the file's current time, so only the times supplied are
    // changed.
    if (!access.isValid())
        access = info.lastRead();
    if (!modify.isValid())
        modify = info.lastModified();
    Q_UNUSED(fileCreateTime); // Linux keeps no settable creation time.
    // Access time is set before modification time; if setting it fails, the modification time is
    // not attempted.
    return file.setFileTime(access, QFileDevice::FileAccessTime)
        && file.setFileTime(modify, QFileDevice::FileModificationTime);
}

} // namespace volibrary
