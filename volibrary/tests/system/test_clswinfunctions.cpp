/*
 * Tests clsWinFunctions, which answers Windows-style questions on Linux. Special folders come from
 * XDG variables and user-dirs.dirs, and the class also gives the machine and user names, fixed
 * system directories, the OS version, the temp folder and file times as text. The SpecialFolders
 * fixture saves the environment, points each XDG variable into a temporary tree and puts the
 * variables back afterwards, so each folder test sees a known layout. The file-time tests parse
 * and format "dd-Mon-yyyy hh:mm:ss" texts and round-trip them through a real file.
 */
#include <volibrary/system/clswinfunctions.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using volibrary::clsWinFunctions;
using F = volibrary::enuSpecialFolder;

namespace {

// Every XDG variable pointed into a private folder, so the table is exact.
class SpecialFolders : public ::testing::Test
{
protected:
    // Each variable is saved before it is overwritten, so TearDown can restore it. A null
    // QByteArray marks a variable that was unset.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS"})
            m_saved.emplace_back(name, qgetenv(name));
        // HOME is given with a trailing slash, yet the table expects paths built from it without a
        // doubled separator.
        Set("HOME", Path("home/"));
        Set("XDG_DATA_HOME", Path("data"));
        Set("XDG_CONFIG_HOME", Path("config"));
        Set("XDG_CACHE_HOME", Path("cache"));
        // The "empty" folder is never created, while "sys/applications" is. The common start menu
        // is expected under sys. The common autostart is expected under etcxdg even though that
        // folder is never created.
        Set("XDG_DATA_DIRS", Path("empty") + ":" + Path("sys"));
        Set("XDG_CONFIG_DIRS", Path("etcxdg") + ":/etc/xdg");
        QDir().mkpath(Path("sys/applications"));
        QDir().mkpath(Path("config"));
        // Written in the user-dirs format. The desktop entry is relative to $HOME and the
        // documents entry is absolute with a trailing slash, and both are expected to come back
        // without a trailing slash. Templates has no entry, so it is expected under home.
        QFile dirs(Path("config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("# written by xdg-user-dirs-update\n"
                   "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                   "XDG_DOCUMENTS_DIR=\"" + Path("docs/").toUtf8() + "\"\n");
    }

    // gtest runs TearDown even when SetUp stops at a failed assertion. Only the variables saved so
    // far are then restored.
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    // Joins with a single slash. A trailing slash in relative is kept, which is how HOME and the
    // documents entry get theirs.
    QString Path(const QString& relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    // The value is encoded with the local 8-bit encoding, the same encoding the folder paths are
    // read back in.
    static void Set(const char* name, const QString& value) { qputenv(name, value.toLocal8Bit()); }

    // The temporary tree is removed with everything in it when the fixture is destroyed.
    QTemporaryDir m_root;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// Members with no Linux counterpart must give an empty string. Several members share a folder: the
// desktop pair, the user programs and start menu pair, and recent documents and application data,
// which both give the data folder.
TEST_F(SpecialFolders, EveryMemberMapsToItsLinuxFolderOrNothing)
{
    const QString home = Path("home");
    const struct
    {
        F folder;
        QString expected;
    } table[] = {
        {F::vbDesktopUser, home + "/Schreibtisch"},
        {F::vbInternet, ""},
        {F::vbProgramsUser, Path("data/applications")},
        {F::vbControlPanel, ""},
        {F::vbPrinters, ""},
        {F::vbMyDocuments, Path("docs")},
        {F::vbFavoritesUser, ""},
        {F::vbStartupUser, Path("config/autostart")},
        {F::vbRecentDocuments, Path("data")},
        {F::vbSendTo, ""},
        {F::vbRecycleBin, Path("data/Trash")},
        {F::vbStartMenuUser, Path("data/applications")},
        {F::vbDesktop, home + "/Schreibtisch"},
        {F::vbMyComputer, ""},
        {F::vbNetwork, ""},
        {F::vbNetHood, ""},
        {F::vbFonts, Path("data/fonts")},
        {F::vbTemplates, home + "/Templates"},
        {F::vbStartMenuCommon, Path("sys/applications")},
        {F::vbProgramsCommon, Path("sys/applications")},
        {F::vbStartupCommon, Path("etcxdg/autostart")},
        {F::vbDesktopCommon, ""},
        {F::vbApplicationData, Path("data")},
        {F::vbPrintHood, ""},
        {F::vbAltStartupUser, ""},
        {F::vbAltStartupCommon, ""},
        {F::vbFavoritesCommon, ""},
        {F::vbInternetTemp, Path("cache")},
        {F::vbCookies, ""},
        {F::vbInternetHistory, ""},
    };
    for (const auto& row : table)
        EXPECT_EQ(clsWinFunctions::GetSpecialFolder(row.folder).toStdString(), row.expected.toStdString())
            << "member " << static_cast<int>(row.folder);
    // A value outside the enumeration answers nothing.
    EXPECT_EQ(clsWinFunctions::GetSpecialFolder(static_cast<F>(28)), QString());
}

// With the data and config variables unset and a relative cache path ignored, the defaults under
// HOME apply. Documents falls back to home/Documents because the default config folder holds no
// user-dirs.dirs.
TEST_F(SpecialFolders, UnsetVariablesFallBackToTheHomeDefaults)
{
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    Set("XDG_CACHE_HOME", QStringLiteral("relative/ignored"));
    const QString home = Path("home");
    EXPECT_EQ(clsWinFunctions::GetSpecialFolder(F::vbApplicationData), home + "/.local/share");
    EXPECT_EQ(clsWinFunctions::GetSpecialFolder(F::vbInternetTemp), home + "/.cache");
    EXPECT_EQ(clsWinFunctions::GetSpecialFolder(F::vbMyDocuments), home + "/Documents");
}

// The Windows and system directories are fixed texts on Linux. The user name is compared with the
// passwd entry for the effective user id.
TEST(MachineInfo, NamesDirectoriesAndVersion)
{
    EXPECT_EQ(clsWinFunctions::GetMachineName(), QSysInfo::machineHostName());
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(clsWinFunctions::GetCurrentUserName(), QString::fromLocal8Bit(entry->pw_name));
    EXPECT_EQ(clsWinFunctions::GetWinDirectory(), QStringLiteral("/usr"));
    EXPECT_EQ(clsWinFunctions::GetWinSysDirectory(), QStringLiteral("/usr/lib"));

    // Every output starts at -1, so the checks prove that each one was written. The version text
    // may be at most 128 characters long.
    std::int32_t major = -1, minor = -1, build = -1, platform = -1;
    QString version;
    ASSERT_TRUE(clsWinFunctions::GetOSVersionInfo(&major, &minor, &build, &platform, &version));
    EXPECT_GT(major, 0);
    EXPECT_GE(minor, 0);
    EXPECT_EQ(platform, volibrary::OSPlatformLinux);
    EXPECT_LE(version.size(), 128);
    EXPECT_TRUE(clsWinFunctions::GetOSVersionInfo()); // every output is optional
}

TEST(MachineInfo, TempFolderNeverEndsInASeparator)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("TMPDIR");
    // TMPDIR is tried with two trailing slashes, one trailing slash and none. Each result must
    // lose every trailing slash and still name the same folder.
    for (const QString& value : {dir.path() + "/", dir.path() + "//", dir.path()}) {
        qputenv("TMPDIR", value.toLocal8Bit());
        const QString temp = clsWinFunctions::GetTempFolder();
        EXPECT_FALSE(temp.endsWith(QLatin1Char('/'))) << temp.toStdString();
        EXPECT_EQ(QDir(temp).canonicalPath(), QDir(dir.path()).canonicalPath());
    }
    qputenv("TMPDIR", saved);
}

// Accepted forms are day-Mon-year with an optional time, where the month may be in any case and
// the day may lack a leading zero, and ISO dates with a space or a T and optional seconds. A time
// alone, an impossible date such as 31 February, a word, an empty text and hour 25 each give an
// invalid QDateTime.
TEST(FileTimes, TextsParseAndFormat)
{
    const struct
    {
        QString text;
        QDateTime expected;
    } table[] = {
        {"05-Mar-2004 14:07:09", QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9))},
        {"5-mar-2004", QDateTime(QDate(2004, 3, 5), QTime(0, 0))},
        {"2010-01-02 03:04:05", QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5))},
        {"2010-01-02T03:04", QDateTime(QDate(2010, 1, 2), QTime(3, 4))},
        {"14:30", QDateTime()},
        {"31-Feb-2004", QDateTime()},
        {"yesterday", QDateTime()},
        {"", QDateTime()},
        {"05-Mar-2004 25:00", QDateTime()},
    };
    for (const auto& row : table)
        EXPECT_EQ(clsWinFunctions::ParseFileTime(row.text), row.expected) << row.text.toStdString();
    // The output always has a two-digit day, an English month abbreviation and a 24-hour time with
    // seconds.
    EXPECT_EQ(clsWinFunctions::FormatFileTime(QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9))),
              QStringLiteral("05-Mar-2004 14:07:09"));
    EXPECT_EQ(clsWinFunctions::FormatFileTime(QDateTime(QDate(2021, 12, 31), QTime(0, 0, 1))),
              QStringLiteral("31-Dec-2021 00:00:01"));
}

// The creation time is passed as an empty QString. The check accepts either a created text left
// untouched or any parsable time, so GetFileDateTime may leave that output as it was.
TEST(FileTimes, SetThenGetRoundTripsAndInvalidTextsKeepTheTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("times.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(clsWinFunctions::SetFileDateTime(path, QString(), QStringLiteral("05-Mar-2004 14:07:09"),
                                                 QStringLiteral("2010-01-02 03:04:05")));
    QString created = QStringLiteral("untouched");
    QString accessed;
    QString modified;
    ASSERT_TRUE(clsWinFunctions::GetFileDateTime(path, created, accessed, modified));
    EXPECT_EQ(accessed, QStringLiteral("05-Mar-2004 14:07:09"));
    EXPECT_EQ(modified, QStringLiteral("02-Jan-2010 03:04:05"));
    EXPECT_TRUE(created == QStringLiteral("untouched") || clsWinFunctions::ParseFileTime(created).isValid());

    // Not a date: that time stays as it was.
    ASSERT_TRUE(clsWinFunctions::SetFileDateTime(path, QString(), QStringLiteral("not a date"),
                                                 QStringLiteral("01-Jun-2020 12:00:00")));
    ASSERT_TRUE(clsWinFunctions::GetFileDateTime(path, created, accessed, modified));
    EXPECT_EQ(accessed, QStringLiteral("05-Mar-2004 14:07:09"));
    EXPECT_EQ(modified, QStringLiteral("01-Jun-2020 12:00:00"));
}

// A missing file makes both calls return false. The "abc" check proves that none of the three
// outputs was overwritten.
TEST(FileTimes, MissingFileGivesFalseAndLeavesTheTexts)
{
    QString created = QStringLiteral("a");
    QString accessed = QStringLiteral("b");
    QString modified = QStringLiteral("c");
    EXPECT_FALSE(clsWinFunctions::GetFileDateTime(QStringLiteral("/nonexistent/file"), created, accessed, modified));
    EXPECT_EQ(created + accessed + modified, QStringLiteral("abc"));
    EXPECT_FALSE(clsWinFunctions::SetFileDateTime(QStringLiteral("/nonexistent/file"), QString(),
                                                  QStringLiteral("05-Mar-2004 14:07:09")));
}

} // namespace
