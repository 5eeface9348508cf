#pragma once

// Rows of `COPY ... TO STDOUT` in the text format, as the PostgreSQL backend reads them: one
// line per row, the columns apart by tabs, NULL written \N, and backslash escapes for
// backslashes, tabs, line breaks and other control characters.

#include <volibrary/volibrary_export.h>
#include <volibrary/data/rowblock.h>

#include "pgvaluetext.h"

#include <string>
#include <string_view>
#include <vector>

namespace volibrary::data::internal {

class VOLIBRARY_EXPORT PgCopyText
{
public:
    // Appends the row of one COPY line (its line break may be there or not) to `block`, each
    // value converted as the column's entry of `conversions` says, dates in the form of `dates`;
    // `scratch` holds an unescaped value between calls, so a load allocates nothing per cell. A
    // line whose column count differs from the conversions' throws DataError and adds nothing to
    // the block.
    static void AppendRow(RowBlock& block, std::string_view line,
                          const std::vector<PgValueText::Conversion>& conversions, std::string& scratch,
                          DateTextForm& dates);

    // The value of one column's text with its escapes resolved.
    static void Unescape(std::string& out, std::string_view text);
};

} // namespace volibrary::data::internal
