/*
 * Tests how SessionState reads DDE and grid colour settings, prepares a private work folder,
 * clears this process's files from it, and answers FileExists and FolderExists. The settings tests
 * hand ReadRegistrySettings one of two readers: one backed by a QHash, or the reader over a
 * clsRegistryData store kept in two temporary folders. The results are then compared with the
 * defaults or with the stored pairs. The work folder tests use the WorkFolder fixture, so
 * InitialiseWorkFolder, WorkFolderCandidate and EmptyWorkFolder all act under a temporary runtime
 * folder that is swapped in before each test and restored after it.
 */
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/report/sessionstate.h"
#include "support/qtprinters.h"

#include <volibrary/system/clsregistrydata.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using tabulor::c_typGridSettings;
using tabulor::c_typReportDefinition;
using tabulor::CellKind;
using tabulor::ColourPair;
using tabulor::SessionState;

namespace {

// Settings as a map "ROOT|value name" -> text, read through the same callback the program wires
// to its settings store.
SessionState::SettingReader MapReader(const QHash<QString, QString>& values)
{
    // The map is captured by copy, so the reader stays valid after the argument goes. A key that
    // is absent gives an empty QString, and every read must ask for the same key path.
    return [values](const QString& root, const QString& keyPath, const QString& name) {
        EXPECT_EQ(keyPath, "Software\\Tabulor");
        return values.value(root + '|' + name);
    };
}

TEST(SessionStateSettings, EmptySettingsGiveDefaults)
{
    c_typReportDefinition report;
    c_typGridSettings grid;
    report.strDDEValueSeparator = "stale";
    // With nothing stored, the stale separator is overwritten with an empty string. Each setting
    // is replaced on every read rather than left as it was when missing.
    SessionState::ReadRegistrySettings(MapReader({}), report, grid);
    EXPECT_EQ(report.lngDDETimeOut(), 0);
    EXPECT_EQ(report.strDDEValueSeparator, "");
    EXPECT_EQ(grid.Colours(CellKind::Text), (ColourPair{0x000000, 0x80FF80}));
    EXPECT_EQ(grid.Colours(CellKind::Sum), (ColourPair{0x000000, 0x80FFFF}));
    EXPECT_EQ(grid.Colours(CellKind::Average), (ColourPair{0x000000, 0xE0E0E0}));
    EXPECT_EQ(grid.Colours(CellKind::SubTotal), (ColourPair{0x000000, 0x80C0FF}));
    EXPECT_EQ(grid.Colours(CellKind::FinalTotal), (ColourPair{0xFFFFFF, 0x404040}));
    EXPECT_EQ(grid.Colours(CellKind::MaxValues), (ColourPair{0xFFFFFF, 0x0000C0}));
    EXPECT_EQ(grid.Colours(CellKind::MinValues), (ColourPair{0xFFFFFF, 0xFF8080}));
    EXPECT_EQ(grid.Colours(CellKind::Count), (ColourPair{0x000000, 0xFFFFC0}));
    EXPECT_EQ(grid.Colours(CellKind::Formula), (ColourPair{0xFFFFFF, 0x000000}));
    EXPECT_EQ(grid.Colours(CellKind::Numeric), (ColourPair{0x000000, 0x8080FF}));
}

TEST(SessionStateSettings, StoredPairsAndTheEqualPairRule)
{
    c_typReportDefinition report;
    c_typGridSettings grid;
    SessionState::ReadRegistrySettings(
        MapReader({{"HKEY_LOCAL_MACHINE|DDE-TimeOut", "12 s"},
                   {"HKEY_LOCAL_MACHINE|DDE-ValueSeparator", ";"},
                   // Taken as stored.
                   {"HKEY_CURRENT_USER|TextForeColour", "H0000FF"},
                   {"HKEY_CURRENT_USER|TextBackColour", "hffffff"},
                   // Equal fore and back: the default pair.
                   {"HKEY_CURRENT_USER|SumForeColour", "HFFFFFF"},
                   {"HKEY_CURRENT_USER|SumBackColour", "HFFFFFF"},
                   // One side missing reads 0 (black) and differs from the other.
                   {"HKEY_CURRENT_USER|CountBackColour", "H00FF00"},
                   // "&H" also reads; a decimal text is not a stored colour and reads 0.
                   {"HKEY_CURRENT_USER|FormulaForeColour", "&H10"},
                   {"HKEY_CURRENT_USER|FormulaBackColour", "16"},
                   // Both unreadable: equal (0, 0), so the default.
                   {"HKEY_CURRENT_USER|NumericForeColour", "red"},
                   {"HKEY_CURRENT_USER|NumericBackColour", "blue"}}),
        report, grid);
    // A leading number is taken from "12 s".
    EXPECT_EQ(report.lngDDETimeOut(), 12);
    EXPECT_EQ(report.strDDEValueSeparator, ";");
    // Both "H" and "h" mark a hex colour, and a pair whose two sides differ is kept as stored.
    EXPECT_EQ(grid.Colours(CellKind::Text), (ColourPair{0x0000FF, 0xFFFFFF}));
    EXPECT_EQ(grid.Colours(CellKind::Sum), c_typGridSettings::DefaultColours(CellKind::Sum));
    EXPECT_EQ(grid.Colours(CellKind::Count), (ColourPair{0x000000, 0x00FF00}));
    // "&H10" reads 0x10 and "16" reads 0. The two sides still differ, so the pair is kept.
    EXPECT_EQ(grid.Colours(CellKind::Formula), (ColourPair{0x10, 0}));
    // Two unreadable sides both read 0, which makes them equal, so the default pair applies.
    EXPECT_EQ(grid.Colours(CellKind::Numeric),
              c_typGridSettings::DefaultColours(CellKind::Numeric));
}

TEST(SessionStateSettings, NegativeDdeTimeOutIsZero)
{
    c_typReportDefinition report;
    c_typGridSettings grid;
    SessionState::ReadRegistrySettings(MapReader({{"HKEY_LOCAL_MACHINE|DDE-TimeOut", "-5"}}),
                                       report, grid);
    // A negative stored timeout reads as 0.
    EXPECT_EQ(report.lngDDETimeOut(), 0);
}

TEST(SessionStateSettings, ReadThroughTheSettingsStore)
{
    QTemporaryDir user;
    QTemporaryDir machine;
    // The settings store lives in two temporary folders, so the test never touches real settings.
    volibrary::clsRegistryData registry(user.path(), machine.path());
    const QString key = SessionState::SettingsKeyPath();
    // Each write must return 0 before the reader is tried. The timeout is stored as a number, not
    // as text.
    ASSERT_EQ(registry.SetKeyValue("", "HKEY_LOCAL_MACHINE", key, "DDE-TimeOut", 25), 0);
    ASSERT_EQ(registry.SetKeyValue("", "HKEY_LOCAL_MACHINE", key, "DDE-ValueSeparator", "|"), 0);
    ASSERT_EQ(registry.SetKeyValue("", "HKEY_CURRENT_USER", key, "MinValuesForeColour", "H00FFFF"), 0);
    ASSERT_EQ(registry.SetKeyValue("", "HKEY_CURRENT_USER", key, "MinValuesBackColour", "H800000"), 0);
    ASSERT_EQ(registry.SetKeyValue("", "HKEY_CURRENT_USER", key, "CountForeColour", "H123456"), 0);
    ASSERT_EQ(registry.SetKeyValue("", "HKEY_CURRENT_USER", key, "CountBackColour", "H123456"), 0);

    c_typReportDefinition report;
    c_typGridSettings grid;
    SessionState::ReadRegistrySettings(SessionState::RegistryReader(registry), report, grid);
    EXPECT_EQ(report.lngDDETimeOut(), 25);
    EXPECT_EQ(report.strDDEValueSeparator, "|");
    EXPECT_EQ(grid.Colours(CellKind::MinValues), (ColourPair{0x00FFFF, 0x800000}));
    // The stored Count pair has equal sides, so the default applies. Text has nothing stored and
    // also gets its default.
    EXPECT_EQ(grid.Colours(CellKind::Count), c_typGridSettings::DefaultColours(CellKind::Count));
    EXPECT_EQ(grid.Colours(CellKind::Text), c_typGridSettings::DefaultColours(CellKind::Text));
}

// Points XDG_RUNTIME_DIR at a private folder for one test.
class WorkFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        // The previous value is saved so TearDown can put it back for the tests that follow.
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_saved); }
    QString Path() const { return m_runtime.filePath("tabulor"); }
    // lstat reports a symbolic link's own mode, not its target's. The struct starts zeroed.
    static mode_t Mode(const QString& path)
    {
        struct stat st
        {
        };
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode;
    }

    QTemporaryDir m_runtime;
    // A second folder outside the work folder, used as a link target and for files that must
    // survive.
    QTemporaryDir m_elsewhere;
    QByteArray m_saved;
};

TEST_F(WorkFolder, CreatedPrivateUnderRuntimeFolder)
{
    SessionState session;
    QString why;
    // The reason for a failure is written to why, which is optional, as the later call without it
    // shows.
    ASSERT_TRUE(session.InitialiseWorkFolder(&why)) << why.toStdString();
    EXPECT_EQ(session.g_strWorkFolder(), Path());
    EXPECT_EQ(Mode(Path()) & 0777, 0700u);

    // An existing folder of ours that others could read is made private again.
    ::chmod(QFile::encodeName(Path()).constData(), 0755);
    ASSERT_TRUE(session.InitialiseWorkFolder());
    EXPECT_EQ(Mode(Path()) & 0777, 0700u);
}

TEST_F(WorkFolder, SymlinkIsRefusedAndNotFollowed)
{
    // The work folder path is made a symbolic link to m_elsewhere. Initialising must fail with a
    // reason naming the link, leave g_strWorkFolder empty, and not change the target's mode.
    ASSERT_TRUE(QFile::link(m_elsewhere.path(), Path()));
    ::chmod(QFile::encodeName(m_elsewhere.path()).constData(), 0755);
    SessionState session;
    QString why;
    EXPECT_FALSE(session.InitialiseWorkFolder(&why));
    EXPECT_EQ(session.g_strWorkFolder(), "");
    EXPECT_TRUE(why.contains("symbolic link"));
    // The link's target was not touched.
    EXPECT_EQ(Mode(m_elsewhere.path()) & 0777, 0755u);
}

TEST_F(WorkFolder, FileOrForeignFolderIsRefused)
{
    // A regular file at the work folder path is refused.
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SessionState session;
    EXPECT_FALSE(session.InitialiseWorkFolder());

    ASSERT_TRUE(QFile::remove(Path()));
    ASSERT_TRUE(QDir().mkdir(Path()));
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    // Handing the folder to another uid needs root, so the test skips otherwise. Initialising must
    // then fail with a reason naming another user.
    ASSERT_EQ(::chown(QFile::encodeName(Path()).constData(), 65534, 65534), 0);
    QString why;
    EXPECT_FALSE(session.InitialiseWorkFolder(&why));
    EXPECT_TRUE(why.contains("another user"));
}

TEST_F(WorkFolder, WithoutRuntimeFolderUsesPrivateFolderUnderTemp)
{
    // Without a runtime folder the candidate is tempPath plus "/tabulor-" plus the effective uid,
    // for example "/tmp/tabulor-1000" when tempPath is "/tmp" and the uid is 1000.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SessionState::WorkFolderCandidate(),
              QDir::tempPath() + "/tabulor-" + QString::number(::geteuid()));
    // A runtime folder that is not ours is not used.
    qputenv("XDG_RUNTIME_DIR", "relative/path");
    EXPECT_TRUE(SessionState::WorkFolderCandidate().startsWith(QDir::tempPath()));
}

TEST_F(WorkFolder, OnlyThisProcesssFilesAreDeletedAtExit)
{
    SessionState session;
    ASSERT_TRUE(session.InitialiseWorkFolder());
    const QDir work(session.g_strWorkFolder());
    const QString outside = m_elsewhere.filePath("keep.txt");
    const QString own = SessionState::ProcessFileName(".ado");
    // Another Tabulor's cache (its own pid) and files that are not ours stay.
    const QString other = QStringLiteral("Tabulor-%1.ado").arg(QCoreApplication::applicationPid() + 1);
    // Five files are made: this process's name, the same name with a suffix, the other process's
    // file, a hidden file, and one outside the work folder.
    for (const QString& path : {work.filePath(own), work.filePath(own + ".Ab12Cd"), work.filePath(other),
                                work.filePath(".hidden"), outside}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    ASSERT_TRUE(work.mkdir("sub"));
    QFile sub(work.filePath("sub/inner.txt"));
    ASSERT_TRUE(sub.open(QIODevice::WriteOnly));
    sub.close();
    // The link carries a process file name and points outside, so it must be removed without
    // removing its target.
    ASSERT_TRUE(QFile::link(outside, work.filePath(SessionState::ProcessFileName(".link"))));

    // Only this process's entries go: its file, its suffixed file and its link. The hidden file,
    // the other pid's file and the subfolder with its content remain.
    session.EmptyWorkFolder();
    // Hidden and system entries are listed too, so nothing left behind escapes the comparison.
    QStringList left = work.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected{".hidden", other, "sub"};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFile::exists(work.filePath("sub/inner.txt")));
    // Our link went, not what it pointed at.
    EXPECT_TRUE(QFile::exists(outside));
}

TEST(SessionStateHelpers, FileAndFolderExists)
{
    QTemporaryDir dir;
    const QString full = dir.filePath("full.txt");
    const QString empty = dir.filePath("empty.txt");
    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();

    // FileExists is true only for a regular file with content. An empty file, a folder, a missing
    // path and a null string all give false.
    EXPECT_TRUE(SessionState::FileExists(full));
    EXPECT_FALSE(SessionState::FileExists(empty));
    EXPECT_FALSE(SessionState::FileExists(dir.path()));
    EXPECT_FALSE(SessionState::FileExists(dir.filePath("missing")));
    EXPECT_FALSE(SessionState::FileExists(QString()));

    // FolderExists is true only for an existing folder, not for a file, a missing path or a null
    // string.
    EXPECT_TRUE(SessionState::FolderExists(dir.path()));
    EXPECT_FALSE(SessionState::FolderExists(full));
    EXPECT_FALSE(SessionState::FolderExists(dir.filePath("missing")));
    EXPECT_FALSE(SessionState::FolderExists(QString()));
}

} // namespace
