// COPY lines from a PostgreSQL server, as the libpq path reads them: whatever bytes a line holds
// (and whatever column types it is read as), the row is taken whole or refused with a DataError,
// and a taken row has exactly one cell per column.
#include "../volibrary/src/data/pgcopytext.h"
#include "../volibrary/src/data/valuetext.h"

#include <volibrary/data/dataerror.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using volibrary::data::RowBlock;
using volibrary::data::internal::PgCopyText;
using Conversion = volibrary::data::internal::PgValueText::Conversion;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the column count (1-8); then one byte per column picks its type's conversion;
    // the rest are COPY lines.
    const std::size_t columns = 1 + data[0] % 8;
    if (size < 1 + columns)
        return 0;
    std::vector<Conversion> conversions;
    for (std::size_t c = 0; c < columns; ++c)
        conversions.push_back(static_cast<Conversion>(data[1 + c] % 9));
    std::string_view rest(reinterpret_cast<const char*>(data) + 1 + columns, size - 1 - columns);
    RowBlock block(static_cast<int>(columns));
    std::string scratch;
    // A locale whose general date is no ISO form, so both ways of writing dates are taken.
    const volibrary::CellTextCodec british{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    volibrary::data::internal::DateTextForm dates(data[0] & 0x80 ? &british : nullptr);
    int rows = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(line.size());
        try {
            PgCopyText::AppendRow(block, line, conversions, scratch, dates);
            ++rows;
        } catch (const volibrary::data::DataError&) {
        }
        if (block.RowCount() != rows)
            std::abort();
    }
    for (int r = 0; r < block.RowCount(); ++r)
        for (int c = 0; c < block.ColumnCount(); ++c)
            if (block.IsNull(r, c) && !block.Text(r, c).empty())
                std::abort();
    return 0;
}
