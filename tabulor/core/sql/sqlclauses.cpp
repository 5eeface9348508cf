#include "core/sql/sqlclauses.h"

namespace tabulor {

QString FlattenSql(const QString& text)
{
    QString flat = text;
    for (QChar& c : flat) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return flat.trimmed();
}

} // namespace tabulor
