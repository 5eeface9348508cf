/*
 * Turns function results into cell text through the grid's codec. Sums and extremes use the
 * column's own format, counts use "General Number", and averages use the column format unless that
 * shows many decimals.
 */
#include "gridtools/functionvalueformat.h"

#include <volibrary/text/celltextcodec.h>

namespace tabulor {

QString FunctionValueFormat::Value(const volibrary::CellTextCodec& codec, double value,
                                   const QString& columnFormat)
{
    return codec.Format(value, columnFormat);
}

QString FunctionValueFormat::Count(const volibrary::CellTextCodec& codec, double count)
{
    return codec.Format(count, QStringLiteral("General Number"));
}

QString FunctionValueFormat::Average(const volibrary::CellTextCodec& codec, double value,
                                     const QString& columnFormat)
{
    // Decimals are counted after the locale's decimal point ("," in de-DE, where "." groups).
    const QString text = codec.Format(value, columnFormat);
    const qsizetype point = text.lastIndexOf(codec.DecimalPoint());
    // Example: "2.33333" has five digits after the point and is formatted again with "#0.0000";
    // "2.3333" is kept as it is.
    if (point >= 0 && text.size() - point - 1 >= 5)
        return codec.Format(value, QStringLiteral("#0.0000"));
    return text;
}

} // namespace tabulor
