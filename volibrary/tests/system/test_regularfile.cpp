// Files from outside the program: only regular files, whole reads capped, and "not found" told
// apart from every other failure.
#include <volibrary/system/regularfile.h>

#include "support/qtprinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using volibrary::RegularFile;

namespace {

// Each path is read with a 1024-byte limit. The 22-byte and empty files succeed, while the
// 2048-byte file is TooLarge. The FIFO, the link to /dev/zero and the folder are NotRegular. The
// missing path, the dangling link and the empty path are NotFound, and none of these failures
// returns contents.
TEST(RegularFile, OnlyRegularFilesWithinTheLimitAreRead)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString small = write("small.tqf", "[TABULOR-QUERY-FILE]\r\n");
    const QString empty = write("empty.tqf", "");
    const QString large = write("large.tqf", QByteArray(2048, 'x'));
    const QString fifo = dir.filePath("fifo.tqf");
    // Nothing ever writes to this FIFO, so the case only finishes if Read decides without waiting
    // on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.tqf");
    // The link is judged by its target, a device with no end of data. A read bounded only by the
    // limit would not show the difference, so the status must come from the file type.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString dangling = dir.filePath("dangling.tqf");
    // The link target is never created, so a path through a dangling link must count as not found
    // rather than as another failure.
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dangling));

    struct Case
    {
        QString path;
        RegularFile::Status status;
        QByteArray contents;
        const char* errorPart;
    };
    const Case cases[] = {
        {small, RegularFile::Status::Ok, "[TABULOR-QUERY-FILE]\r\n", ""},
        {empty, RegularFile::Status::Ok, "", ""},
        {large, RegularFile::Status::TooLarge, {}, "too large"},
        {fifo, RegularFile::Status::NotRegular, {}, "not a regular file"},
        {zero, RegularFile::Status::NotRegular, {}, "not a regular file"},
        {dir.path(), RegularFile::Status::NotRegular, {}, "not a regular file"},
        {dir.filePath("missing.tqf"), RegularFile::Status::NotFound, {}, "does not exist"},
        {dangling, RegularFile::Status::NotFound, {}, "does not exist"},
        {QString(), RegularFile::Status::NotFound, {}, "does not exist"},
    };
    for (const Case& c : cases) {
        const RegularFile::Result r = RegularFile::Read(c.path, 1024);
        EXPECT_EQ(int(r.status), int(c.status)) << c.path.toStdString();
        EXPECT_EQ(r.contents, c.contents) << c.path.toStdString();
        EXPECT_TRUE(r.error.contains(QLatin1String(c.errorPart))) << r.error.toStdString();
        // The error text is empty exactly when the status is Ok.
        EXPECT_EQ(r.error.isEmpty(), c.status == RegularFile::Status::Ok) << c.path.toStdString();
    }
}

// Open fills a QFile owned by the caller and returns only a Status, leaving the file open so that
// size, map and readAll work on it.
TEST(RegularFile, AnOpenedFileReadsAndMaps)
{
    QTemporaryDir dir;
    QFile out(dir.filePath("data"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("abcdef");
    out.close();
    QFile file;
    ASSERT_EQ(int(RegularFile::Open(file, out.fileName())), int(RegularFile::Status::Ok));
    EXPECT_EQ(file.size(), 6);
    const uchar* mapped = file.map(0, 6);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mapped), 6), "abcdef");
    // QFile::map leaves the read position alone, so readAll still starts at the first byte.
    EXPECT_EQ(file.readAll(), "abcdef");
}

} // namespace
