/*
 * Puts the session-variable values into query text in place of their names, one fixed name at a
 * time, each value quote-escaped first.
 */
#include "core/sql/sqlsessionvariables.h"

#include "core/sql/sqlliteral.h"

namespace tabulor {

QString SqlSessionVariables::ReplaceIn(QString text) const
{
    // With no '@' no variable name can occur, so the text is returned untouched.
    if (!text.contains(u'@'))
        return text;
    text.replace(QStringLiteral("@DB_UID"), EscapeSqlLiteral(dbUserName));
    text.replace(QStringLiteral("@NET_UID"), EscapeSqlLiteral(networkUserName));
    text.replace(QStringLiteral("@PC_NAME"), EscapeSqlLiteral(computerName));
    text.replace(QStringLiteral("@MY_DOCUMENTSOLDER"), EscapeSqlLiteral(documentsFolder));
    text.replace(QStringLiteral("@RECENT_DOCUMENTSOLDER"), EscapeSqlLiteral(recentDocumentsFolder));
    return text;
}

} // namespace tabulor
