/*
 * Maps a function row kind to the label written into the function label column. Data rows, roll-up
 * rows and any unknown value get an empty string, so no label shows.
 */
#include "gridtools/functionrowkind.h"

namespace tabulor {

QString FunctionRowLabel(long kind)
{
    switch (kind) {
    case vbFuncAverage:
        return QStringLiteral("Average");
    case vbFuncSum:
        return QStringLiteral("Sum");
    case vbFuncSubTotal:
        return QStringLiteral("Sub-Total");
    case vbFuncGrandTotal:
        return QStringLiteral("Grand-Total");
    case vbFuncMin:
        return QStringLiteral("Min");
    case vbFuncMax:
        return QStringLiteral("Max");
    case vbFuncCount:
        return QStringLiteral("Count");
    default:
        return QString();
    }
}

} // namespace tabulor
