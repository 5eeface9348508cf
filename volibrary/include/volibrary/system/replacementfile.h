#pragma once

#include <volibrary/volibrary_export.h>

#include <QIODevice>
#include <QString>

namespace volibrary {

// The one way the product writes a file the user or another program may already have in place
// (exports, charts, PDFs, report files, settings, caches, filed mail). The new contents go to a
// file nobody else can see, made in the target's own folder, and replace the target in one rename
// on Commit. The rules it keeps for every writer:
// - A symbolic link at the target is never followed: the new file replaces the link itself, as
//   `mv` does. In a shared folder another user could otherwise plant a link that makes us
//   overwrite a file of theirs choosing.
// - A regular file replaced keeps its permission bits; a new file (or one replacing a link) gets
//   0666 less the umask. While being written the file is readable by its owner only.
// - Every write, the final flush to disk and the rename are checked; a failure leaves the old
//   target untouched and the new file gone, and errorString() says why (the cause only; the
//   caller names the file).
// - Nothing is left behind by a killed process: the new file is unnamed (O_TMPFILE) until
//   Commit. Where the file system cannot make unnamed files, a hidden name carrying our process
//   id is used, and such leftovers of dead processes are removed at the next write to that folder.
//
//   ReplacementFile file(path);
//   if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.Commit())
//       show(file.ErrorString());
//
// It is a QIODevice, so Qt writers (images, SVG, PDF) can write to it directly. A library that
// insists on a file name (a zip or database writer) is given WorkPath() instead; Commit then
// checks only what can be checked from outside, so such callers must check the library's own
// result too.
class VOLIBRARY_EXPORT ReplacementFile : public QIODevice
{
public:
    enum class Kind {
        Unnamed, // O_TMPFILE where possible (the default)
        Named    // always a hidden named file: for libraries that resolve links in the name
    };

    explicit ReplacementFile(const QString& target, Kind kind = Kind::Unnamed, QObject* parent = nullptr);
    ~ReplacementFile() override; // discards the new file unless committed

    // Only WriteOnly is supported.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }

    // A name by which another library can open the new file while it is being written.
    QString WorkPath() const;
    // Flushes the new file to disk, gives it its mode and renames it over the target. False (the
    // target untouched, the new file gone) on any failure, including an earlier failed write.
    bool Commit();
    // Drops the new file; the target stays as it was.
    void Discard();
    // Marks the file failed (for a caller whose library reported an error) so Commit refuses it.
    void SetFailed(const QString& why);
    bool Failed() const { return m_failed; }
    QString Target() const { return m_target; }

    // The permission bits a new file gets: 0666 less the process's umask.
    static unsigned NewFileMode();
    // Removes hidden leftovers of our own naming in `folder` whose process has ended.
    static void RemoveStaleTemporaries(const QString& folder);
    // Makes a write beyond the file-size limit (`ulimit -f`) fail with EFBIG, which is then
    // reported like a full disk with the old file kept, instead of the system ending the whole
    // process with SIGXFSZ. The programs call it once at start-up.
    static void FailOversizedWrites();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Fail(const QString& what, int code);
    bool MakeNamed();

    QString m_target;
    QString m_folder;
    QString m_namedPath; // the hidden name, when the file has one
    Kind m_kind;
    int m_fd = -1;
    int m_dirFd = -1;
    bool m_failed = false;
};

} // namespace volibrary
