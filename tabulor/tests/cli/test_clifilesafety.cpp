// Every file tabulor-cli writes follows one rule: a link at the target is replaced (as `mv`
// does), never written through; a replaced file keeps its mode; a failed write (a full disk)
// fails the run and leaves the old file as it was; a killed export leaves nothing behind.
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>

namespace {

using tabulor::testing::CliResult;
using tabulor::testing::ReadAll;
using tabulor::testing::ReportsDir;
using tabulor::testing::RunTabulorCli;
using tabulor::testing::TestEnvironment;

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

unsigned ModeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

unsigned Umask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return unsigned(mask);
}

// A SQLite database of `rows` rows of text and numbers, and a plain SQL report over it.
QString MakeLargeReport(const QString& folder, int rows)
{
    QFile::remove(folder + "/big.sqlite");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3,sys\n"
                                 "db=sqlite3.connect(sys.argv[1])\n"
                                 "db.execute('CREATE TABLE t (name TEXT, note TEXT, amount REAL, n INTEGER)')\n"
                                 "db.executemany('INSERT INTO t VALUES (?,?,?,?)', ((f'name {i}', 'some longer note text '*3, i*1.25, i) for i in range(int(sys.argv[2]))))\n"
                                 "db.commit()\n"),
                  folder + "/big.sqlite", QString::number(rows)});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    WriteAll(folder + "/big.sql", "SELECT name, note, amount, n FROM t ORDER BY n\r\n");
    return "Driver=SQLite3;Database=" + folder + "/big.sqlite";
}

// One file-writing command of tabulor-cli, writing to `out`.
struct Writer
{
    const char* name; // also the output file's name
    QStringList (*args)(const QString& out);
};

const Writer kWriters[] = {
    {"out.tsv", [](const QString& o) { return QStringList{"run", "sales.tqf", "--out", o}; }},
    {"out.csv", [](const QString& o) { return QStringList{"run", "sales.tqf", "--format", "csv", "--out", o}; }},
    {"out.htm", [](const QString& o) { return QStringList{"run", "sales.tqf", "--format", "html", "--out", o}; }},
    {"out.xml", [](const QString& o) { return QStringList{"run", "sales.tqf", "--format", "xml", "--out", o}; }},
    {"std.xml", [](const QString& o) { return QStringList{"run", "sales.tqf", "--format", "xml-standard", "--out", o}; }},
    {"out.json", [](const QString& o) { return QStringList{"run", "sales.tqf", "--format", "json", "--out", o}; }},
    {"out.xlsx", [](const QString& o) { return QStringList{"run", "sales.tqf", "--format", "xlsx", "--out", o}; }},
    {"out.sqlite", [](const QString& o) { return QStringList{"run", "sales.tqf", "--format", "sqlite", "--out", o}; }},
    {"out.png", [](const QString& o) { return QStringList{"chart", "sales.tqf", "--out", o}; }},
    {"out.svg", [](const QString& o) { return QStringList{"chart", "sales.tqf", "--out", o}; }},
    {"out.pdf", [](const QString& o) { return QStringList{"print", "sales.tqf", "--pdf", o}; }},
    {"out.tqf", [](const QString& o) { return QStringList{"save", "sales.tqf", o}; }},
};

TEST(CliFileSafety, ALinkAtTheTargetIsReplacedNeverFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const QString victim = dir.filePath(QStringLiteral("victim-%1").arg(w.name));
        const QString out = dir.filePath(w.name);
        WriteAll(victim, "the victim's own file\n");
        ::chmod(QFile::encodeName(victim).constData(), 0640);
        ASSERT_TRUE(QFile::link(victim, out));
        const CliResult r = RunTabulorCli(w.args(out), ReportsDir());
        // Every writer is tried, whatever became of the one before.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(ReadAll(victim), "the victim's own file\n");
        EXPECT_EQ(ModeOf(victim), 0640u);
        const QFileInfo written(out);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_TRUE(written.isFile());
        EXPECT_GT(written.size(), 0);
        // A link replaced gets a new file's mode.
        EXPECT_EQ(ModeOf(out), 0666u & ~Umask());
    }
}

TEST(CliFileSafety, AReplacedFileKeepsItsModeAndANewFileGetsTheUmasksMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const QString fresh = dir.filePath(QStringLiteral("new-%1").arg(w.name));
        CliResult r = RunTabulorCli(w.args(fresh), ReportsDir());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(ModeOf(fresh), 0666u & ~Umask());

        // The database export adds to an existing database in place; every other writer
        // replaces the file. Either way the file keeps its 0600.
        const QString kept = dir.filePath(w.name);
        ASSERT_EQ(RunTabulorCli(w.args(kept), ReportsDir()).exitCode, 0);
        ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
        if (QByteArray(w.name).endsWith(".sqlite")) {
            // An empty file is an empty database: the table goes in without a question.
            ASSERT_TRUE(QFile::remove(kept));
            WriteAll(kept, QByteArray());
            ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
        }
        r = RunTabulorCli(w.args(kept), ReportsDir());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(ModeOf(kept), 0600u);
    }
}

// tabulor-cli under a file-size limit, as on a full disk. With `ignoreInShell` the shell ignores
// SIGXFSZ for it (writes fail with EFBIG); without, the program itself must see to that, as it
// does when a user sets the limit in their own shell.
CliResult RunLimited(const QStringList& args, int kilobytes, bool ignoreInShell)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/bash"),
                QStringList{QStringLiteral("-c"),
                            QStringLiteral("%1ulimit -f %2; exec \"$0\" \"$@\"")
                                .arg(ignoreInShell ? QStringLiteral("trap '' XFSZ; ") : QString())
                                .arg(kilobytes),
                            TestEnvironment::BinaryDir() + "/bin/tabulor-cli"}
                    + args);
    CliResult result;
    if (!shell.waitForFinished(300000) || shell.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = shell.exitCode();
    result.out = QString::fromUtf8(shell.readAllStandardOutput());
    result.err = QString::fromUtf8(shell.readAllStandardError());
    return result;
}

TEST(CliFileSafety, AFullDiskFailsTheRunAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString connection = MakeLargeReport(dir.path(), 6000);
    for (const bool ignoreInShell : {true, false}) {
        for (const char* format : {"tsv", "csv", "xlsx", "json", "html", "xml"}) {
            SCOPED_TRACE(std::string(format) + (ignoreInShell ? " (SIGXFSZ ignored by the shell)" : ""));
            const QString out = dir.filePath(QStringLiteral("old.%1").arg(format));
            WriteAll(out, "the old file\n");
            const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QStringList args{"run", dir.filePath("big.sql"), "--connect", connection, "--out", out};
            if (QByteArray(format) != "tsv")
                args << "--format" << format;
            const CliResult r = RunLimited(args, 64, ignoreInShell);
            // Not killed (-1), and not a success either.
            EXPECT_NE(r.exitCode, -1) << "killed by the file-size limit";
            EXPECT_NE(r.exitCode, 0) << r.err.toStdString();
            // The failure named is the output file's, in one message that names it once.
            EXPECT_EQ(r.err.count(out), 1) << r.err.toStdString();
            EXPECT_EQ(ReadAll(out), "the old file\n");
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        }
    }
    // The same export without the limit succeeds: the failure above was the limit's.
    const QString out = dir.filePath("old.xlsx");
    EXPECT_EQ(RunTabulorCli({"run", dir.filePath("big.sql"), "--connect", connection, "--format", "xlsx", "--out", out})
                  .exitCode,
              0);
    EXPECT_NE(ReadAll(out), "the old file\n");
}

// True when the process has a file open in `folder` (its output being written, named or not).
bool WritesIn(qint64 pid, const QString& folder)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget().startsWith(folder + u'/'))
            return true;
    }
    return false;
}

QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Starts an export of `rows` rows into the empty folder `out` and kills it once its output is
// being written (a file of its own in `out`, open or visible). False when the export ended first.
bool KillWhileWriting(const QString& folder, const QString& out, const char* format, int rows)
{
    const QString connection = MakeLargeReport(folder, rows);
    QProcess cli;
    cli.start(TestEnvironment::BinaryDir() + "/bin/tabulor-cli",
              {"run", folder + "/big.sql", "--connect", connection, "--format", format, "--out",
               out + "/killed." + format});
    if (!cli.waitForStarted())
        return false;
    // Checked between short waits for the program's end; the bound is only against a hang.
    QDeadlineTimer deadline(std::chrono::minutes(5));
    bool writing = false;
    while (!writing && !deadline.hasExpired() && !cli.waitForFinished(20))
        writing = WritesIn(cli.processId(), out) || !EntriesOf(out).isEmpty();
    if (writing)
        ::kill(pid_t(cli.processId()), SIGKILL);
    cli.waitForFinished(-1);
    // The export may still have ended between the look and the kill.
    if (cli.exitStatus() == QProcess::CrashExit)
        return true;
    for (const QString& name : EntriesOf(out))
        QFile::remove(out + u'/' + name);
    return false;
}

TEST(CliFileSafety, AKilledExportLeavesNothingBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    for (const char* format : {"xlsx", "sqlite"}) {
        SCOPED_TRACE(format);
        // Each export goes to a folder of its own, apart from the database it reads.
        const QString out = folder + "/out-" + format;
        ASSERT_TRUE(QDir().mkpath(out));
        // A faster machine may finish the export before it is caught: then again with more rows.
        bool killed = false;
        for (int rows = 100000; !killed && rows <= 1600000; rows *= 4)
            killed = KillWhileWriting(folder, out, format, rows);
        ASSERT_TRUE(killed) << "every export ended before it could be killed";
        // The workbook's new file had no name: the kill left nothing at all.
        if (QByteArray(format) == "xlsx") {
            EXPECT_EQ(EntriesOf(out), QStringList{});
        }
        // A named leftover of the killed process goes at the next export to the folder.
        const QString next = out + "/next.csv";
        ASSERT_EQ(RunTabulorCli({"run", "sales.tqf", "--format", "csv", "--out", next}, ReportsDir()).exitCode, 0);
        EXPECT_EQ(EntriesOf(out), QStringList{"next.csv"});
        ASSERT_TRUE(QFile::remove(next));
    }
}

} // namespace
