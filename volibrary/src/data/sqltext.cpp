#include "sqltext.h"

namespace volibrary::data::internal {

bool IsSingleStatement(const QString& sql)
{
    const int n = int(sql.size());
    bool ended = false; // a ';' closed the first statement
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        // Only LF ends a line comment here.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // Nesting is counted in every dialect.
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (sql[i] == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (sql[i] == QLatin1Char('*') && i + 1 < n && sql[i + 1] == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char(';')) {
            ended = true;
            ++i;
            continue;
        }
        if (ended)
            return false;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            // Only E'...' strings escape with a backslash; elsewhere it is an ordinary character.
            const bool backslashEscapes = c == QLatin1Char('\'') && i > 0
                && (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e'))
                && (i < 2 || !(sql[i - 2].isLetterOrNumber() || sql[i - 2] == QLatin1Char('_')));
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // A "]" is never doubled, so the first one closes a bracketed name.
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (backslashEscapes && sql[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                ++i;
            }
            // Steps past the closing quote; on unterminated text this leaves i past n and the loop
            // ends.
            ++i;
            continue;
        }
        if (c == QLatin1Char('$')) {
            // $tag$ ... $tag$ (PostgreSQL); a lone $1 parameter is not a quote.
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // A tag may be empty ($$) but must not start with a digit, so $1$ is not a quote.
            if (j < n && sql[j] == QLatin1Char('$') && !(j > i + 1 && sql[i + 1].isDigit())) {
                const QString tag = sql.mid(i, j - i + 1);
                const int close = int(sql.indexOf(tag, j + 1));
                // With no closing tag, the rest of the text is the body.
                i = close < 0 ? n : close + int(tag.size());
                continue;
            }
        }
        ++i;
    }
    return true;
}

} // namespace volibrary::data::internal
