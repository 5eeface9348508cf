/*
 * Strips only U+0020 spaces from the ends, leaving tabs and line breaks such as a trailing CR LF
 * in place.
 */
#include "core/sql/sqlliteral.h"

namespace tabulor {

QString TrimSpacesRight(const QString& text)
{
    qsizetype end = text.size();
    // Scans back from the end, so an all-space text yields an empty string.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

QString TrimSpacesLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u' ')
        ++start;
    return text.mid(start);
}

QString TrimSpaces(const QString& text)
{
    return TrimSpacesLeft(TrimSpacesRight(text));
}

} // namespace tabulor
