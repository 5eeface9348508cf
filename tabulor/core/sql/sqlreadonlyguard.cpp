#include "core/sql/sqlreadonlyguard.h"

#include <array>

namespace tabulor {

namespace {

constexpr std::array<QStringView, 6> kBlockedKeywords = {u"ALTER", u"DELETE", u"DROP", u"INSERT",
                                                         u"RENAME", u"UPDATE"};

} // namespace

bool SqlReadOnlyGuard::IsRefused(const QString& sql)
{
    return HasBlockedKeyword(sql.toUpper()) || HasSecondStatement(sql);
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
            if (after < upper.size() && upper.at(after).isSpace())
                return true;
            from = at + 1;
        }
    }
    return false;
}

bool SqlReadOnlyGuard::HasSecondStatement(const QString& sql)
{
    // A ";" ends the statement; anything but white space, further ";" and comments after it is a
    // second statement. Quoted texts and comments are skipped so that a ";" inside them counts
    // for nothing.
    enum class State { Code, Single, Double, Bracket, Backtick, LineComment, BlockComment };
    State state = State::Code;
    bool ended = false;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        switch (state) {
        case State::Code:
            if (c == u'-' && next == u'-') {
                state = State::LineComment;
                ++i;
            } else if (c == u'/' && next == u'*') {
                state = State::BlockComment;
                ++i;
            } else if (c == u';') {
                ended = true;
            } else if (c.isSpace()) {
                // nothing
            } else if (ended) {
                return true;
            } else if (c == u'\'') {
                state = State::Single;
            } else if (c == u'"') {
                state = State::Double;
            } else if (c == u'[') {
                state = State::Bracket;
            } else if (c == u'`') {
                state = State::Backtick;
            }
            break;
        case State::Single:
            if (c == u'\'')
                state = State::Code; // a doubled quote re-enters at once, which is the same
            break;
        case State::Double:
            if (c == u'"')
                state = State::Code;
            break;
        case State::Bracket:
            if (c == u']')
                state = State::Code;
            break;
        case State::Backtick:
            if (c == u'`')
                state = State::Code;
            break;
        case State::LineComment:
            if (c == u'\n' || c == u'\r')
                state = State::Code;
            break;
        case State::BlockComment:
            if (c == u'*' && next == u'/') {
                state = State::Code;
                ++i;
            }
            break;
        }
    }
    return false;
}

} // namespace tabulor
