#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace volibrary::data {

// The SQL dialects the lexer knows. The dialect follows the database a connection reaches:
// the built-in SQLite backend (and the SQLite ODBC driver) is Sqlite, PostgreSQL is PostgreSql,
// every other ODBC driver is Generic (standard SQL quotes and comments only, so that a text the
// lexer cannot be sure of counts its ';' rather than hiding them).
enum class SqlDialect { Generic, Sqlite, PostgreSql };

// One token of a SQL text: a range of the text and what it is. Tokens cover the text exactly,
// one after the other, so the text of every token joined gives the text back.
struct SqlToken
{
    enum class Kind : unsigned char {
        Space,            // blanks and line breaks
        LineComment,      // -- up to (not including) the line break
        BlockComment,     // /* ... */ (nested in PostgreSQL)
        Word,             // a name or keyword
        Number,
        String,           // a string literal (quote says which kind)
        QuotedIdentifier, // "name", [name], `name`
        Placeholder,      // ?, ?1, :name, @name, $name, $1
        Semicolon,
        Symbol            // any other character (one per token, except PostgreSQL's "::")
    };
    // How a String or QuotedIdentifier is quoted: this says what a text must escape to stay
    // inside it.
    enum class Quote : unsigned char {
        None,
        Single,   // '...' with '' for a quote (also N'', X'', B'', U&'')
        Escape,   // PostgreSQL E'...': backslash escapes as well as ''
        Dollar,   // PostgreSQL $tag$...$tag$: no escapes at all
        Double,   // "..." with "" for a quote
        Bracket,  // SQLite [...]: no escapes, ends at the first ]
        Backtick  // SQLite `...` with `` for a backtick
    };

    Kind kind = Kind::Space;
    Quote quote = Quote::None;
    // False when a quote or block comment runs to the end of the text without being closed.
    bool terminated = true;
    qsizetype start = 0;
    qsizetype length = 0;
    // Of a String or QuotedIdentifier: the length of the opening delimiter (prefix included) and
    // of the closing one (0 when not terminated); the body lies between them.
    qsizetype open = 0;
    qsizetype close = 0;

    qsizetype End() const { return start + length; }
    qsizetype BodyStart() const { return start + open; }
    qsizetype BodyEnd() const { return End() - close; }
    bool IsComment() const { return kind == Kind::LineComment || kind == Kind::BlockComment; }
    // Blanks and comments: what separates tokens and counts as no statement.
    bool IsBlank() const { return kind == Kind::Space || IsComment(); }
    bool IsQuoted() const { return kind == Kind::String || kind == Kind::QuotedIdentifier; }
};

// Splits SQL text into tokens the way the database of a dialect reads it: where strings, quoted
// names, comments and statements begin and end. Every scanner of SQL text (the read-only guard,
// the clause splitter, placeholder substitution, the backends' one-statement checks) works on
// these tokens, so that none of them can be told a different story than the database.
//
//   SqlLexer lexer(sql, SqlDialect::PostgreSql);
//   SqlToken token;
//   while (lexer.Next(token))
//       if (token.kind == SqlToken::Kind::Semicolon) ...
//
// PostgreSQL is read as with standard_conforming_strings on (sessions set it), so only E''
// strings take backslash escapes.
class VOLIBRARY_EXPORT SqlLexer
{
public:
    SqlLexer(QStringView sql, SqlDialect dialect) : m_sql(sql), m_dialect(dialect) {}

    // The next token; false at the end of the text. Allocates nothing.
    bool Next(SqlToken& token);

    static std::vector<SqlToken> Tokenize(QStringView sql, SqlDialect dialect);

    // True when the text holds at most one statement: after the first ';' outside quotes and
    // comments come only blanks, comments and further ';'.
    static bool IsSingleStatement(QStringView sql, SqlDialect dialect);

    // The placeholders outside quotes and comments, in order.
    static std::vector<SqlToken> Placeholders(QStringView sql, SqlDialect dialect);

    // `value` escaped so that, put into the body of `token` (a String or QuotedIdentifier of
    // `sql`) at position `at`, it stays inside it: quotes doubled, in E'' backslashes doubled
    // too. Empty when no escape can keep it inside: a "$" in a dollar-quoted body (it could
    // complete the closing tag), "]" in a SQLite [name], an E'' position right after a lone
    // backslash.
    static std::optional<QString> EscapeInside(const QString& value, const SqlToken& token,
                                                QStringView sql, qsizetype at);

private:
    QChar At(qsizetype i) const { return i < m_sql.size() ? m_sql[i] : QChar(); }
    qsizetype ScanSingle(qsizetype from, bool backslashEscapes, bool& terminated) const;
    qsizetype ScanDoubled(qsizetype from, QChar quote, bool& terminated) const;
    qsizetype ContinuationQuote(qsizetype from) const;
    qsizetype ScanBlockComment(qsizetype from, bool& terminated) const;
    qsizetype DollarTagEnd(qsizetype from) const;
    bool PlaceholderMayStartAfter(qsizetype at) const;

    QStringView m_sql;
    SqlDialect m_dialect;
    qsizetype m_pos = 0;
};

} // namespace volibrary::data
