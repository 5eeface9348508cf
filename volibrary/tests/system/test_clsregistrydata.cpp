/*
 * Tests clsRegistryData, which keeps registry-style keys and typed values in one text file per
 * root, with user and machine roots in separate folders. The fixture gives each test a fresh
 * temporary folder, and its two helpers read a value back or return the raw file text. Together
 * the tests check value encoding and decoding, key-name matching, the read size limit, errors for
 * bad roots and remote machines, removing keys one level at a time, and how the file is replaced
 * on write. They also check that unreadable lines are kept, that concurrent writers in child
 * processes of this same binary lose no update, that files which are not regular are refused, and
 * that numbers are parsed by locale.
 */
#include <volibrary/system/clsregistrydata.h>

#include "support/qtprinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>

using volibrary::clsRegistryData;

namespace {

// Root names are matched exactly as spelled here; the lowercase spelling is rejected further down.
const QString kUser = QStringLiteral("HKEY_CURRENT_USER");
const QString kMachine = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kKey = QStringLiteral("Software\\Tabulor");

class RegistryData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Built in SetUp because its folders depend on m_dir. The ASSERT above ends SetUp early if
        // no temporary folder could be made.
        m_registry = clsRegistryData(m_dir.filePath("user"), m_dir.filePath("machine"));
    }

    QString Read(const QString& key, const QString& name, const QString& root = kUser)
    {
        // An empty machine name means the local one. The "<empty>" marker separates a missing
        // value from an empty text: QString() written reads back as "".
        const QVariant value = m_registry.GetKeyValue("", root, key, name);
        return value.isValid() ? value.toString() : QStringLiteral("<empty>");
    }

    QByteArray FileText(const QString& root = kUser)
    {
        QFile file(m_registry.RootFilePath(root));
        // A file that does not exist yet gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    clsRegistryData m_registry;
};

} // namespace

TEST_F(RegistryData, ValuesRoundTripWithTheirTypes)
{
    // Each case holds the value written, the text it reads back as, and the exact right-hand side
    // of its line in the file.
    struct Case { QVariant written; const char* read; const char* stored; };
    // Whole numbers that fit 32 bits are stored as dwords in eight lowercase hex digits, with -1
    // and true both stored as ffffffff. Numeric text is converted too: "00123" becomes 123, which
    // is 0000007b. Fractions round half to even, so 1.5 and 2.5 both give 2 and 3.7 gives 4. Other
    // text is quoted, with quote, backslash, CR and LF escaped and non-ASCII kept as UTF-8. 5e9
    // does not fit 32 bits and is kept as its digits in quotes.
    const Case cases[] = {
        {255, "255", "dword:000000ff"},
        {-1, "-1", "dword:ffffffff"},
        {QStringLiteral("00123"), "123", "dword:0000007b"},
        {QStringLiteral("1.5"), "2", "dword:00000002"},     // halves to even
        {QStringLiteral("2.5"), "2", "dword:00000002"},
        {3.7, "4", "dword:00000004"},
        {true, "-1", "dword:ffffffff"},
        {QStringLiteral("/home/user/Exports"), "/home/user/Exports", "\"/home/user/Exports\""},
        {QStringLiteral("say \"hi\"\\now\r\nnext"), "say \"hi\"\\now\r\nnext",
         "\"say \\\"hi\\\"\\\\now\\r\\nnext\""},
        {QString::fromUtf8("caf\u00e9 \u20ac"), "caf\u00e9 \u20ac", "\"caf\u00e9 \u20ac\""},
        {QString(), "", "\"\""},
        {QStringLiteral("12 Main St"), "12 Main St", "\"12 Main St\""},
        {5e9, "5000000000", "\"5000000000\""},              // beyond 32 bits: kept as text
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case writes its own value name, so earlier lines stay in the file while later ones
        // are checked.
        const QString name = QStringLiteral("Value%1").arg(i++);
        ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, name, c.written), 0) << c.read;
        EXPECT_EQ(Read(kKey, name), QString::fromUtf8(c.read));
        EXPECT_TRUE(FileText().contains(QStringLiteral("\"%1\"=%2").arg(name, QString::fromUtf8(c.stored)).toUtf8()))
            << FileText().toStdString();
    }
    // A fresh object reads the same file.
    EXPECT_EQ(clsRegistryData(m_dir.filePath("user"), m_dir.filePath("machine"))
                  .GetKeyValue("", kUser, kKey, "Value0").toString(),
              "255");
}

TEST_F(RegistryData, OverwritingChangesTypeAndKeysIgnoreCaseAndSeparators)
{
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Colour", 10), 0);
    // Key paths ignore case as well as leading, trailing, doubled and forward-slash separators.
    // Value names ignore case too.
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, "/software//TABULOR/", "COLOUR", "red"), 0);
    EXPECT_EQ(Read(kKey, "colour"), "red");
    // Exactly one line remains, under the spelling first written, now a string instead of a dword.
    EXPECT_EQ(FileText().count("olour\"="), 1);
    EXPECT_TRUE(FileText().contains("\"Colour\"=\"red\""));   // first spelling kept
    // An empty value name is the key's default value, written as @ in the file.
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "", "default"), 0);
    EXPECT_EQ(Read(kKey, ""), "default");
    EXPECT_TRUE(FileText().contains("@=\"default\""));
}

TEST_F(RegistryData, MissingKeysAndValuesReadEmpty)
{
    // Read before any file exists.
    EXPECT_EQ(Read(kKey, "Nothing"), "<empty>");
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "A", 1), 0);
    EXPECT_EQ(Read(kKey, "Nothing"), "<empty>");
    // A key that was never written reads empty even though the file now exists.
    EXPECT_EQ(Read("Software\\Other", "A"), "<empty>");
}

// The limit counts UTF-8 bytes, not characters. 1024 ASCII characters read back, 1025 do not. 512
// copies of é make 1024 bytes and read back, while 513 make 1026 and do not. Every write succeeds
// either way.
TEST_F(RegistryData, ReadsAtMost1024Bytes)
{
    struct Case { QString text; bool readable; };
    const Case cases[] = {
        {QString(1024, u'x'), true},
        {QString(1025, u'x'), false},
        {QString(2000, u'x'), false},
        {QString(512, QChar(0xE9)), true},    // 2 bytes each in UTF-8: 1024 bytes
        {QString(513, QChar(0xE9)), false},
    };
    for (const Case& c : cases) {
        // The same value name is overwritten each round, so each read sees only the current case.
        ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Long", c.text), 0);
        EXPECT_EQ(Read(kKey, "Long"), c.readable ? c.text : QStringLiteral("<empty>")) << c.text.size();
    }
}

TEST_F(RegistryData, UnknownRootsAndRemoteMachinesFailEveryMember)
{
    // An unknown name, the lowercase spelling and an empty root each make every member fail, and
    // their handle is 0.
    for (const QString& root : {QStringLiteral("HKEY_ROOT"), QStringLiteral("hkey_current_user"), QString()}) {
        EXPECT_EQ(m_registry.SetKeyValue("", root, kKey, "A", 1), clsRegistryData::kInvalidHandle);
        EXPECT_FALSE(m_registry.GetKeyValue("", root, kKey, "A").isValid());
        EXPECT_FALSE(m_registry.IsValidRegKey("", root, kKey, ""));
        EXPECT_FALSE(m_registry.RemoveRegKey("", root, "Software", "Tabulor"));
        EXPECT_EQ(clsRegistryData::RootKeyHandle(root), 0u);
    }
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "A", 1), 0);
    // Any non-empty machine name fails with kBadNetPath. The local value stays 1, as the read
    // after these calls shows.
    EXPECT_EQ(m_registry.SetKeyValue("server", kUser, kKey, "A", 2), clsRegistryData::kBadNetPath);
    EXPECT_FALSE(m_registry.GetKeyValue("server", kUser, kKey, "A").isValid());
    EXPECT_FALSE(m_registry.IsValidRegKey("server", kUser, kKey, ""));
    EXPECT_FALSE(m_registry.RemoveRegKey("server", kUser, "Software", "Tabulor"));
    EXPECT_EQ(Read(kKey, "A"), "1");
    // A line break inside a key path is refused before anything reaches the file.
    EXPECT_EQ(m_registry.SetKeyValue("", kUser, "Software\\Bad\nKey", "A", 1),
              clsRegistryData::kInvalidParameter);
    EXPECT_FALSE(FileText().contains("Bad"));
    // Each known root name maps to a fixed handle number; these two are checked.
    EXPECT_EQ(clsRegistryData::RootKeyHandle(kUser), 0x80000001u);
    EXPECT_EQ(clsRegistryData::RootKeyHandle("HKEY_DYN_DATA"), 0x80000006u);
}

TEST_F(RegistryData, KeysExistAndAreRemovedOneLevelAtATime)
{
    EXPECT_FALSE(m_registry.IsValidRegKey("", kUser, kKey, ""));
    // Writing one value creates every key along its path.
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, "Software\\VornicOffice\\Browse\\Slot1", "Sql", "x"), 0);
    // The value-name argument plays no part in whether the key exists.
    EXPECT_TRUE(m_registry.IsValidRegKey("", kUser, "Software\\VornicOffice\\Browse\\Slot1", "any"));
    EXPECT_TRUE(m_registry.IsValidRegKey("", kUser, "Software\\VornicOffice", ""));  // parents too
    // An empty key path names the root itself.
    EXPECT_TRUE(m_registry.IsValidRegKey("", kUser, "", ""));                          // the root

    // Removal takes a parent path and the name of one child. It fails when that child still has
    // sub-keys, does not exist, or the name is empty. The child's name matches without regard to
    // case.
    EXPECT_FALSE(m_registry.RemoveRegKey("", kUser, "Software\\VornicOffice", "Browse")); // has sub-keys
    EXPECT_FALSE(m_registry.RemoveRegKey("", kUser, "Software\\VornicOffice\\Browse", "Missing"));
    EXPECT_FALSE(m_registry.RemoveRegKey("", kUser, "Software\\VornicOffice\\Browse", ""));
    EXPECT_TRUE(m_registry.RemoveRegKey("", kUser, "Software\\VornicOffice\\Browse", "slot1"));
    EXPECT_FALSE(m_registry.IsValidRegKey("", kUser, "Software\\VornicOffice\\Browse\\Slot1", ""));
    // The removed key's values go with it.
    EXPECT_EQ(Read("Software\\VornicOffice\\Browse\\Slot1", "Sql"), "<empty>");
}

TEST_F(RegistryData, MachineValuesLiveInTheirOwnFolder)
{
    ASSERT_EQ(m_registry.SetKeyValue("", kMachine, kKey, "DDETimeOut", 30), 0);
    EXPECT_EQ(Read(kKey, "DDETimeOut", kMachine), "30");
    EXPECT_EQ(Read(kKey, "DDETimeOut", kUser), "<empty>");
    // Each root's file is named after the root with ".ini", inside that root's folder.
    EXPECT_EQ(m_registry.RootFilePath(kMachine), m_dir.filePath("machine/HKEY_LOCAL_MACHINE.ini"));

    // A machine folder that cannot be written: the write fails as access denied, reads still work.
    QFile blocker(m_dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "blocker" is a regular file, so the machine folder below it can never be created.
    clsRegistryData readOnly(m_dir.filePath("user"), m_dir.filePath("blocker/registry"));
    EXPECT_EQ(readOnly.SetKeyValue("", kMachine, kKey, "DDETimeOut", 5), clsRegistryData::kAccessDenied);
    // The failed write stored nothing, so there is no value to read.
    EXPECT_FALSE(readOnly.GetKeyValue("", kMachine, kKey, "DDETimeOut").isValid());
}

// The settings file is rewritten whole at each change: a link put at its name is replaced, never
// written through, and a settings file made private stays private.
TEST_F(RegistryData, ALinkAtTheSettingsFileIsReplacedAndTheFileKeepsItsMode)
{
    // kSuccess is 0, the number the other tests compare results with.
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "First", 1), clsRegistryData::kSuccess);
    const QString path = m_registry.RootFilePath(kUser);
    // The mode set by hand must carry over when the file is rewritten.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Second", 2), clsRegistryData::kSuccess);
    struct stat info = {};
    // lstat looks at the path itself, so a link there would not be followed.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    const QString victim = m_dir.filePath("victim");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the victim's own file\n");
    }
    // The settings file is swapped for a symbolic link to another file before the next write.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(victim, path));
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Third", 3), clsRegistryData::kSuccess);
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    // The write leaves the linked-to file's text unchanged and puts a regular file in place of the
    // link.
    EXPECT_EQ(victimFile.readAll(), "the victim's own file\n");
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(Read(kKey, "Third"), "3");
}

TEST(RegistryDataFolders, DefaultFoldersFollowTheEnvironment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The old values are kept so they can be put back for later tests in this process. A null
    // result means the variable was unset.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedMachine = qgetenv("VORNIC_REGISTRY_MACHINE_DIR");
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("VORNIC_REGISTRY_MACHINE_DIR", dir.filePath("etc").toUtf8());
    // With no folders given, the user root goes under XDG_CONFIG_HOME/vornic/registry, and the
    // machine root sits directly in VORNIC_REGISTRY_MACHINE_DIR.
    clsRegistryData registry;
    EXPECT_EQ(registry.RootFilePath(kUser), dir.filePath("config/vornic/registry/HKEY_CURRENT_USER.ini"));
    EXPECT_EQ(registry.RootFilePath(kMachine), dir.filePath("etc/HKEY_LOCAL_MACHINE.ini"));
    // The first write creates the missing folders along the user path.
    EXPECT_EQ(registry.SetKeyValue("", kUser, kKey, "X", "y"), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("config/vornic/registry/HKEY_CURRENT_USER.ini")));
    qputenv("XDG_CONFIG_HOME", savedConfig);
    if (savedMachine.isNull())
        qunsetenv("VORNIC_REGISTRY_MACHINE_DIR");
    else
        qputenv("VORNIC_REGISTRY_MACHINE_DIR", savedMachine);
}

TEST_F(RegistryData, ReadsFilesWrittenByHandAndKeepsForeignLines)
{
    QDir().mkpath(m_dir.filePath("user"));
    QFile file(m_registry.RootFilePath(kUser));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand with CRLF line ends: a comment, an uppercase hex dword, a "hex:" value,
    // escaped quotes and a garbage line.
    file.write("; hand-written\r\n[Software\\Tabulor]\r\n\"Size\"=dword:0000000A\r\n"
               "\"Blob\"=hex:01,02\r\n\"Name\"=\"A \\\"quoted\\\" name\"\r\n"
               "garbage line\r\n");
    file.close();
    // The uppercase dword 0000000A reads back as 10.
    EXPECT_EQ(Read(kKey, "Size"), "10");
    // A value type that is not decoded reads back as its raw text after "=".
    EXPECT_EQ(Read(kKey, "Blob"), "hex:01,02");
    EXPECT_EQ(Read(kKey, "Name"), "A \"quoted\" name");
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Size", 11), 0);
    // Rewriting to change Size keeps the lines it did not touch.
    EXPECT_TRUE(FileText().contains("\"Blob\"=hex:01,02"));
    EXPECT_EQ(Read(kKey, "Size"), "11");
}

// Lines that read as no value (a broken quote or number, a line without "=", a value above any
// section) are not values, but writing the file keeps each of them unchanged in its place.
TEST_F(RegistryData, UnreadableLinesAreKeptWhenTheFileIsWritten)
{
    // Each line stands for one unreadable kind. All are written with two leading spaces, below the
    // Software\Tabulor section.
    const QList<QByteArray> unreadable{"\"Broken=\"text",        "\"Count\"=dword:zz",
                                       "just some words",          "\"Open\"=\"no end",
                                       "[Software\\Half-open",   "=\"no name\""};
    QDir().mkpath(m_dir.filePath("user"));
    QFile file(m_registry.RootFilePath(kUser));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"Orphan\"=\"above every key\"\r\n[Software\\Tabulor]\r\n\"Size\"=dword:0000000A\r\n");
    for (const QByteArray& line : unreadable)
        file.write("  " + line + "\r\n");
    file.write("\"Name\"=\"kept\"\r\n");
    file.close();

    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Size", 11), 0);
    // A second section is added so that the rewrite has to insert new lines as well as change one.
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, "Software\\Other", "New", "x"), 0);
    const QByteArray written = FileText();
    // Rewritten lines end in a bare LF: the CRLF line comes back as "\n", and the value outside
    // any section stays at the top.
    EXPECT_TRUE(written.contains("\"Orphan\"=\"above every key\"\n")) << written.constData();
    // In order, below their section, each as it stood.
    qsizetype from = written.indexOf("[Software\\Tabulor]");
    ASSERT_GE(from, 0) << written.constData();
    for (const QByteArray& line : unreadable) {
        const qsizetype at = written.indexOf("  " + line + "\n", from);
        EXPECT_GT(at, from) << line.constData() << "\n" << written.constData();
        if (at > from)
            from = at;
    }
    // The last kept line still comes before the Name value that followed it.
    EXPECT_LT(from, written.indexOf("\"Name\"=\"kept\"")) << written.constData();
    EXPECT_EQ(Read(kKey, "Size"), "11");
    EXPECT_EQ(Read(kKey, "Name"), "kept");
    // "dword:zz" has no hex digits, so Count is not a value.
    EXPECT_EQ(Read(kKey, "Count"), "<empty>");
    EXPECT_EQ(Read("Software\\Other", "New"), "x");

    // Written again, they stay once each.
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Size", 12), 0);
    // A second rewrite must not duplicate lines that were only carried over.
    EXPECT_EQ(FileText().count("just some words"), 1);
    EXPECT_EQ(FileText().count("above every key"), 1);
}

// Two programs writing the same file at the same time: every write of both survives, because each
// write re-reads the file under the lock before replacing it; a third reading at the same time
// always finds the values that exist.
TEST_F(RegistryData, ConcurrentWritersFromTwoProcessesLoseNoUpdate)
{
    // This test binary runs itself three times as children; /proc/self/exe gives its path.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    ASSERT_FALSE(self.isEmpty());
    constexpr int kWrites = 60;
    // A third program keeps reading a value that exists all along: it must never read it as
    // missing while the file is replaced under it (it would go on with a default and save it).
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Fixed", "kept"), 0);
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* id : {"A", "B", "R"}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VORNIC_REGISTRY_WRITER_ID", id);
        env.insert("VORNIC_REGISTRY_WRITER_USER", m_dir.filePath("user"));
        env.insert("VORNIC_REGISTRY_WRITER_COUNT", QString::number(kWrites));
        process->setProcessEnvironment(env);
        // Merged channels make the child's error output part of the failure message.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(self, {QStringLiteral("--gtest_filter=RegistryWriterProcess.WritesItsValues")});
        writers.push_back(std::move(process));
    }
    for (auto& process : writers) {
        // Each child gets two minutes, and its output is shown on timeout or a non-zero exit.
        ASSERT_TRUE(process->waitForFinished(120000)) << process->readAll().toStdString();
        ASSERT_EQ(process->exitCode(), 0) << process->readAll().toStdString();
    }
    // All 120 values written by A and B must be in the final file; a lost update shows up as a
    // missing one.
    for (const char* id : {"A", "B"})
        for (int i = 1; i <= kWrites; ++i)
            EXPECT_EQ(Read(kKey, QStringLiteral("%1%2").arg(id).arg(i)), QString::number(i)) << id << i;
    // No lock file is left behind after the last write.
    EXPECT_FALSE(QFile::exists(m_registry.RootFilePath(kUser) + ".lock"));
}

// The writer side of the test above, run in a child process; skipped when run on its own.
TEST(RegistryWriterProcess, WritesItsValues)
{
    // Only the parent test sets this variable, so a normal run skips here.
    const QString id = qEnvironmentVariable("VORNIC_REGISTRY_WRITER_ID");
    if (id.isEmpty())
        GTEST_SKIP() << "runs only as the child of ConcurrentWritersFromTwoProcessesLoseNoUpdate";
    // An empty machine folder: only the user root is used in the child.
    clsRegistryData registry(qEnvironmentVariable("VORNIC_REGISTRY_WRITER_USER"), QString());
    const int count = qEnvironmentVariableIntValue("VORNIC_REGISTRY_WRITER_COUNT");
    if (id == QLatin1String("R")) {
        // Reads while the writers replace the file, until their last values are there.
        const QString lastA = QStringLiteral("A%1").arg(count), lastB = QStringLiteral("B%1").arg(count);
        // The bound makes a reader whose writers never finish end with FAIL instead of spinning
        // forever.
        for (int round = 0; round < 200000; ++round) {
            ASSERT_EQ(registry.GetKeyValue("", kUser, kKey, "Fixed").toString(), QStringLiteral("kept")) << round;
            // Stops once both writers' last values are seen; they write in order, so by then all
            // earlier ones are there too.
            if (registry.GetKeyValue("", kUser, kKey, lastA).isValid() && registry.GetKeyValue("", kUser, kKey, lastB).isValid())
                return;
        }
        FAIL() << "the writers did not finish";
    }
    for (int i = 1; i <= count; ++i)
        ASSERT_EQ(registry.SetKeyValue("", kUser, kKey, QStringLiteral("%1%2").arg(id).arg(i), i), 0);
}

namespace {

// Runs `read` on its own thread; false when it has not returned within ten seconds (a read that
// blocks forever must fail the test, not hang it).
bool ReturnsInTime(std::function<void()> read)
{
    // The promise is held through a shared_ptr, so the detached thread can still set it after a
    // timeout has returned.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Detached, not joined: a read that hangs leaves its thread behind instead of blocking the
    // test.
    std::thread([read, done] {
        read();
        done->set_value();
    }).detach();
    // Ten seconds, as the comment above says.
    return finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

} // namespace

// Something other than a settings file where the file should be: reads give nothing at once
// (no hang on a FIFO, no endless read of a device, no huge allocation) and writes leave it alone.
TEST_F(RegistryData, FilesThatAreNotRegularNeitherHangNorAbort)
{
    const QString path = m_registry.RootFilePath(kUser);
    // Only the folder is made; each case then puts something other than a regular file at the
    // file's path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", path)); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }},
        {"a file far too large",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[Software\\Tabulor]\n\"Size\"=dword:0000000a\n");
             // The start holds a valid Size line, yet no value may be read: the file is refused on
             // its size.
             ASSERT_TRUE(f.resize(65LL * 1024 * 1024)); // sparse: costs no disk
         }},
    };
    for (const Case& c : cases) {
        c.make();
        // Recorded so the checks after the write can show nothing was replaced or changed at the
        // path.
        const QFileInfo before(path);
        QVariant value = QStringLiteral("not read");
        EXPECT_TRUE(ReturnsInTime([&] { value = m_registry.GetKeyValue("", kUser, kKey, "Size"); })) << c.name;
        EXPECT_FALSE(value.isValid()) << c.name;
        EXPECT_FALSE(m_registry.IsValidRegKey("", kUser, kKey, "")) << c.name;
        // Every kind must make the write return an error code.
        EXPECT_NE(m_registry.SetKeyValue("", kUser, kKey, "Size", 5), 0) << c.name;
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.name;
        EXPECT_EQ(after.isDir(), before.isDir()) << c.name;
        EXPECT_EQ(after.size(), before.size()) << c.name;
        // Cleared so the next case starts with nothing at the path.
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

// A file parsed once is used again only while it is the same file: a version renamed into place
// or rewritten in place (even of the same size) is read anew.
TEST_F(RegistryData, ChangesByOtherProgramsAreSeenAtTheNextRead)
{
    ASSERT_EQ(m_registry.SetKeyValue("", kUser, kKey, "Colour", "red"), 0);
    EXPECT_EQ(Read(kKey, "Colour"), "red");
    const QString path = m_registry.RootFilePath(kUser);
    // Edits the raw text. It either writes a new file and renames it over the old one, or rewrites
    // the same file in place.
    auto replace = [&](const QByteArray& from, const QByteArray& to, bool inPlace) {
        QByteArray text = FileText();
        text.replace(from, to);
        if (inPlace) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.write(text);
        } else {
            QFile f(path + ".new");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
            f.close();
            ASSERT_EQ(::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData()), 0);
        }
    };
    // The rename puts a different file at the path, and the next read sees it.
    replace("\"red\"", "\"tan\"", false);
    EXPECT_EQ(Read(kKey, "Colour"), "tan");
    // "tan" and "sky" have the same length, so the file keeps its size, yet the change is still
    // seen.
    replace("\"tan\"", "\"sky\"", true);
    EXPECT_EQ(Read(kKey, "Colour"), "sky");
    // A second object on the same folders writes, and the first object's next read sees its value.
    clsRegistryData other(m_dir.filePath("user"), m_dir.filePath("machine"));
    ASSERT_EQ(other.SetKeyValue("", kUser, kKey, "Colour", "ink"), 0);
    EXPECT_EQ(Read(kKey, "Colour"), "ink");
}


// Numeric texts are numbers the user's way: where "." groups thousands a date or "1.5" is text,
// kept as written, never a DWORD of its digits.
TEST_F(RegistryData, NumericTextsFollowTheUsersLocale)
{
    // The default locale is kept and restored at the end, so later tests parse numbers as before.
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    struct Case { const char* written; const char* read; const char* stored; };
    // Under de_DE, "." groups thousands and "," is the decimal point. "1.234" is 1234, stored as
    // 4d2, and "2,5" rounds half to even to 2. A date, "1.5" and "0.5" are not validly grouped
    // numbers and stay as text.
    const Case cases[] = {
        {"05.01.2024", "05.01.2024", "\"05.01.2024\""},
        {"1.5", "1.5", "\"1.5\""},
        {"0.5", "0.5", "\"0.5\""},
        {"1.234", "1234", "dword:000004d2"},
        {"2,5", "2", "dword:00000002"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("German%1").arg(i++);
        EXPECT_EQ(m_registry.SetKeyValue("", kUser, kKey, name, QString::fromUtf8(c.written)), 0);
        EXPECT_EQ(Read(kKey, name), QString::fromUtf8(c.read)) << c.written;
        EXPECT_TRUE(FileText().contains(
            QStringLiteral("\"%1\"=%2").arg(name, QString::fromUtf8(c.stored)).toUtf8()))
            << c.written;
    }
    QLocale::setDefault(previous);
}
