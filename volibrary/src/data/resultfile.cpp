/*
 * Writes a query result to a single checksummed binary file and reads it back into a RowSink.
 * ResultFileWriter collects everything in Private's buffer and feeds each flushed chunk into a
 * running CRC-32. The layout is a header (signature, version, a zero 16-bit word, an optional tag,
 * field descriptions), one 'B' section per non-empty RowBlock with each column's end offsets, null
 * flags and text, an 'E' marker with the total row count, and finally the CRC. Calls go Begin, any
 * number of Rows, End, then Commit. ResultFile::Read checks signature, version and CRC, then walks
 * the layout twice through Reader, so the sink gets rows only after the whole structure has been
 * proven.
 */
#include <volibrary/data/dataerror.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/system/regularfile.h>

#include "crc32.h"

#include <QFile>
#include <volibrary/system/replacementfile.h>

#include <bit>
#include <cstring>

// Integers are copied to and from the file in native byte order with memcpy, so this assertion is
// what makes the stored layout little-endian.
static_assert(std::endian::native == std::endian::little, "the result file is written little-endian");

namespace volibrary::data {

namespace {

// Every result file starts with these four bytes; LooksLikeResultFile tests nothing else.
constexpr char kMagic[4] = {'T', 'B', 'R', 'S'};
constexpr std::uint16_t kVersion = 2;
// Version 1 files lack the tag length and tag after the header's first eight bytes; they are still
// read but never written.
constexpr std::uint16_t kUntaggedVersion = 1;
// Caps the tag: the writer keeps at most this many bytes of it, and both Tag and Read reject a
// larger stored length.
constexpr std::uint32_t kMaxTag = 4096;
// Section markers: each row block starts with kBlockTag, and kEndTag comes before the total row
// count.
constexpr char kBlockTag = 'B';
constexpr char kEndTag = 'E';

// Every structural failure while reading ends here, as a FileDamaged error naming the file and the
// reason.
[[noreturn]] void ThrowDamaged(const QString& path, const QString& why)
{
    throw DataError(DataError::FileDamaged,
                    QStringLiteral("The result file \"%1\" is damaged or not a result file (%2).").arg(path, why));
}

// Bounds-checked reading over the mapped file.
class Reader
{
public:
    // m_path is held by reference, so the path string must outlive the Reader; it is only used in
    // error messages.
    Reader(const uchar* data, std::size_t size, const QString& path) : m_p(data), m_end(data + size), m_path(path) {}

    // Returns a pointer to the next bytes and moves past them, or throws when fewer remain; the
    // check compares the remaining count with the request instead of forming m_p + bytes first.
    const uchar* Take(std::size_t bytes)
    {
        if (std::size_t(m_end - m_p) < bytes)
            ThrowDamaged(m_path, QStringLiteral("it ends early"));
        const uchar* at = m_p;
        m_p += bytes;
        return at;
    }
    // memcpy rather than a pointer cast, because values sit at arbitrary, usually unaligned,
    // offsets in the file.
    template <typename T> T Read()
    {
        T value;
        std::memcpy(&value, Take(sizeof value), sizeof value);
        return value;
    }
    std::size_t Left() const { return std::size_t(m_end - m_p); }

private:
    const uchar* m_p;
    const uchar* m_end;
    const QString& m_path;
};

} // namespace

// State of one writer: the shape fixed at Begin, rows written so far, the CRC of all bytes already
// flushed, and the unflushed tail in buffer.
struct ResultFileWriter::Private
{
    QString path;
    QByteArray tag;
    std::unique_ptr<ReplacementFile> file;
    std::uint32_t crc = 0;
    std::uint64_t rows = 0;
    int columns = 0;
    bool begun = false;
    bool ended = false;
    std::string buffer;

    // Appends to the buffer and flushes once it reaches 1 MiB (1 << 20 = 1048576 bytes), so a
    // large result is written in chunks rather than held whole.
    void Put(const void* data, std::size_t size)
    {
        buffer.append(static_cast<const char*>(data), size);
        if (buffer.size() >= (1u << 20))
            Flush();
    }
    template <typename T> void Put(T value) { Put(&value, sizeof value); }
    void Flush()
    {
        if (buffer.empty())
            return;
        // The CRC is chained chunk by chunk over exactly the bytes handed to the file, so at
        // Commit it covers everything before the checksum.
        crc = internal::Crc32(crc, buffer.data(), buffer.size());
        if (file->write(buffer.data(), qint64(buffer.size())) != qint64(buffer.size()))
            throw DataError(DataError::DataSourceNotFound,
                            QStringLiteral("The result file \"%1\" could not be written: %2").arg(path, file->errorString()));
        buffer.clear();
    }
};

// The tag is cut to kMaxTag bytes so it always fits what Tag and Read accept; opening the
// ReplacementFile here makes an uncreatable path fail before any rows are produced.
ResultFileWriter::ResultFileWriter(const QString& path, const QByteArray& tag) : d(std::make_unique<Private>())
{
    d->path = path;
    d->tag = tag.left(qsizetype(kMaxTag));
    d->file = std::make_unique<ReplacementFile>(path);
    if (!d->file->open(QIODevice::WriteOnly))
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("The result file \"%1\" could not be created: %2").arg(path, d->file->errorString()));
}

// Discard runs on every destruction, whether or not Commit succeeded.
ResultFileWriter::~ResultFileWriter()
{
    d->file->Discard();
}

// Writes the header: signature, kVersion, a zero 16-bit word, tag length and tag, field count,
// then per field its UTF-8 name with length, type, defined size, precision and scale. columns
// fixes the width every later block must have.
void ResultFileWriter::Begin(const std::vector<Field>& fields)
{
    if (d->begun)
        throw DataError(DataError::InvalidArgument,
                        QStringLiteral("The result file \"%1\" was begun twice.").arg(d->path));
    d->begun = true;
    d->Put(kMagic, sizeof kMagic);
    d->Put(kVersion);
    d->Put(std::uint16_t(0));
    d->Put(std::uint32_t(d->tag.size()));
    d->Put(d->tag.constData(), std::size_t(d->tag.size()));
    d->Put(std::uint32_t(fields.size()));
    for (const Field& field : fields) {
        const QByteArray name = field.Name().toUtf8();
        d->Put(std::uint32_t(name.size()));
        d->Put(name.constData(), std::size_t(name.size()));
        d->Put(std::int32_t(field.Type()));
        d->Put(std::int64_t(field.DefinedSize()));
        d->Put(std::int32_t(field.Precision()));
        d->Put(std::int32_t(field.NumericScale()));
    }
    d->columns = int(fields.size());
}

// Each block becomes one section: the 'B' marker and row count, then per column the text length,
// the rows' end offsets, one null byte per row and the text. Example: two rows with cells "ab" and
// "c" have offsets {0,2,3}, so bytes is 3 and only 2 and 3 are written.
bool ResultFileWriter::Rows(const RowBlock& block)
{
    // The file's layout follows the fields written at Begin: a block of another shape would
    // write a file that reads back as other data, or read past the block's own columns.
    if (!d->begun || block.ColumnCount() != d->columns)
        throw DataError(DataError::InvalidArgument,
                        QStringLiteral("The result file \"%1\" was given a block of %2 columns for a result of %3.")
                            .arg(d->path).arg(block.ColumnCount()).arg(d->columns));
    // Empty blocks write nothing, so every section the writer stores holds at least one row.
    if (block.RowCount() == 0)
        return true;
    const auto rows = std::uint32_t(block.RowCount());
    d->Put(kBlockTag);
    d->Put(rows);
    for (int col = 0; col < d->columns; ++col) {
        const RowBlock::Column& c = block.ColumnData(col);
        // Only the finished rows' cells: the text up to the last row's end offset.
        const std::uint32_t bytes = c.offsets[rows];
        d->Put(bytes);
        // offsets[0] is the leading 0 every RowBlock column keeps, so only end offsets are stored;
        // the reader rebuilds each start from the previous end.
        d->Put(c.offsets.data() + 1, rows * sizeof(std::uint32_t));
        d->Put(c.nulls.data(), rows);
        d->Put(c.bytes.data(), bytes);
    }
    d->rows += rows;
    return true;
}

// Only marks the result complete; nothing is written until Commit.
void ResultFileWriter::End()
{
    d->ended = true;
}

// Requires End first, then writes the end section and checksum and commits the ReplacementFile,
// throwing if any write or the commit fails.
void ResultFileWriter::Commit()
{
    if (!d->ended)
        throw DataError(DataError::InvalidArgument, QStringLiteral("The result is incomplete and was not saved."));
    // The end marker and row count go through the buffer so the CRC covers them; the CRC itself is
    // written directly after the last flush and so is not part of it.
    d->Put(kEndTag);
    d->Put(d->rows);
    d->Flush();
    const std::uint32_t crc = d->crc;
    if (d->file->write(reinterpret_cast<const char*>(&crc), sizeof crc) != sizeof crc || !d->file->Commit())
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("The result file \"%1\" could not be written: %2").arg(d->path, d->file->errorString()));
}

// Only the first four bytes are looked at, so a file with the right signature but bad contents
// still passes.
bool ResultFile::LooksLikeResultFile(const QString& path)
{
    QFile file;
    if (RegularFile::Open(file, path) != RegularFile::Status::Ok)
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray(kMagic, 4);
}

// Reads just the header, without checking the CRC, and returns an empty array for a file that is
// short, not version 2 (version 1 has no tag) or claims a tag over kMaxTag. The tag length sits at
// offset 8, after signature, version and zero word.
QByteArray ResultFile::Tag(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(12);
    if (head.size() < 8 || !head.startsWith(QByteArray(kMagic, 4)))
        return {};
    std::uint16_t version = 0;
    std::memcpy(&version, head.constData() + 4, sizeof version);
    if (version != kVersion || head.size() < 12)
        return {};
    std::uint32_t size = 0;
    std::memcpy(&size, head.constData() + 8, sizeof size);
    if (size > kMaxTag)
        return {};
    const QByteArray tag = file.read(qint64(size));
    return tag.size() == qsizetype(size) ? tag : QByteArray();
}

void ResultFile::Read(const QString& path, RowSink& sink, const std::atomic_bool* cancel)
{
    QFile file;
    QString why;
    // Every open failure becomes DataSourceNotFound; only NotFound gets its own message.
    switch (RegularFile::Open(file, path, &why)) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::NotFound:
        throw DataError(DataError::DataSourceNotFound, QStringLiteral("The result file \"%1\" does not exist.").arg(path));
    default:
        throw DataError(DataError::DataSourceNotFound, QStringLiteral("The result file could not be opened: %1").arg(why));
    }
    const qint64 size = file.size();
    // 25 bytes is the smallest possible file: signature 4, version and zero word 4, field count 4,
    // end marker 1, row count 8 and CRC 4, as in a version-1 file with no fields and no blocks.
    if (size < qint64(sizeof kMagic + 4 + 4 + 1 + 8 + 4))
        ThrowDamaged(path, QStringLiteral("it is too short"));
    QByteArray fallback;
    // Mapping avoids copying the file; when it fails the whole file is read into fallback, which
    // must stay alive as long as data points into it.
    const uchar* data = file.map(0, size);
    if (!data) {
        fallback = file.readAll();
        data = reinterpret_cast<const uchar*>(fallback.constData());
    }
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0)
        ThrowDamaged(path, QStringLiteral("wrong file signature"));
    std::uint16_t version = 0;
    std::memcpy(&version, data + 4, sizeof version);
    if (version != kVersion && version != kUntaggedVersion)
        ThrowDamaged(path, QStringLiteral("unknown version %1").arg(version));
    // The CRC covers every byte but the last four, which hold it.
    std::uint32_t storedCrc = 0;
    std::memcpy(&storedCrc, data + size - 4, sizeof storedCrc);
    if (internal::Crc32(0, data, std::size_t(size - 4)) != storedCrc)
        ThrowDamaged(path, QStringLiteral("checksum mismatch"));

    // Two passes over the checked bytes: the first proves the structure whole, the second
    // hands the rows on, so a sink never sees part of a file that turns out bad.
    for (int pass = 0; pass < 2; ++pass) {
        // The Reader ends before the stored CRC, so the final Left check requires the end section
        // to reach exactly up to the checksum.
        Reader in(data, std::size_t(size - 4), path);
        // Skips signature, version and zero word, which were checked above.
        in.Take(8);
        if (version == kVersion) {
            const auto tagSize = in.Read<std::uint32_t>();
            if (tagSize > kMaxTag)
                ThrowDamaged(path, QStringLiteral("implausible tag size"));
            in.Take(tagSize);
        }
        const auto fieldCount = in.Read<std::uint32_t>();
        if (fieldCount > 100000)
            ThrowDamaged(path, QStringLiteral("implausible field count"));
        std::vector<Field> fields;
        fields.reserve(fieldCount);
        for (std::uint32_t i = 0; i < fieldCount; ++i) {
            const auto nameLength = in.Read<std::uint32_t>();
            const uchar* name = in.Take(nameLength);
            const auto type = in.Read<std::int32_t>();
            const auto definedSize = in.Read<std::int64_t>();
            const auto precision = in.Read<std::int32_t>();
            const auto scale = in.Read<std::int32_t>();
            fields.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(name), qsizetype(nameLength)), type,
                                definedSize, precision, scale);
        }
        // Begin reaches the sink only on the second pass, after the first has walked the whole
        // file without throwing.
        if (pass == 1)
            sink.Begin(fields);
        RowBlock block{int(fieldCount)};
        struct ColumnBytes
        {
            const uchar* offsets;
            const uchar* nulls;
            const uchar* text;
        };
        // Pointers into data for the current block's columns, refilled for every block and read
        // back when the block is filled.
        std::vector<ColumnBytes> columns(fieldCount);
        std::uint64_t rows = 0;
        for (;;) {
            const auto tag = in.Read<char>();
            if (tag == kEndTag)
                break;
            if (tag != kBlockTag)
                ThrowDamaged(path, QStringLiteral("unknown section"));
            const auto blockRows = in.Read<std::uint32_t>();
            for (std::uint32_t col = 0; col < fieldCount; ++col) {
                const auto bytes = in.Read<std::uint32_t>();
                const uchar* offsets = in.Take(std::size_t(blockRows) * 4);
                const uchar* nulls = in.Take(blockRows);
                const uchar* text = in.Take(bytes);
                // End offsets must never fall, never pass the column's text length and must finish
                // exactly at it; null flags must be 0 or 1. Example: with bytes 3, offsets 2,3
                // pass, while 2,4 or 3,2 fail.
                std::uint32_t previous = 0;
                for (std::uint32_t r = 0; r < blockRows; ++r) {
                    std::uint32_t end;
                    std::memcpy(&end, offsets + std::size_t(r) * 4, 4);
                    if (end < previous || end > bytes || nulls[r] > 1)
                        ThrowDamaged(path, QStringLiteral("inconsistent row data"));
                    previous = end;
                }
                if (previous != bytes)
                    ThrowDamaged(path, QStringLiteral("inconsistent row data"));
                columns[col] = {offsets, nulls, text};
            }
            rows += blockRows;
            if (pass == 0)
                continue;
            // The block's cells go in row by row, as a row block takes them.
            block.Clear();
            for (std::uint32_t r = 0; r < blockRows; ++r) {
                for (std::uint32_t col = 0; col < fieldCount; ++col) {
                    const ColumnBytes& c = columns[col];
                    if (c.nulls[r]) {
                        block.AppendNull(int(col));
                        continue;
                    }
                    // A cell runs from the previous row's end offset (0 for the first row) to its
                    // own, so offsets 2,3 give the second row the single byte at position 2.
                    std::uint32_t begin = 0, end = 0;
                    if (r > 0)
                        std::memcpy(&begin, c.offsets + std::size_t(r - 1) * 4, 4);
                    std::memcpy(&end, c.offsets + std::size_t(r) * 4, 4);
                    block.Append(int(col), std::string_view(reinterpret_cast<const char*>(c.text) + begin, end - begin));
                }
                block.EndRow();
            }
            // Cancellation is checked once per block, before it is handed on, and a sink returning
            // false ends the read the same way.
            if (cancel && cancel->load())
                throw DataError(DataError::Cancelled, QStringLiteral("Operation cancelled"));
            if (!sink.Rows(block))
                throw DataError(DataError::Cancelled, QStringLiteral("Operation cancelled"));
        }
        // The stored total must equal the sum of the block counts, and nothing may follow it
        // before the checksum.
        const auto storedRows = in.Read<std::uint64_t>();
        if (storedRows != rows || in.Left() != 0)
            ThrowDamaged(path, QStringLiteral("row count mismatch"));
    }
    // End is called only when both passes have finished without throwing.
    sink.End();
}

} // namespace volibrary::data
