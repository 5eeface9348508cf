// The SQL lexer, dialect by dialect: where quotes, comments and statements end, as each database
// reads them. The tricky cases are those that once let a second statement slip past a check.

#include <volibrary/data/sqllexer.h>

#include <gtest/gtest.h>

#include <QStringList>

using volibrary::data::SqlDialect;
using volibrary::data::SqlLexer;
using volibrary::data::SqlToken;

namespace {

// The three dialects run for the checks that must hold whatever the dialect.
constexpr SqlDialect kDialects[] = {SqlDialect::Generic, SqlDialect::Sqlite, SqlDialect::PostgreSql};

// Labels used in trace messages; "?" covers values outside the enumeration.
const char* DialectName(SqlDialect dialect)
{
    switch (dialect) {
    case SqlDialect::Generic: return "generic";
    case SqlDialect::Sqlite: return "sqlite";
    case SqlDialect::PostgreSql: return "postgres";
    }
    return "?";
}

// Tokens other than blanks as "<kind><text>", joined by " | ". Kinds: W name, N number,
// S' S" Se S$ strings (by quote), I" I[ I` quoted names, P placeholder, C comment, ; and O symbol.
// An unterminated token ends in "…".
QString Render(const QString& sql, SqlDialect dialect)
{
    QStringList parts;
    for (const SqlToken& t : SqlLexer::Tokenize(sql, dialect)) {
        QString kind;
        switch (t.kind) {
        // Blank tokens are dropped, so the expected strings list only meaningful tokens.
        case SqlToken::Kind::Space: continue;
        case SqlToken::Kind::LineComment:
        case SqlToken::Kind::BlockComment: kind = QStringLiteral("C"); break;
        case SqlToken::Kind::Word: kind = QStringLiteral("W"); break;
        case SqlToken::Kind::Number: kind = QStringLiteral("N"); break;
        case SqlToken::Kind::Placeholder: kind = QStringLiteral("P"); break;
        case SqlToken::Kind::Semicolon: kind = QString(); break;
        case SqlToken::Kind::Symbol: kind = QStringLiteral("O"); break;
        case SqlToken::Kind::String:
        case SqlToken::Kind::QuotedIdentifier: {
            kind = t.kind == SqlToken::Kind::String ? QStringLiteral("S") : QStringLiteral("I");
            switch (t.quote) {
            case SqlToken::Quote::Single: kind += u'\''; break;
            case SqlToken::Quote::Escape: kind += u'e'; break;
            case SqlToken::Quote::Dollar: kind += u'$'; break;
            case SqlToken::Quote::Double: kind += u'"'; break;
            case SqlToken::Quote::Bracket: kind += u'['; break;
            case SqlToken::Quote::Backtick: kind += u'`'; break;
            case SqlToken::Quote::None: kind += u'?'; break;
            }
            kind += u':';
            break;
        }
        }
        // Each token's text is cut from sql by its start and length, so the rendering also pins
        // its exact span. A semicolon has an empty kind and shows as plain ";".
        parts << kind + sql.mid(t.start, t.length) + (t.terminated ? QString() : QStringLiteral("…"));
    }
    return parts.join(QStringLiteral(" | "));
}

// tokens is the expected Render output, and single is the expected IsSingleStatement result.
struct LexCase
{
    SqlDialect dialect;
    const char* sql;
    const char* tokens;
    bool single;
};

const LexCase kCases[] = {
    // PostgreSQL: a$q$ is a name, so $$[$$ is a dollar quote and the ";" stands in the open.
    {SqlDialect::PostgreSql, "SELECT 1 AS a$q$ FROM r WHERE $$[$$ <> '' ; COMMIT",
     "WSELECT | N1 | WAS | Wa$q$ | WFROM | Wr | WWHERE | S$:$$[$$ | O< | O> | S':'' | ; | WCOMMIT",
     false},
    {SqlDialect::PostgreSql, "SELECT $tag$ it's ; $q$ $tag$, $$x$$",
     "WSELECT | S$:$tag$ it's ; $q$ $tag$ | O, | S$:$$x$$", true},
    {SqlDialect::PostgreSql, "SELECT 1$q$ ; $q$", "WSELECT | N1 | S$:$q$ ; $q$", true},
    {SqlDialect::PostgreSql, "SELECT $1, $name, $q$ open", "WSELECT | P$1 | O, | P$name | O, | S$:$q$ open…", true},
    {SqlDialect::PostgreSql, "SELECT E'it\\'s;' ; x", "WSELECT | Se:E'it\\'s;' | ; | Wx", false},
    {SqlDialect::PostgreSql, "SELECT e'\\\\' ; x", "WSELECT | Se:e'\\\\' | ; | Wx", false},
    // Standard strings take no backslash escapes (standard_conforming_strings is on).
    {SqlDialect::PostgreSql, "SELECT 'a\\' ; c'", "WSELECT | S':'a\\' | ; | Wc | S':'…", false},
    {SqlDialect::PostgreSql, "SELECT 'a\\' ; b'", "WSELECT | S':'a\\' | ; | S':b'…", false}, // bit string
    {SqlDialect::PostgreSql, "SELECT abcE'x'", "WSELECT | WabcE | S':'x'", true},
    // An E'' literal continued on the next line stays an E'' literal.
    {SqlDialect::PostgreSql, "SELECT E'a'\n'\\'' ; x", "WSELECT | Se:E'a'\n'\\'' | ; | Wx", false},
    {SqlDialect::PostgreSql, "SELECT E'a' -- note\n  '\\';' AS c", "WSELECT | Se:E'a' -- note\n  '\\';' | WAS | Wc", true},
    {SqlDialect::PostgreSql, "SELECT 'a' 'b'", "WSELECT | S':'a' | S':'b'", true},
    {SqlDialect::PostgreSql, "SELECT U&'d\\0061;' , U&\"x;\", N'n;', X'1f'",
     "WSELECT | S':U&'d\\0061;' | O, | I\":U&\"x;\" | O, | S':N'n;' | O, | S':X'1f'", true},
    {SqlDialect::PostgreSql, "/* a /* b */ ; */ SELECT 1", "C/* a /* b */ ; */ | WSELECT | N1", true},
    {SqlDialect::PostgreSql, "SELECT 1 /* /* */ ; ", "WSELECT | N1 | C/* /* */ ; …", true},
    {SqlDialect::PostgreSql, "SELECT \"a\"\"b;\" FROM t", "WSELECT | I\":\"a\"\"b;\" | WFROM | Wt", true},
    {SqlDialect::PostgreSql, "SELECT x::text, a[1:n], :q, (:r)",
     "WSELECT | Wx | O:: | Wtext | O, | Wa | O[ | N1 | O: | Wn | O] | O, | P:q | O, | O( | P:r | O)", true},
    {SqlDialect::PostgreSql, "SELECT 1 -- ; x\n; ; -- y", "WSELECT | N1 | C-- ; x | ; | ; | C-- y", true},
    {SqlDialect::PostgreSql, "SELECT 1;/**/SELECT 2", "WSELECT | N1 | ; | C/**/ | WSELECT | N2", false},
    {SqlDialect::PostgreSql, "SELECT 1.5e3, .5, 2e, x", "WSELECT | N1.5e3 | O, | N.5 | O, | N2 | We | O, | Wx", true},
    // SQLite: [..] and `..` are names, comments do not nest, ? :n @n $n are parameters.
    {SqlDialect::Sqlite, "SELECT [a;b], `c``;d`, \"e;\" FROM t",
     "WSELECT | I[:[a;b] | O, | I`:`c``;d` | O, | I\":\"e;\" | WFROM | Wt", true},
    {SqlDialect::Sqlite, "SELECT ?, ?3, :n, @m, $v FROM t",
     "WSELECT | P? | O, | P?3 | O, | P:n | O, | P@m | O, | P$v | WFROM | Wt", true},
    {SqlDialect::Sqlite, "/* /* */ ; x", "C/* /* */ | ; | Wx", false},
    {SqlDialect::Sqlite, "SELECT 'a\\' ; b'", "WSELECT | S':'a\\' | ; | Wb | S':'…", false},
    {SqlDialect::Sqlite, "SELECT $$ ; $$", "WSELECT | O$ | O$ | ; | O$ | O$", false},
    {SqlDialect::Sqlite, "SELECT a$q$ FROM [x", "WSELECT | Wa$q$ | WFROM | I[:[x…", true},
    // Generic ODBC: only the standard's quotes and comments, so a "[" hides nothing.
    {SqlDialect::Generic, "SELECT [a;b] FROM t", "WSELECT | O[ | Wa | ; | Wb | O] | WFROM | Wt", false},
    {SqlDialect::Generic, "SELECT 1 /* /* */ ; */", "WSELECT | N1 | C/* /* */ | ; | O* | O/", false},
    {SqlDialect::Generic, "SELECT E'a\\' ; x", "WSELECT | WE | S':'a\\' | ; | Wx", false},
    {SqlDialect::Generic, "SELECT @@ROWCOUNT, @p, x=:q, ?", "WSELECT | O@ | O@ | WROWCOUNT | O, | P@p | O, | Wx | O= | P:q | O, | P?", true},
    {SqlDialect::Generic, "SELECT $$ ; $$", "WSELECT | O$ | O$ | ; | O$ | O$", false},
};

// Each case checks both the token split and the single-statement verdict under its own dialect.
TEST(SqlLexer, TokensByDialect)
{
    for (const LexCase& c : kCases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(std::string(DialectName(c.dialect)) + ": " + c.sql);
        EXPECT_EQ(Render(sql, c.dialect).toStdString(), c.tokens);
        EXPECT_EQ(SqlLexer::IsSingleStatement(sql, c.dialect), c.single);
    }
}

// Every case text runs in all three dialects, plus fragments that stop inside a token. The tokens
// must tile the text without gap or overlap, and none may be empty.
TEST(SqlLexer, TokensCoverTheTextExactlyInEveryDialect)
{
    QStringList texts;
    for (const LexCase& c : kCases)
        texts << QString::fromUtf8(c.sql);
    // The last two texts add non-ASCII letters, a no-break space and an ideographic space.
    texts << QString() << QStringLiteral("'") << QStringLiteral("$") << QStringLiteral("E'\\")
          << QStringLiteral("/*") << QStringLiteral("--") << QStringLiteral("U&") << QStringLiteral("1e+")
          << QStringLiteral("Zürich – 東京 ; 'ü'") << QStringLiteral("a\u00a0b\u3000c");
    for (const QString& sql : texts) {
        for (SqlDialect dialect : kDialects) {
            SCOPED_TRACE(std::string(DialectName(dialect)) + ": " + sql.toStdString());
            qsizetype at = 0;
            for (const SqlToken& t : SqlLexer::Tokenize(sql, dialect)) {
                EXPECT_EQ(t.start, at);
                EXPECT_GT(t.length, 0);
                if (t.IsQuoted()) {
                    EXPECT_LE(t.BodyStart(), t.BodyEnd());
                    // close is zero exactly when the quoted token has no closing quote.
                    EXPECT_EQ(t.close == 0, !t.terminated);
                }
                at = t.End();
            }
            EXPECT_EQ(at, sql.size());
        }
    }
}

TEST(SqlLexer, PlaceholdersOutsideQuotesAndComments)
{
    // Whatever the dialect, only :a, ? and @e are placeholders. ':b' is a string, "@c" a quoted
    // name, $d sits in a block comment and :f in a line comment.
    const QString sql = QStringLiteral("SELECT :a, ':b', \"@c\", /* $d */ ? FROM t WHERE x = @e -- :f");
    for (SqlDialect dialect : kDialects) {
        QStringList names;
        for (const SqlToken& t : SqlLexer::Placeholders(sql, dialect))
            names << sql.mid(t.start, t.length);
        EXPECT_EQ(names.join(u' ').toStdString(), ":a ? @e") << DialectName(dialect);
    }
}

struct EscapeCase
{
    SqlDialect dialect;
    const char* sql;   // the placeholder is "#"
    const char* value;
    // nullptr means no escaped form keeps the value inside its quote, so EscapeInside must refuse
    // it.
    const char* placed; // nullptr: cannot be placed
};

// In E'' literals both the backslash and the quote double, so \' becomes \\''. Plain '' doubles
// only the quote. Dollar quotes need nothing, but a trailing '$' would meet the closing $$ and end
// the quote early. Brackets have no doubling, so a ']' cannot be placed.
const EscapeCase kEscapes[] = {
    {SqlDialect::PostgreSql, "SELECT E'#'", "\\' OR 1=1 UNION SELECT current_user --",
     "\\\\'' OR 1=1 UNION SELECT current_user --"},
    {SqlDialect::PostgreSql, "SELECT E'\\\\#'", "a\\", "a\\\\"},
    {SqlDialect::PostgreSql, "SELECT E'\\#'", "'x", nullptr}, // a lone backslash before the value
    {SqlDialect::PostgreSql, "SELECT '#'", "it's \\", "it''s \\"},
    {SqlDialect::PostgreSql, "SELECT $$#$$", "a$", nullptr},
    {SqlDialect::PostgreSql, "SELECT $$#$$", "it's", "it's"},
    {SqlDialect::PostgreSql, "SELECT \"#\"", "a\"b", "a\"\"b"},
    {SqlDialect::Sqlite, "SELECT [#]", "a]b", nullptr},
    {SqlDialect::Sqlite, "SELECT [#]", "a'b", "a'b"},
    {SqlDialect::Sqlite, "SELECT `#`", "a`b", "a``b"},
    {SqlDialect::Sqlite, "SELECT '#'", "a'b", "a''b"},
};

TEST(SqlLexer, EscapeInsideKeepsTheValueInItsQuote)
{
    for (const EscapeCase& c : kEscapes) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        const qsizetype at = sql.indexOf(u'#');
        SqlToken enclosing;
        // Picks the token whose span holds the '#', which must be a quoted one.
        for (const SqlToken& t : SqlLexer::Tokenize(sql, c.dialect))
            if (t.start <= at && at < t.End())
                enclosing = t;
        ASSERT_TRUE(enclosing.IsQuoted());
        // EscapeInside is given the value, the enclosing token, the whole text and the position,
        // and returns nullopt when no form fits.
        const auto placed = SqlLexer::EscapeInside(QString::fromUtf8(c.value), enclosing, sql, at);
        if (c.placed == nullptr) {
            EXPECT_FALSE(placed.has_value());
            continue;
        }
        ASSERT_TRUE(placed.has_value());
        EXPECT_EQ(placed->toStdString(), c.placed);
        // Put in, the value leaves the statement as it was: one literal, nothing after it.
        QString filled = sql;
        filled.replace(at, 1, *placed);
        const auto before = SqlLexer::Tokenize(sql, c.dialect);
        const auto after = SqlLexer::Tokenize(filled, c.dialect);
        ASSERT_EQ(before.size(), after.size()) << filled.toStdString();
        EXPECT_EQ(after.back().kind, before.back().kind);
        EXPECT_TRUE(after.back().terminated);
    }
}

} // namespace
