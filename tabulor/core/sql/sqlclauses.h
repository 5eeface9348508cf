#pragma once

#include <QString>

namespace tabulor {

// The six clauses of a base query, each beginning with its keyword as typed.
struct SqlClauses
{
    QString select;
    QString from;
    QString where;
    QString groupBy;
    QString having;
    QString orderBy;

    QString Joined() const { return (select + from + where + groupBy + having + orderBy).trimmed(); }
};

// CR, LF and TAB each become one space, then the text is trimmed.
QString FlattenSql(const QString& text);

} // namespace tabulor
