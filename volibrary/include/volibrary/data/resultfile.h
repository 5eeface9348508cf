#pragma once

#include <volibrary/data/rowsink.h>
#include <volibrary/volibrary_export.h>

#include <QByteArray>
#include <QString>

#include <memory>

namespace volibrary::data {

// The saved-result file: our own binary layout, versioned and checksummed, so that a result can
// be written while it is fetched and read back later without a database.
//
//   magic "TBRS" | u16 version | u16 reserved | u32 tag size | tag | schema | blocks | end marker
//   | row count | CRC-32
// Every integer is little-endian. The tag (version 2; version 1 files have none) says what the
// file holds, for example a hash of the query and source that produced it, so that a reader can
// tell a file of another query from its own. Reading checks the whole file (sizes, markers and
// the checksum) before a single row reaches the caller, so a damaged file is never half-read.
class VOLIBRARY_EXPORT ResultFileWriter : public RowSink
{
public:
    // Starts writing to a temporary file beside `path`; Commit renames it into place. `tag` is
    // stored in the header (at most 4096 bytes).
    explicit ResultFileWriter(const QString& path, const QByteArray& tag = QByteArray());
    ~ResultFileWriter() override;

    void Begin(const std::vector<Field>& fields) override;
    bool Rows(const RowBlock& block) override;
    void End() override;
    // Finishes the file and puts it in place. Throws DataError.
    void Commit();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class VOLIBRARY_EXPORT ResultFile
{
public:
    // Reads `path` into `sink` (Begin, Rows..., End). Throws DataError (FileDamaged for a file
    // that is not a complete result file of a known version).
    static void Read(const QString& path, RowSink& sink, const std::atomic_bool* cancel = nullptr);
    // True when the file starts with the result file's magic.
    static bool LooksLikeResultFile(const QString& path);
    // The tag in the file's header; empty when it has none or is not a result file. Only the
    // header is read: Read still checks the whole file.
    static QByteArray Tag(const QString& path);
};

} // namespace volibrary::data
