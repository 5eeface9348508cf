#pragma once

#include <QString>
#include <QStringList>

namespace tabulor {

// What the variables of a resource text stand for at the moment of opening: the user, the
// machine, two folders and the grid's current row.
struct ResourceContext
{
    QString dbUserName;
    QString netUserName;
    QString machineName;
    QString documentsFolder;
    QString recentDocumentsFolder;
    QString currentCell;   // the text of the grid's current cell
    QStringList rowCells;  // the texts of every grid column of the current row, column 0 first
};

// Replaces the variables of a resource text, upper case only, every occurrence: "@DB_UID",
// "@NET_UID", "@PC_NAME", "@MY_DOCUMENTSOLDER", "@RECENT_DOCUMENTSOLDER" (the two folder names
// spelled so, as saved reports carry them), "!C?" (the current cell, trimmed; left in place when
// that cell is empty) and "!C<n>#" (column n - 1 of the current row, trimmed; references beyond
// the last column stay as they are). The text is read once from left to right, so a value put in
// is never read again for variables. The result is trimmed.
QString ExpandResourceVariables(const QString& text, const ResourceContext& context);

// 0 none, 1 web address, 2 mail address, 3 file path (voLibrary's resource opener decides).
int GetResourceKind(const QString& text);

} // namespace tabulor
