// Fuzzes the look-up cache reader: any file in a cache slot is either read whole (every cell
// readable, never more rows than a look-up fetches) or refused; a refused damaged file is gone
// afterwards, so it can never be shown later. The first byte chooses whether the checksum is set
// right, so the fuzzer reaches the structure checks behind the CRC.
#include "browsedata.h"

#include <volibrary/data/dataerror.h>
#include <volibrary/data/recordset.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::uint32_t Crc32(const char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= std::uint8_t(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The query the seeds were written for (their header tag names it).
const QString kSql = QStringLiteral("SELECT name, id FROM regions ORDER BY name");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voBrowse1.ado"));
    const bool fixChecksum = (data[0] & 1) == 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (fixChecksum && bytes.size() >= 4) {
        const std::uint32_t crc = Crc32(bytes.constData(), std::size_t(bytes.size() - 4));
        std::memcpy(bytes.data() + bytes.size() - 4, &crc, 4);
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    try {
        const auto rows = vobrowse::internal::BrowseData::ReadFile(path, kSql);
        if (rows->RecordCount() < 0 || rows->RecordCount() > vobrowse::internal::kMaxRecords)
            std::abort();
        std::size_t total = 0;
        for (std::int64_t r = 0; r < rows->RecordCount(); ++r)
            for (int f = 0; f < rows->FieldCount(); ++f)
                total += rows->IsNull(r, f) ? 0 : rows->Text(r, f).size();
        (void)total;
    } catch (const volibrary::data::DataError& error) {
        if (error.Number() == volibrary::data::DataError::FileDamaged && QFile::exists(path))
            std::abort();
    }
    QFile::remove(path);
    return 0;
}
