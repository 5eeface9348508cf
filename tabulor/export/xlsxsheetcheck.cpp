/*
 * Checks a finished xlsx package by hand. It maps the file, finds the zip end record in the last
 * 22 bytes, walks the central directory to the sheet1.xml entry and reads that entry's data,
 * inflating it with zlib when it is compressed. The text passes through SheetScan piece by piece,
 * which tracks the dimension, the last row begun and how the sheet data closes. The entry's size
 * and CRC must match the directory's; then SheetScan's Verdict is the answer. Each failure returns
 * a short message, and success returns an empty string.
 */
#include "export/xlsxsheetcheck.h"

#include <QFile>

#include <zlib.h>

#include <cctype>
#include <cstring>
#include <string>

namespace tabulor {

namespace {

// These are little-endian reads, the byte order of zip headers.
quint32 Read16(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8; }
quint32 Read32(const uchar* p) { return Read16(p) | Read16(p + 2) << 16; }

// The last number in `text` (the row of "A1:J6001", or of "A1").
long long LastNumber(const std::string& text)
{
    // Examples: "A1:J6001" gives 6001, "A1" gives 1, and a text with no digit gives -1.
    std::size_t end = text.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1])))
        --begin;
    return begin == end ? -1 : std::stoll(text.substr(begin, end - begin));
}

// Follows the sheet's text as it is inflated: the dimension, the last row begun and whether the
// rows end with a closed row.
class SheetScan
{
public:
    void Feed(const char* data, std::size_t size)
    {
        // Keep a tail of the earlier text so that a mark split between two pieces is found.
        m_text.append(data, size);
        // `at` marks how much text may be dropped; it moves back to an unfinished mark, so that
        // mark is scanned again once the rest of its value arrives.
        std::size_t at = m_text.size();
        std::size_t from = 0;
        for (;;) {
            const std::size_t row = m_text.find("<row r=\"", from);
            // The dimension is searched only until it is found; each row mark overwrites
            // m_lastRow, so the last row mark seen wins.
            const std::size_t dimension = m_dimension < 0 ? m_text.find("<dimension ref=\"", from) : std::string::npos;
            const std::size_t next = std::min(row, dimension);
            if (next == std::string::npos)
                break;
            const std::size_t valueStart = m_text.find('"', next) + 1;
            const std::size_t valueEnd = m_text.find('"', valueStart);
            if (valueEnd == std::string::npos) {
                at = next;
                break;
            }
            const long long number = LastNumber(m_text.substr(valueStart, valueEnd - valueStart));
            if (next == dimension)
                m_dimension = number;
            else
                m_lastRow = number;
            from = valueEnd;
        }
        const std::size_t close = m_text.find("</sheetData>");
        if (close != std::string::npos) {
            m_closed = true;
            // The six characters before the closing tag must be "</row>"; a sheet with no row mark
            // passes.
            m_rowsEndWell = m_lastRow < 0 || m_text.compare(std::max<std::size_t>(close, 6) - 6, 6, "</row>") == 0;
            m_text.clear();
            return;
        }
        // Everything before an unfinished mark may go, but never the last few bytes.
        m_text.erase(0, std::min(at, m_text.size() > 64 ? m_text.size() - 64 : 0));
    }

    QString Verdict() const
    {
        if (!m_closed)
            return QStringLiteral("the worksheet is cut off");
        // In a whole sheet, the last row begun is the dimension's last row.
        if (m_dimension >= 0 && m_lastRow != m_dimension)
            return QStringLiteral("the worksheet ends at row %1 of %2").arg(m_lastRow).arg(m_dimension);
        if (!m_rowsEndWell)
            return QStringLiteral("the worksheet's last row is cut off");
        return {};
    }

private:
    std::string m_text;
    long long m_dimension = -1;
    long long m_lastRow = -1;
    bool m_closed = false;
    bool m_rowsEndWell = false;
};

} // namespace

QString XlsxSheetCheck::Check(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the workbook cannot be read back: %1").arg(file.errorString());
    const qint64 size = file.size();
    // A file under 22 bytes cannot hold the end record; the file is mapped whole, so every offset
    // below reads straight from memory.
    const uchar* data = size >= 22 ? file.map(0, size) : nullptr;
    if (!data)
        return QStringLiteral("the workbook is cut off");

    // The end record of the zip package: its last 22 bytes (the library writes no comment).
    const uchar* end = data + size - 22;
    if (Read32(end) != 0x06054b50u)
        return QStringLiteral("the workbook is cut off");
    const quint32 entries = Read16(end + 10);
    const quint64 directorySize = Read32(end + 12);
    const quint64 directoryOffset = Read32(end + 16);
    // The directory must end exactly where the end record starts, which also keeps every directory
    // read inside the mapping.
    if (directoryOffset + directorySize != quint64(size - 22))
        return QStringLiteral("the workbook is damaged");

    static const char sheetName[] = "xl/worksheets/sheet1.xml";
    const qsizetype sheetNameLength = qsizetype(sizeof sheetName - 1);
    const uchar* entry = data + directoryOffset;
    const uchar* directoryEnd = entry + directorySize;
    for (quint32 i = 0; i < entries; ++i) {
        // Each entry needs its 46-byte fixed part and its signature inside the directory.
        if (entry + 46 > directoryEnd || Read32(entry) != 0x02014b50u)
            return QStringLiteral("the workbook is damaged");
        const quint32 method = Read16(entry + 10);
        const quint32 crc = Read32(entry + 16);
        const quint64 packed = Read32(entry + 20);
        const quint64 unpacked = Read32(entry + 24);
        const quint32 nameLength = Read16(entry + 28);
        const quint32 extra = Read16(entry + 30);
        const quint32 comment = Read16(entry + 32);
        const quint64 local = Read32(entry + 42);
        if (entry + 46 + nameLength > directoryEnd)
            return QStringLiteral("the workbook is damaged");
        // An entry with any other name is skipped by its full length: the fixed part, the name,
        // the extra field and the comment.
        if (qsizetype(nameLength) != sheetNameLength
            || std::memcmp(entry + 46, sheetName, std::size_t(sheetNameLength)) != 0) {
            entry += 46 + nameLength + extra + comment;
            continue;
        }
        if (local + 30 > quint64(size) || Read32(data + local) != 0x04034b50u)
            return QStringLiteral("the workbook is damaged");
        // The data begins after the local header's 30-byte fixed part, name and extra field; the
        // local lengths are read because they can differ from the directory's.
        const quint64 start = local + 30 + Read16(data + local + 26) + Read16(data + local + 28);
        // Only stored (0) and deflated (8) entries are read.
        if (start + packed > quint64(size) || (method != 0 && method != 8))
            return QStringLiteral("the workbook is damaged");

        SheetScan scan;
        uLong sum = crc32(0, nullptr, 0);
        quint64 total = 0;
        if (method == 0) {
            scan.Feed(reinterpret_cast<const char*>(data + start), std::size_t(packed));
            sum = crc32(sum, data + start, uInt(packed));
            total = packed;
        } else {
            z_stream stream = {};
            // Negative window bits select raw deflate, since zip entries carry no zlib header.
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return QStringLiteral("out of memory");
            stream.next_in = const_cast<Bytef*>(data + start);
            stream.avail_in = uInt(packed);
            // The data is inflated 64 KiB at a time; each piece goes to the scan and into the
            // running CRC and size.
            char buffer[1 << 16];
            int rc = Z_OK;
            while (rc == Z_OK) {
                stream.next_out = reinterpret_cast<Bytef*>(buffer);
                stream.avail_out = sizeof buffer;
                rc = inflate(&stream, Z_NO_FLUSH);
                const std::size_t got = sizeof buffer - stream.avail_out;
                scan.Feed(buffer, got);
                sum = crc32(sum, reinterpret_cast<const Bytef*>(buffer), uInt(got));
                total += got;
                // Z_BUF_ERROR with output produced only means a full buffer, so inflating goes on;
                // with no output it ends the loop.
                if (rc == Z_BUF_ERROR && got > 0)
                    rc = Z_OK;
            }
            inflateEnd(&stream);
            if (rc != Z_STREAM_END)
                return QStringLiteral("the worksheet is damaged");
        }
        // The directory's size and CRC confirm the inflated text before its content is judged.
        if (total != unpacked || sum != crc)
            return QStringLiteral("the worksheet is damaged");
        return scan.Verdict();
    }
    // This is reached when no entry is named sheet1.xml.
    return QStringLiteral("the workbook has no worksheet");
}

} // namespace tabulor
