/*
 * Flattens SQL to one line for a dialect. It walks the lexer's tokens and, outside quoted tokens,
 * turns CR, LF and TAB into spaces in a copy of the same length, which is then trimmed.
 */
#include "core/sql/sqlclauses.h"

#include <volibrary/data/sqllexer.h>

namespace tabulor {

namespace {

bool IsLayout(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\t';
}

} // namespace

QString FlattenSql(const QString& text, volibrary::data::SqlDialect dialect)
{
    using volibrary::data::SqlToken;
    QString flat = text;
    volibrary::data::SqlLexer lexer(text, dialect);
    SqlToken token;
    bool afterLineComment = false;
    while (lexer.Next(token)) {
        const bool endsComment = afterLineComment && token.kind == SqlToken::Kind::Space;
        afterLineComment = token.kind == SqlToken::Kind::LineComment;
        if (token.IsQuoted())
            continue;
        qsizetype i = token.start;
        // The first line break after a line comment is kept; otherwise the comment would swallow
        // the SQL after it. For example, "a -- x" CR LF TAB "b" becomes "a -- x" CR LF space "b".
        if (endsComment) {
            // One line break (CR LF, LF or CR) closes the comment.
            if (text.at(i) == u'\r')
                ++i;
            if (i < token.End() && text.at(i) == u'\n' && (i == token.start || text.at(i - 1) == u'\r'))
                ++i;
        }
        for (; i < token.End(); ++i) {
            if (IsLayout(flat.at(i)))
                flat[i] = u' ';
        }
    }
    return flat.trimmed();
}

QString FlattenSql(const QString& text)
{
    return FlattenSql(text, volibrary::data::SqlDialect::Generic);
}

} // namespace tabulor
