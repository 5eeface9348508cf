#pragma once

#include <QString>

namespace tabulor {

// Values of the session variables a prepared query may name. The names are exact and
// case-sensitive, spelled as the query files have always spelled them (the two folder names lack
// the "_F" of their comment-line form).
struct SqlSessionVariables
{
    QString dbUserName;            // @DB_UID
    QString networkUserName;       // @NET_UID
    QString computerName;          // @PC_NAME
    QString documentsFolder;       // @MY_DOCUMENTSOLDER
    QString recentDocumentsFolder; // @RECENT_DOCUMENTSOLDER

    // Replaces every variable in `text`.
    QString ReplaceIn(QString text) const;
};

} // namespace tabulor
