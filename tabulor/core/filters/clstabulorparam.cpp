/*
 * Gives a filter's joining operator, using AND when none is stored.
 */
#include "core/filters/clstabulorparam.h"

namespace tabulor {

QString clsTabulorParam::SqlOperator() const
{
    return m_sqlOperator.isEmpty() ? QStringLiteral("AND") : m_sqlOperator;
}

} // namespace tabulor
