/*
 * Refuses a query that has a blocked keyword followed by white space, or that the dialect's lexer
 * does not see as a single statement. Either test alone is enough to refuse.
 */
#include "core/sql/sqlreadonlyguard.h"

#include <array>

namespace tabulor {

namespace {

constexpr std::array<QStringView, 6> kBlockedKeywords = {u"ALTER", u"DELETE", u"DROP", u"INSERT",
                                                         u"RENAME", u"UPDATE"};

} // namespace

bool SqlReadOnlyGuard::IsRefused(const QString& sql, volibrary::data::SqlDialect dialect)
{
    // Upper-casing first lets lower-case "delete " match the upper-case keyword list.
    return HasBlockedKeyword(sql.toUpper()) ||
           !volibrary::data::SqlLexer::IsSingleStatement(sql, dialect);
}

QString SqlReadOnlyGuard::StatusText()
{
    return QStringLiteral(
        "Database query stopped! Read-only based queries are permissible (error).");
}

QString SqlReadOnlyGuard::MessageText()
{
    return QStringLiteral(
        "Database query stopped! Read-only queries that contain the SELECT keyword are "
        "permissible.\r\n\r\n(Reserved keywords like: ALTER, DELETE, DROP, INSERT, RENAME or "
        "UPDATE will halt query execution.)");
}

bool SqlReadOnlyGuard::HasBlockedKeyword(const QString& upper)
{
    for (QStringView keyword : kBlockedKeywords) {
        qsizetype from = 0;
        while (true) {
            const qsizetype at = upper.indexOf(keyword, from);
            if (at < 0)
                break;
            const qsizetype after = at + keyword.size();
            // A keyword with no character after it, or one followed by "(" or ",", does not count.
            if (after < upper.size() && upper.at(after).isSpace())
                return true;
            // Moving on one character finds later occurrences. For "UPDATED UPDATE x", the match
            // at 0 fails because 'D' follows, and the match at 8 is followed by a space, so the
            // query is refused.
            from = at + 1;
        }
    }
    return false;
}

} // namespace tabulor
