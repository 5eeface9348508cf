#pragma once

#include <QString>

namespace volibrary {
class CellTextCodec;
}

namespace tabulor {

// The display rules of function results, written as cells through the grid's text codec (the
// same locale the data cells are in): sums, extremes and totals in the value column's own
// format; counts as "General Number"; averages in the column's format unless that shows five or
// more decimals, in which case "#0.0000".
class FunctionValueFormat
{
public:
    static QString Value(const volibrary::CellTextCodec& codec, double value,
                         const QString& columnFormat);
    static QString Count(const volibrary::CellTextCodec& codec, double count);
    static QString Average(const volibrary::CellTextCodec& codec, double value,
                           const QString& columnFormat);
};

} // namespace tabulor
