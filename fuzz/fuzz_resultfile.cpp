// Fuzzes the result (cache) file reader: any file is read whole or refused with a DataError
// before a row reaches the sink. The input's checksum is set right (one time in two), so the
// fuzzer gets past the CRC to the structure checks behind it.
#include "checkingsink.h"

#include <volibrary/data/dataerror.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/data/rowsink.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// CRC-32 (IEEE) as the file stores it; bitwise, speed does not matter here.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ado"));
    // The first byte chooses: odd keeps the input as it is, even fixes its checksum.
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
    CheckingSink sink;
    try {
        volibrary::data::ResultFile::Read(path, sink);
    } catch (const volibrary::data::DataError&) {
    }
    return 0;
}
