// The one SQL lexer. Its rules follow the databases' own tokenizers (PostgreSQL's scan.l,
// SQLite's tokenize.c) for everything that decides where a quote, a comment or a statement ends;
// inside a statement it only tells names, numbers, placeholders and single symbols apart.

#include <volibrary/data/sqllexer.h>

namespace volibrary::data {

namespace {

using Kind = SqlToken::Kind;
using Quote = SqlToken::Quote;

// Only the six ASCII white space characters count; a no-break space is at or above 0x80 and so
// belongs to a name.
bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f' || u == u'\v';
}

// Either CR or LF ends a -- comment, so with CR LF the comment stops at the CR.
bool IsNewline(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Both databases read every byte from 0x80 on as part of a name, so any character beyond ASCII
// continues a name here too (a no-break space included).
bool IsIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' || u >= 0x80;
}

bool IsIdentCont(QChar c)
{
    return IsIdentStart(c) || IsDigit(c) || c == u'$';
}

// A dollar-quote tag is a name without "$" in it.
bool IsTagCont(QChar c)
{
    return IsIdentStart(c) || IsDigit(c);
}

} // namespace

// from is the index after the opening quote; returns the index past the closing one, or the length
// with terminated cleared. For 'a''b' with from 1, the pair at 2 and 3 is skipped and the quote at
// 5 ends it, giving 6.
qsizetype SqlLexer::ScanSingle(qsizetype from, bool backslashEscapes, bool& terminated) const
{
    const qsizetype n = m_sql.size();
    qsizetype e = from;
    while (true) {
        while (e < n) {
            const QChar c = m_sql[e];
            if (backslashEscapes && c == u'\\') {
                // A trailing backslash moves e past n; the e >= n test below still reports the
                // literal as unterminated.
                e += 2;
                continue;
            }
            if (c == u'\'') {
                if (At(e + 1) == u'\'') {
                    e += 2;
                    continue;
                }
                break;
            }
            ++e;
        }
        if (e >= n) {
            terminated = false;
            return n;
        }
        // PostgreSQL joins two literals separated by white space with a line break into one, and
        // the second part is read in the first one's mode (an E'' part makes the next one E'').
        if (m_dialect == SqlDialect::PostgreSql) {
            const qsizetype next = ContinuationQuote(e + 1);
            if (next >= 0) {
                // Scanning resumes inside the next part, so one token spans both parts and
                // whatever lies between them.
                e = next + 1;
                continue;
            }
        }
        terminated = true;
        return e + 1;
    }
}

// Returns the index of a quote continuing the literal, or -1. A line break is required, so 'a' 'b'
// on one line gives -1; after it, blanks, more breaks and whole -- comment lines may come.
qsizetype SqlLexer::ContinuationQuote(qsizetype from) const
{
    // horizontal white space or -- comments, one line break, then blanks or whole comment lines
    const qsizetype n = m_sql.size();
    qsizetype e = from;
    while (e < n) {
        const QChar c = m_sql[e];
        if (c == u' ' || c == u'\t' || c == u'\f') {
            ++e;
        } else if (c == u'-' && At(e + 1) == u'-') {
            while (e < n && !IsNewline(m_sql[e]))
                ++e;
        } else {
            break;
        }
    }
    if (e >= n || !IsNewline(m_sql[e]))
        return -1;
    ++e;
    while (e < n) {
        const QChar c = m_sql[e];
        if (IsSpace(c) && c != u'\v') {
            ++e;
        } else if (c == u'-' && At(e + 1) == u'-') {
            qsizetype f = e;
            while (f < n && !IsNewline(m_sql[f]))
                ++f;
            if (f >= n)
                return -1;
            e = f + 1;
        } else {
            break;
        }
    }
    return At(e) == u'\'' ? e : -1;
}

// Scans a body where the doubled quote character stands for itself; there are no backslash escapes
// and no continuation.
qsizetype SqlLexer::ScanDoubled(qsizetype from, QChar quote, bool& terminated) const
{
    const qsizetype n = m_sql.size();
    qsizetype e = from;
    while (e < n) {
        if (m_sql[e] == quote) {
            if (At(e + 1) == quote) {
                e += 2;
                continue;
            }
            terminated = true;
            return e + 1;
        }
        ++e;
    }
    terminated = false;
    return n;
}

qsizetype SqlLexer::ScanBlockComment(qsizetype from, bool& terminated) const
{
    // PostgreSQL nests block comments; SQLite and the standard end one at the first "*/".
    const bool nested = m_dialect == SqlDialect::PostgreSql;
    const qsizetype n = m_sql.size();
    qsizetype e = from + 2;
    int depth = 1;
    while (e < n) {
        if (nested && m_sql[e] == u'/' && At(e + 1) == u'*') {
            ++depth;
            e += 2;
        } else if (m_sql[e] == u'*' && At(e + 1) == u'/') {
            e += 2;
            if (--depth == 0) {
                terminated = true;
                return e;
            }
        } else {
            ++e;
        }
    }
    terminated = false;
    return n;
}

// from is the index of a "$"; returns the index past the tag's closing "$", or -1. "$$" gives from
// + 2, "$body$" gives from + 6, and "$1" or an unclosed "$abc" give -1.
qsizetype SqlLexer::DollarTagEnd(qsizetype from) const
{
    qsizetype j = from + 1;
    if (At(j) == u'$')
        return j + 1;
    if (!IsIdentStart(At(j)))
        return -1;
    ++j;
    while (j < m_sql.size() && IsTagCont(m_sql[j]))
        ++j;
    return At(j) == u'$' ? j + 1 : -1;
}

// at is the index of the sigil; at == 0 is tested first so the character before it is read only
// when it exists.
bool SqlLexer::PlaceholderMayStartAfter(qsizetype at) const
{
    // SQLite reads :name, @name and $name as parameters wherever they stand. Elsewhere they are
    // taken as placeholders only where no name, number or bracket runs into them, so that an
    // array slice a[1:n] or SQL Server's @@ROWCOUNT stay what they are.
    if (m_dialect == SqlDialect::Sqlite || at == 0)
        return true;
    const QChar p = m_sql[at - 1];
    return !(IsIdentCont(p) || p == u']' || p == u')' || p == u'@' || p == u':' || p == u'"');
}

// Reads the token at m_pos and moves m_pos to its end, returning false once the text is used up.
// Each branch consumes at least one character, so repeated calls cover the text with adjacent
// tokens. Prefixed literals are tried before names so E'x' is not read as the word E and a string.
bool SqlLexer::Next(SqlToken& token)
{
    const qsizetype n = m_sql.size();
    if (m_pos >= n)
        return false;
    const qsizetype i = m_pos;
    const QChar c = m_sql[i];
    const QChar next = At(i + 1);
    const bool postgres = m_dialect == SqlDialect::PostgreSql;
    const bool sqlite = m_dialect == SqlDialect::Sqlite;
    token = SqlToken{};
    token.start = i;

    auto finish = [&](Kind kind, qsizetype end) {
        token.kind = kind;
        token.length = end - i;
        m_pos = end;
        return true;
    };
    // open and close are delimiter lengths; close is 0 for an unterminated token. Each caller sets
    // token.terminated before calling.
    auto quoted = [&](Kind kind, Quote quote, qsizetype open, qsizetype end, qsizetype close) {
        token.quote = quote;
        token.open = open;
        token.close = token.terminated ? close : 0;
        return finish(kind, end);
    };
    // Like the Word scan but stopping at "$": @p$1 gives the placeholder @p.
    auto nameEnd = [&](qsizetype from) {
        qsizetype e = from;
        while (e < n && IsIdentCont(m_sql[e]) && m_sql[e] != u'$')
            ++e;
        return e;
    };

    if (IsSpace(c)) {
        qsizetype e = i + 1;
        while (e < n && IsSpace(m_sql[e]))
            ++e;
        return finish(Kind::Space, e);
    }
    if (c == u'-' && next == u'-') {
        qsizetype e = i + 2;
        while (e < n && !IsNewline(m_sql[e]))
            ++e;
        // The newline is not part of the comment; it comes back as the next Space token.
        return finish(Kind::LineComment, e);
    }
    if (c == u'/' && next == u'*') {
        const qsizetype e = ScanBlockComment(i, token.terminated);
        return finish(Kind::BlockComment, e);
    }
    if (c == u';')
        return finish(Kind::Semicolon, i + 1);
    if (c == u'\'') {
        const qsizetype e = ScanSingle(i + 1, false, token.terminated);
        return quoted(Kind::String, Quote::Single, 1, e, 1);
    }
    if (c == u'"') {
        const qsizetype e = ScanDoubled(i + 1, u'"', token.terminated);
        return quoted(Kind::QuotedIdentifier, Quote::Double, 1, e, 1);
    }
    if (sqlite && c == u'[') {
        const qsizetype close = m_sql.indexOf(u']', i + 1);
        token.terminated = close >= 0;
        // Brackets have no escape: the first "]" closes, so in [a]]b] the identifier is [a].
        return quoted(Kind::QuotedIdentifier, Quote::Bracket, 1, close < 0 ? n : close + 1, 1);
    }
    if (sqlite && c == u'`') {
        const qsizetype e = ScanDoubled(i + 1, u'`', token.terminated);
        return quoted(Kind::QuotedIdentifier, Quote::Backtick, 1, e, 1);
    }
    if (postgres) {
        // Prefixed literals start only where a token starts: in abcE'x' the E belongs to the name.
        if ((c == u'e' || c == u'E') && next == u'\'') {
            const qsizetype e = ScanSingle(i + 2, true, token.terminated);
            return quoted(Kind::String, Quote::Escape, 2, e, 1);
        }
        if ((c == u'b' || c == u'B' || c == u'x' || c == u'X' || c == u'n' || c == u'N') &&
            next == u'\'') {
            const qsizetype e = ScanSingle(i + 2, false, token.terminated);
            return quoted(Kind::String, Quote::Single, 2, e, 1);
        }
        if ((c == u'u' || c == u'U') && next == u'&' && At(i + 2) == u'\'') {
            const qsizetype e = ScanSingle(i + 3, false, token.terminated);
            return quoted(Kind::String, Quote::Single, 3, e, 1);
        }
        if ((c == u'u' || c == u'U') && next == u'&' && At(i + 2) == u'"') {
            const qsizetype e = ScanDoubled(i + 3, u'"', token.terminated);
            return quoted(Kind::QuotedIdentifier, Quote::Double, 3, e, 1);
        }
    }
    if (IsIdentStart(c)) {
        // A name runs on over digits and "$": a$q$ is one name, not a name and a dollar quote.
        qsizetype e = i + 1;
        while (e < n && IsIdentCont(m_sql[e]))
            ++e;
        return finish(Kind::Word, e);
    }
    // An exponent is taken only when a digit follows the e or its sign: "1.5e+3" is one number,
    // "1e" is 1 then the word e, and "1..2" gives "1." then ".2".
    if (IsDigit(c) || (c == u'.' && IsDigit(next))) {
        qsizetype e = i;
        while (e < n && IsDigit(m_sql[e]))
            ++e;
        if (At(e) == u'.') {
            ++e;
            while (e < n && IsDigit(m_sql[e]))
                ++e;
        }
        if ((At(e) == u'e' || At(e) == u'E') &&
            (IsDigit(At(e + 1)) || ((At(e + 1) == u'+' || At(e + 1) == u'-') && IsDigit(At(e + 2))))) {
            e += 2;
            while (e < n && IsDigit(m_sql[e]))
                ++e;
        }
        return finish(Kind::Number, e);
    }
    if (c == u'$') {
        // Tried in order: positional $n, dollar quote, $name. "$t$x$t$" is a string with open and
        // close of 3, "$abc" with no closing "$" a placeholder, and a lone "$" a symbol.
        if (postgres) {
            if (IsDigit(next)) {
                qsizetype e = i + 1;
                while (e < n && IsDigit(m_sql[e]))
                    ++e;
                return finish(Kind::Placeholder, e);
            }
            const qsizetype tagEnd = DollarTagEnd(i);
            if (tagEnd > 0) {
                const QStringView tag = m_sql.mid(i, tagEnd - i);
                // The body ends at the first later exact occurrence of the same tag.
                const qsizetype close = m_sql.indexOf(tag, tagEnd);
                token.terminated = close >= 0;
                return quoted(Kind::String, Quote::Dollar, tag.size(),
                              close < 0 ? n : close + tag.size(), tag.size());
            }
            if (IsIdentStart(next))
                return finish(Kind::Placeholder, nameEnd(i + 1));
        } else if (PlaceholderMayStartAfter(i) && IsIdentCont(next) && next != u'$') {
            return finish(Kind::Placeholder, nameEnd(i + 1));
        }
        return finish(Kind::Symbol, i + 1);
    }
    if (c == u'?') {
        qsizetype e = i + 1;
        // Only SQLite reads ?NNN as one parameter; elsewhere ?1 is "?" followed by the number 1.
        if (sqlite) {
            while (e < n && IsDigit(m_sql[e]))
                ++e;
        }
        return finish(Kind::Placeholder, e);
    }
    if (c == u':') {
        // Taking "::" whole keeps the second colon of x::int from starting a placeholder.
        if (next == u':')
            return finish(Kind::Symbol, i + 2);
        // SQLite accepts :1; other dialects need a name start after the colon.
        const bool nameFollows = sqlite ? (IsIdentCont(next) && next != u'$') : IsIdentStart(next);
        if (nameFollows && PlaceholderMayStartAfter(i))
            return finish(Kind::Placeholder, nameEnd(i + 1));
        return finish(Kind::Symbol, i + 1);
    }
    if (c == u'@') {
        const bool nameFollows = sqlite ? (IsIdentCont(next) && next != u'$') : IsIdentStart(next);
        if (nameFollows && PlaceholderMayStartAfter(i))
            return finish(Kind::Placeholder, nameEnd(i + 1));
        return finish(Kind::Symbol, i + 1);
    }
    // Any other character is a one-character symbol, so "<=" gives two symbols.
    return finish(Kind::Symbol, i + 1);
}

std::vector<SqlToken> SqlLexer::Tokenize(QStringView sql, SqlDialect dialect)
{
    std::vector<SqlToken> tokens;
    SqlLexer lexer(sql, dialect);
    SqlToken token;
    while (lexer.Next(token))
        tokens.push_back(token);
    return tokens;
}

// True for empty text and for semicolons followed only by blank tokens, as in "select 1;;"; a ";"
// inside a quote or comment is part of that token and does not count.
bool SqlLexer::IsSingleStatement(QStringView sql, SqlDialect dialect)
{
    SqlLexer lexer(sql, dialect);
    SqlToken token;
    bool ended = false;
    while (lexer.Next(token)) {
        if (token.kind == Kind::Semicolon)
            ended = true;
        else if (!token.IsBlank() && ended)
            return false;
    }
    return true;
}

// Collects placeholder tokens in text order; each span includes its sigil, as in ":name" or "$1".
std::vector<SqlToken> SqlLexer::Placeholders(QStringView sql, SqlDialect dialect)
{
    std::vector<SqlToken> found;
    SqlLexer lexer(sql, dialect);
    SqlToken token;
    while (lexer.Next(token)) {
        if (token.kind == Kind::Placeholder)
            found.push_back(token);
    }
    return found;
}

// Returns value escaped for splicing into the token's body at index at, or nullopt when it cannot
// fit. Single quotes double (O'Brien becomes O''Brien); a dollar body refuses any "$", which could
// form the closing tag, and a bracket body refuses "]", which has no escape.
std::optional<QString> SqlLexer::EscapeInside(const QString& value, const SqlToken& token,
                                              QStringView sql, qsizetype at)
{
    QString text = value;
    switch (token.quote) {
    case Quote::None:
        return std::nullopt;
    case Quote::Single:
        return text.replace(u'\'', QStringLiteral("''"));
    case Quote::Escape: {
        // A lone backslash right before the value would escape its first character.
        qsizetype backslashes = 0;
        // Counts the backslashes directly before at, within the body: an odd count would escape
        // the value's first character.
        for (qsizetype p = at - 1; p >= token.BodyStart() && sql[p] == u'\\'; --p)
            ++backslashes;
        if (backslashes % 2 != 0)
            return std::nullopt;
        return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''"));
    }
    case Quote::Dollar:
        if (value.contains(u'$'))
            return std::nullopt;
        return text;
    case Quote::Double:
        return text.replace(u'"', QStringLiteral("\"\""));
    case Quote::Bracket:
        if (value.contains(u']'))
            return std::nullopt;
        return text;
    case Quote::Backtick:
        return text.replace(u'`', QStringLiteral("``"));
    }
    return std::nullopt;
}

} // namespace volibrary::data
