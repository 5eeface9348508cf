#pragma once

#include <QString>

namespace tabulor {

// Filter values and session variables are put into the SQL text in place of placeholders that the
// query has written inside its own quotes. Doubling every single quote keeps such a value inside
// that literal, whatever it holds.
inline QString EscapeSqlLiteral(const QString& value)
{
    if (!value.contains(u'\''))
        return value;
    QString escaped = value;
    return escaped.replace(u'\'', QStringLiteral("''"));
}

// Trimming of spaces only (not line breaks): the prepared query's layout keeps its " " + CR LF
// line ends, which a full white-space trim would lose.
QString TrimSpaces(const QString& text);
QString TrimSpacesRight(const QString& text);
QString TrimSpacesLeft(const QString& text);

} // namespace tabulor
