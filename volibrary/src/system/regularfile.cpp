/*
 * Opens a path for reading only when it names a regular file, then reads it whole within a byte
 * limit. Open goes through POSIX open and fstat before handing the descriptor to the QFile, so a
 * FIFO, device or folder is refused without blocking. Read chains Open and ReadAll. Failures come
 * back as a Status with a message; Open writes the message only when given somewhere to put it.
 */
#include <volibrary/system/regularfile.h>

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace volibrary {

namespace {

// Whole megabytes show no decimals and anything else shows one, always with "." from the C locale:
// 10485760 gives "10" and 1572864 gives "1.5".
QString MegaBytes(qint64 bytes)
{
    return QLocale::c().toString(double(bytes) / (1024.0 * 1024.0), 'f', bytes % (1024 * 1024) == 0 ? 0 : 1);
}

} // namespace

RegularFile::Status RegularFile::Open(QFile& file, const QString& path, QString* error)
{
    auto fail = [&](Status status, const QString& why) {
        if (error)
            *error = why;
        return status;
    };
    const QByteArray native = QFile::encodeName(path);
    // A name whose encoded form holds a NUL byte cannot be passed to open(), so it is reported as
    // missing, the same as an empty path.
    if (path.isEmpty() || native.contains('\0'))
        return fail(Status::NotFound, QStringLiteral("The file \"%1\" does not exist.").arg(path));
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused just below.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return fail(Status::NotFound, QStringLiteral("The file \"%1\" does not exist.").arg(path));
        return fail(Status::Failed, QStringLiteral("The file \"%1\" could not be opened: %2")
                                        .arg(path, QString::fromLocal8Bit(std::strerror(code))));
    }
    struct stat info = {};
    // A failing fstat is also reported as NotRegular, and the descriptor is closed on both paths.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(Status::NotRegular, QStringLiteral("\"%1\" is not a regular file.").arg(path));
    }
    // Blocking mode is restored so later reads wait as usual. If F_GETFL fails, the descriptor
    // stays non-blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success the QFile owns the descriptor and closes it. On failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(Status::Failed, QStringLiteral("The file \"%1\" could not be opened: %2").arg(path, file.errorString()));
    }
    return Status::Ok;
}

RegularFile::Result RegularFile::Read(const QString& path, qint64 maxBytes)
{
    Result result;
    QFile file;
    result.status = Open(file, path, &result.error);
    if (result.status != Status::Ok)
        return result;
    return ReadAll(file, path, maxBytes);
}

RegularFile::Result RegularFile::ReadAll(QFile& file, const QString& path, qint64 maxBytes)
{
    Result result;
    // Contents are cleared so a caller never gets back a partial read.
    auto tooLarge = [&] {
        result.status = Status::TooLarge;
        result.contents.clear();
        result.error = QStringLiteral("The file \"%1\" is too large (more than %2 MB).").arg(path, MegaBytes(maxBytes));
        return result;
    };
    // The stated size rejects large files before any read. The loop check catches a file that
    // grows meanwhile.
    if (file.size() > maxBytes)
        return tooLarge();
    // The size may change while reading: never take more than the limit and one byte.
    result.contents.reserve(qsizetype(file.size()));
    char buffer[65536];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            result.status = Status::Failed;
            result.contents.clear();
            result.error = QStringLiteral("The file \"%1\" could not be read: %2").arg(path, file.errorString());
            return result;
        }
        if (got == 0)
            break;
        // With maxBytes 100, 90 bytes already read and 20 more arriving, 110 exceeds the limit and
        // the read stops as TooLarge.
        if (result.contents.size() + got > maxBytes)
            return tooLarge();
        result.contents.append(buffer, qsizetype(got));
    }
    result.status = Status::Ok;
    return result;
}

} // namespace volibrary
