#pragma once

// The shown text of a PostgreSQL value from the server's text form (ISO dates, bytea as hex),
// the one conversion of the libpq path for rows from a cursor and from COPY alike.

#include <volibrary/volibrary_export.h>

#include <string>
#include <string_view>

namespace volibrary::data::internal {

class DateTextForm;

class VOLIBRARY_EXPORT PgValueText
{
public:
    // What a column's values need: most types' text is already the shown one (Copy).
    enum class Conversion : unsigned char { Copy, Double, Decimal, Money, Boolean, Date, Time, Timestamp, Bytea };

    // Appends the shown text of the server's `text` to `out`, in one pass without allocating;
    // dates and times in the fetch's form.
    static void Append(std::string& out, Conversion conversion, std::string_view text, DateTextForm& dates);
};

} // namespace volibrary::data::internal
