#pragma once

#include <volibrary/volibrary_export.h>

#include <QByteArray>
#include <QString>

class QFile;

namespace volibrary {

// Opening and reading files that come from outside the program (reports, settings, saved
// results). Only a regular file is taken: opening a FIFO waits for a writer forever and a device
// such as /dev/zero never ends, so both are refused before a byte is read. Whole-file reads are
// capped, so an absurdly large file is refused with a clear message instead of taking the
// machine's memory. "Not found" is told apart from every other failure: a caller may treat a
// missing file as empty, never one it merely failed to read.
//
//   const RegularFile::Result r = RegularFile::Read(path, RegularFile::kReportLimit);
//   if (r.status != RegularFile::Status::Ok) { show r.error; }
class VOLIBRARY_EXPORT RegularFile
{
public:
    enum class Status { Ok, NotFound, NotRegular, TooLarge, Failed };

    struct Result
    {
        Status status = Status::Failed;
        QByteArray contents;
        QString error; // a sentence naming the file, empty when Ok
    };

    // Report files (.tqf, .sql, .xml definitions) are a few kilobytes; this is far above any
    // real one and still small enough to load.
    static constexpr qint64 kReportLimit = 64LL * 1024 * 1024;
    // The settings files of the registry.
    static constexpr qint64 kRegistryLimit = 64LL * 1024 * 1024;

    // Opens `path` read-only into `file` (not yet open); on failure `error` gets the reason.
    static Status Open(QFile& file, const QString& path, QString* error = nullptr);
    // Reads the whole file, refusing one larger than `maxBytes`.
    static Result Read(const QString& path, qint64 maxBytes);
    // The same for a file opened with Open (`path` names it in the error text).
    static Result ReadAll(QFile& file, const QString& path, qint64 maxBytes);
};

} // namespace volibrary
