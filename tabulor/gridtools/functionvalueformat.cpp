#include "gridtools/functionvalueformat.h"

#include <volibrary/formatvalue.h>

namespace tabulor {

QString FunctionValueFormat::Value(double value, const QString& columnFormat)
{
    return volibrary::FormatValue(value, columnFormat);
}

QString FunctionValueFormat::Count(double count)
{
    return volibrary::FormatValue(count, QStringLiteral("General Number"));
}

QString FunctionValueFormat::Average(double value, const QString& columnFormat)
{
    const QString text = volibrary::FormatValue(value, columnFormat);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && text.size() - point - 1 >= 5)
        return volibrary::FormatValue(value, QStringLiteral("#0.0000"));
    return text;
}

} // namespace tabulor
