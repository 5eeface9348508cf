#include <volibrary/system/replacementfile.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace volibrary {

namespace {

// Hidden names are "." + the target's name + ".tabulor-" + process id + "-" + six letters, so a
// leftover can be told from anything else in the folder and its maker looked up.
constexpr int kNameChars = 64;

QString HiddenPrefix(const QString& targetName)
{
    return u'.' + targetName.left(kNameChars) + QStringLiteral(".tabulor-%1-").arg(::getpid());
}

const QRegularExpression& HiddenPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.tabulor-([0-9]+)-[A-Za-z0-9]{6}$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

QString RandomLetters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return text;
}

QString SystemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

ReplacementFile::ReplacementFile(const QString& target, Kind kind, QObject* parent)
    : QIODevice(parent), m_target(target), m_kind(kind)
{
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

unsigned ReplacementFile::NewFileMode()
{
    // Read without changing it: setting the umask to learn it would race with other threads
    // creating files at that moment.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666u & ~mask;
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~unsigned(mask);
}

void ReplacementFile::FailOversizedWrites()
{
    ::signal(SIGXFSZ, SIG_IGN);
}

void ReplacementFile::RemoveStaleTemporaries(const QString& folder)
{
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const QRegularExpressionMatch match = HiddenPattern().match(QFile::decodeName(entry->d_name));
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qlonglong pid = match.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid() || pid > std::numeric_limits<pid_t>::max())
            continue;
        // Only our own regular files, and only when the process that made them is gone.
        struct stat info = {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

bool ReplacementFile::Fail(const QString& what, int code)
{
    m_failed = true;
    // The cause alone, as QFile gives it: callers name the file in their own words.
    setErrorString(code ? what + QStringLiteral(": ") + SystemError(code) : what);
    return false;
}

void ReplacementFile::SetFailed(const QString& why)
{
    Fail(why, 0);
}

bool ReplacementFile::MakeNamed()
{
    const QByteArray templ =
        QFile::encodeName(m_folder + u'/' + HiddenPrefix(QFileInfo(m_target).fileName()) + QStringLiteral("XXXXXX"));
    std::string name(templ.constData(), std::size_t(templ.size()));
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        return Fail(QStringLiteral("cannot create a file in its folder"), errno);
    m_namedPath = QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
    return true;
}

bool ReplacementFile::open(OpenMode mode)
{
    if (m_fd >= 0 || (mode & ReadOnly) || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("A replacement file is opened once, for writing only."));
        return false;
    }
    m_failed = false;
    const QFileInfo info(m_target);
    if (m_target.isEmpty() || info.fileName().isEmpty())
        return Fail(QStringLiteral("no file name"), 0);
    m_folder = info.absolutePath();
    // O_PATH: the folder needs no read permission to be written in.
    m_dirFd = ::open(QFile::encodeName(m_folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0)
        return Fail(QStringLiteral("cannot open its folder"), errno);
    RemoveStaleTemporaries(m_folder);
    if (m_kind == Kind::Unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        m_fd = ::openat(m_dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        // File systems without unnamed files refuse with one of these; anything else is real.
        if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            const int code = errno;
            Discard();
            return Fail(QStringLiteral("cannot create a file in its folder"), code);
        }
    }
    if (m_fd < 0 && !MakeNamed()) {
        const QString why = errorString();
        Discard();
        m_failed = true;
        setErrorString(why);
        return false;
    }
    return QIODevice::open(mode | Unbuffered);
}

void ReplacementFile::close()
{
    // The new file is kept until Commit or Discard; this only ends writing through the device.
    QIODevice::close();
}

QString ReplacementFile::WorkPath() const
{
    if (m_fd < 0)
        return {};
    if (!m_namedPath.isEmpty())
        return m_namedPath;
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

qint64 ReplacementFile::readData(char*, qint64)
{
    return -1;
}

qint64 ReplacementFile::writeData(const char* data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, std::size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(QStringLiteral("writing failed"), errno);
            return -1;
        }
        if (n == 0) {
            Fail(QStringLiteral("writing failed"), EIO);
            return -1;
        }
        done += n;
    }
    return done;
}

bool ReplacementFile::Commit()
{
    if (isOpen())
        QIODevice::close();
    if (m_fd < 0) {
        if (!m_failed)
            Fail(QStringLiteral("the file was not opened"), 0);
        return false;
    }
    auto fail = [this](const QString& what, int code) {
        Fail(what, code);
        const QString why = errorString();
        Discard();
        setErrorString(why);
        return false;
    };
    if (m_failed) {
        const QString why = errorString();
        Discard();
        m_failed = true;
        setErrorString(why);
        return false;
    }
    if (::fsync(m_fd) != 0)
        return fail(QStringLiteral("writing to disk failed"), errno);

    // A regular file replaced keeps its mode (set-id bits aside); anything else, a link
    // included, is replaced by a file with a new file's mode.
    const QByteArray targetName = QFile::encodeName(QFileInfo(m_target).fileName());
    struct stat old = {};
    const bool replacesFile =
        ::fstatat(m_dirFd, targetName.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacesFile ? (old.st_mode & 0777 & ~mode_t(S_ISUID | S_ISGID)) | (old.st_mode & S_ISVTX)
                                     : mode_t(NewFileMode());
    if (::fchmod(m_fd, mode) != 0)
        return fail(QStringLiteral("cannot set its permissions"), errno);

    if (m_namedPath.isEmpty()) {
        // Give the unnamed file a hidden name first: link() cannot replace an existing name.
        const QString prefix = HiddenPrefix(QFileInfo(m_target).fileName());
        const QByteArray procPath = QStringLiteral("/proc/self/fd/%1").arg(m_fd).toLatin1();
        for (int attempt = 0; attempt < 100 && m_namedPath.isEmpty(); ++attempt) {
            const QString name = prefix + RandomLetters();
            const QByteArray native = QFile::encodeName(name);
            if (::linkat(AT_FDCWD, procPath.constData(), m_dirFd, native.constData(), AT_SYMLINK_FOLLOW) == 0)
                m_namedPath = m_folder + u'/' + name;
            else if (errno != EEXIST)
                return fail(QStringLiteral("cannot name the new file"), errno);
        }
        if (m_namedPath.isEmpty())
            return fail(QStringLiteral("cannot name the new file"), EEXIST);
    }
    const QByteArray hidden = QFile::encodeName(QFileInfo(m_namedPath).fileName());
    // rename() replaces a link at the target by the new file; it never writes through it.
    if (::renameat(m_dirFd, hidden.constData(), m_dirFd, targetName.constData()) != 0)
        return fail(QStringLiteral("cannot replace the file"), errno);
    m_namedPath.clear();
    const int closeCode = ::close(m_fd) == 0 ? 0 : errno;
    m_fd = -1;
    // The folder's entry is made durable as well; an O_PATH descriptor cannot be synced, so a
    // real one is opened for that and a failure is not the file's.
    const int dir = ::openat(m_dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    ::close(m_dirFd);
    m_dirFd = -1;
    if (closeCode != 0)
        return Fail(QStringLiteral("closing failed"), closeCode);
    return true;
}

void ReplacementFile::Discard()
{
    if (isOpen())
        QIODevice::close();
    if (!m_namedPath.isEmpty()) {
        if (m_dirFd >= 0)
            ::unlinkat(m_dirFd, QFile::encodeName(QFileInfo(m_namedPath).fileName()).constData(), 0);
        else
            ::unlink(QFile::encodeName(m_namedPath).constData());
        m_namedPath.clear();
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_dirFd = -1;
}

} // namespace volibrary
