/*
 * Replaces resource variables in one pass from left to right. At each '@' the five names are tried
 * in table order. At each "!C" the current cell is tried first and then a numbered column. Every
 * other character is copied as it is. GetResourceKind hands the text to voLibrary's resource
 * opener.
 */
#include "views/resourcevariables.h"

#include <volibrary/desktop/clsresourceopen.h>

#include <array>

namespace tabulor {

namespace {

// Reads "!C<digits>#" at `pos`; the column number (from 1) and the token's length, or 0.
int CellReference(const QString& text, qsizetype pos, qsizetype* length)
{
    qsizetype i = pos + 2;
    int number = 0;
    // Nine digits at most: more name no column and would overflow the number.
    while (i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9' && i - pos - 2 < 9) {
        number = number * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    // "!C12#" read at pos gives 12 with length 5; "!C#", "!C12x" or a text ending right after
    // "!C12" give 0 and leave length untouched.
    if (i == pos + 2 || i >= text.size() || text.at(i) != QLatin1Char('#'))
        return 0;
    *length = i + 1 - pos;
    return number;
}

} // namespace

QString ExpandResourceVariables(const QString& text, const ResourceContext& context)
{
    if (text.isEmpty())
        return QString();
    const std::array<std::pair<QLatin1String, const QString*>, 5> names{{
        {QLatin1String("@DB_UID"), &context.dbUserName},
        {QLatin1String("@NET_UID"), &context.netUserName},
        {QLatin1String("@PC_NAME"), &context.machineName},
        {QLatin1String("@MY_DOCUMENTSOLDER"), &context.documentsFolder},
        {QLatin1String("@RECENT_DOCUMENTSOLDER"), &context.recentDocumentsFolder},
    }};
    // Checked once, so a text with no "!C" never tries the cell branch.
    const bool cellVariables = text.contains(QLatin1String("!C"));
    const QString currentCell = context.currentCell.trimmed();

    QString result;
    result.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('@')) {
            bool replaced = false;
            for (const auto& [name, value] : names) {
                if (QStringView(text).mid(pos).startsWith(name)) {
                    result += *value;
                    pos += name.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        } else if (cellVariables && c == QLatin1Char('!') && QStringView(text).mid(pos).startsWith(QLatin1String("!C"))) {
            // With an empty current cell, "!C?" goes on to CellReference. That call sees '?' where
            // a digit must be and returns 0, so the token is copied as plain text.
            if (QStringView(text).mid(pos).startsWith(QLatin1String("!C?")) && !currentCell.isEmpty()) {
                result += currentCell;
                pos += 3;
                continue;
            }
            qsizetype length = 0;
            const int column = CellReference(text, pos, &length);
            // Column 0 and numbers past the row's last cell leave the token as text; "!C1#" takes
            // rowCells[0].
            if (column >= 1 && column <= context.rowCells.size()) {
                result += context.rowCells.at(column - 1).trimmed();
                pos += length;
                continue;
            }
        }
        // A failed token gives up only its first character, so the rest is scanned again:
        // "@@DB_UID" keeps the first '@' and replaces the second.
        result += c;
        ++pos;
    }
    // Trimming removes spaces left where a variable at either end expanded to an empty value.
    return result.trimmed();
}

int GetResourceKind(const QString& text)
{
    return volibrary::clsResourceOpen::ResourceKind(text);
}

} // namespace tabulor
