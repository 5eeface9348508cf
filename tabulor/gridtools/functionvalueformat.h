#pragma once

#include <QString>

namespace tabulor {

// The display rules of function results: sums, extremes and totals in the value column's own
// format; counts as "General Number"; averages in the column's format unless that shows five or
// more decimals, in which case "#0.0000".
class FunctionValueFormat
{
public:
    static QString Value(double value, const QString& columnFormat);
    static QString Count(double count);
    static QString Average(double value, const QString& columnFormat);
};

} // namespace tabulor
