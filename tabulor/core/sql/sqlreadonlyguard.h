#pragma once

#include <volibrary/data/sqllexer.h>

#include <QString>

namespace tabulor {

// The user-facing read-only check run before a query is prepared. It is the message, not the
// protection: report connections are read-only sessions in the data layer, so a statement that slips
// past this check is still refused by the database.
//
// The check looks for ALTER, DELETE, DROP, INSERT, RENAME and UPDATE followed by white space
// anywhere in the upper-cased text (also inside names, comments and literals, which is why a column
// DATE_UPDATE followed by a space is refused while LastUpdate followed by a comma passes). Any white
// space counts, so "DELETE" + line break + "FROM t" cannot slip through by its layout; a keyword
// at the very end of the text still passes. A query is also one statement: text after a ";" that
// stands outside quotes and comments is refused with the same message. Quotes and comments are
// those of the database's dialect (the one lexer decides), because a ";" that this check takes
// as quoted while the database does not would smuggle a second statement past it.
class SqlReadOnlyGuard
{
public:
    static bool IsRefused(const QString& sql, volibrary::data::SqlDialect dialect);

    // Status-bar text and message-box text shown when a query is refused.
    static QString StatusText();
    static QString MessageText();

private:
    static bool HasBlockedKeyword(const QString& upper);
};

} // namespace tabulor
