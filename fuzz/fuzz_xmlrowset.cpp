// Fuzzes the XML rowset reader: any document is read whole into well-formed row blocks that
// match the fields given at Begin, or refused with a DataError.
#include "checkingsink.h"

#include <volibrary/data/dataerror.h>
#include <volibrary/data/rowsink.h>
#include <volibrary/data/xmlrowset.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckingSink sink;
    try {
        volibrary::data::XmlRowset::ReadData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), sink);
    } catch (const volibrary::data::DataError&) {
    }
    return 0;
}
