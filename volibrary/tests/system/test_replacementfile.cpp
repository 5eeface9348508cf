/*
 * Tests ReplacementFile, which writes to a temporary and puts it in place of the target at Commit,
 * in both an Unnamed and a Named Kind. The helpers read a file, write one with an exact mode, take
 * permission bits without following links, and list every folder entry including hidden ones, so
 * that leftover temporaries show up. The tests cover the target's prior state, a write failing on
 * the file-size limit, a writer killed mid-write, and files that only resemble temporaries. The
 * failure and kill cases run the writer in a forked child.
 */
#include <volibrary/system/replacementfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using volibrary::ReplacementFile;

namespace {

// "<missing>" marks a file that cannot be opened, so the comparison fails visibly instead of
// matching empty contents.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// chmod after writing sets the mode exactly, whatever the umask.
void WriteAll(const QString& path, const QByteArray& bytes, unsigned mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// lstat reports on a link itself rather than its target. The 07777 mask keeps the permission,
// setuid, setgid and sticky bits and drops the file type, and 0 means the path is absent.
unsigned ModeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// Hidden and system entries are listed too, so dot-named temporaries and special files count as
// entries.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// True only if open, a complete write and Commit all succeed. The && stops at the first failure,
// and the file is destroyed on return either way.
bool Replace(const QString& path, const QByteArray& bytes, ReplacementFile::Kind kind)
{
    ReplacementFile file(path, kind);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.Commit();
}

TEST(ReplacementFile, ALinkIsReplacedAReplacedFileKeepsItsModeANewFileGetsTheUmasks)
{
    // The target's state before the write. An existing regular file keeps its mode. No file, a
    // link or a dangling link all lead to the fresh mode, because a link is replaced by a new
    // regular file and not written through.
    enum class Before { Nothing, File0600, File0640, LinkToVictim, DanglingLink };
    const unsigned fresh = ReplacementFile::NewFileMode();
    for (const ReplacementFile::Kind kind : {ReplacementFile::Kind::Unnamed, ReplacementFile::Kind::Named}) {
        for (const Before before : {Before::Nothing, Before::File0600, Before::File0640, Before::LinkToVictim,
                                    Before::DanglingLink}) {
            // The tens digit is the Before value and the units digit is the Kind's underlying
            // value.
            SCOPED_TRACE(int(before) * 10 + int(kind));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString target = dir.filePath("out.csv");
            const QString victim = dir.filePath("victim");
            WriteAll(victim, "victim\n", 0644);
            unsigned expected = fresh;
            switch (before) {
            case Before::Nothing:
                break;
            case Before::File0600:
                WriteAll(target, "old\n", 0600);
                expected = 0600;
                break;
            case Before::File0640:
                WriteAll(target, "old\n", 0640);
                expected = 0640;
                break;
            case Before::LinkToVictim:
                ASSERT_TRUE(QFile::link(victim, target));
                break;
            case Before::DanglingLink:
                ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), target));
                break;
            }
            ASSERT_TRUE(Replace(target, "new\n", kind));
            EXPECT_EQ(ReadAll(victim), "victim\n");
            // The dangling link's target must not be created by writing through the link.
            EXPECT_FALSE(QFileInfo(dir.filePath("nowhere")).exists());
            EXPECT_FALSE(QFileInfo(target).isSymLink());
            EXPECT_EQ(ReadAll(target), "new\n");
            EXPECT_EQ(ModeOf(target), expected);
            // Only the target and the victim may remain, with no temporary left behind.
            EXPECT_EQ(Entries(dir.path()), (QStringList{"out.csv", "victim"}));
        }
    }
}

TEST(ReplacementFile, AFailedWriteKeepsTheOldFileAndLeavesNothing)
{
    for (const ReplacementFile::Kind kind : {ReplacementFile::Kind::Unnamed, ReplacementFile::Kind::Named}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath("old.xlsx");
        WriteAll(target, "old\n", 0600);
        // In a child: the file-size limit (a full disk's stand-in) must not reach the test itself.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // The soft limit is 64 KiB and the hard limit is unlimited, and the 256 KiB block
            // exceeds the soft limit. Ignoring SIGXFSZ makes the write fail with an error instead
            // of killing the child.
            const rlimit limit = {64 * 1024, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ReplacementFile file(target, kind);
            if (!file.open(QIODevice::WriteOnly))
                ::_exit(2);
            const QByteArray block(256 * 1024, 'x');
            const bool wrote = file.write(block) == block.size();
            const bool committed = file.Commit();
            // The child exits with 0 only if the write failed, Commit refused, and the error text
            // names the size failure. It exits with 1 for any other outcome and 2 if open failed.
            const bool said = file.errorString().contains("File too large");
            ::_exit(!wrote && !committed && said ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The parent checks that the old contents and mode survived and that no temporary is left.
        EXPECT_EQ(ReadAll(target), "old\n");
        EXPECT_EQ(ModeOf(target), 0600u);
        EXPECT_EQ(Entries(dir.path()), QStringList{"old.xlsx"});
    }
}

TEST(ReplacementFile, AKilledWriterLeavesNothingAfterTheNextWrite)
{
    for (const ReplacementFile::Kind kind : {ReplacementFile::Kind::Unnamed, ReplacementFile::Kind::Named}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath("out.sqlite");
        // SIGKILL ends the child with no destructor or cleanup running. _exit(1) is reached only
        // if raise returns.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReplacementFile file(target, kind);
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(100000, 'x'));
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // An unnamed file left nothing at all; a named one is the dead process's and goes at the
        // next write to the folder.
        EXPECT_EQ(Entries(dir.path()).isEmpty(), kind == ReplacementFile::Kind::Unnamed);
        // An Unnamed replace of another file in the same folder must also remove the dead writer's
        // leftover, leaving only next.csv.
        ASSERT_TRUE(Replace(dir.filePath("next.csv"), "next\n", ReplacementFile::Kind::Unnamed));
        EXPECT_EQ(Entries(dir.path()), QStringList{"next.csv"});
    }
}

// A file may be removed only when it has the hidden temporary name with a numeric process id and
// that process is gone. Each of the three kept names fails one of those conditions, so all three
// must survive a Replace in the folder.
TEST(ReplacementFile, OthersFilesOfALikeNameAndLiveWritersAreLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Our own process's name pattern (alive), a name that only looks alike, and a plain file.
    const QStringList kept = {QStringLiteral(".a.csv.tabulor-%1-AbCdEf").arg(::getpid()), ".a.csv.tabulor-x-AbCdEf",
                              "a.csv.tabulor-1-AbCdEf"};
    for (const QString& name : kept)
        WriteAll(dir.filePath(name), "x", 0600);
    ASSERT_TRUE(Replace(dir.filePath("b.csv"), "b\n", ReplacementFile::Kind::Unnamed));
    QStringList expected = kept + QStringList{"b.csv"};
    // Both lists are sorted, so the check does not depend on the order entryList returns.
    expected.sort();
    QStringList found = Entries(dir.path());
    found.sort();
    EXPECT_EQ(found, expected);
}

} // namespace
