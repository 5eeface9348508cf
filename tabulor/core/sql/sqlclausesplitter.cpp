#include "core/sql/sqlclausesplitter.h"

#include <array>
#include <initializer_list>

namespace tabulor {

namespace {

enum Keyword { Select, From, Where, GroupBy, Having, OrderBy, KeywordCount };

constexpr std::array<QStringView, KeywordCount> kKeywords = {
    u"select", u"from", u"where", u"group by", u"having", u"order by"};

// Position of each keyword, -1 when not found.
using Positions = std::array<qsizetype, KeywordCount>;

// The end of a clause: the first of `candidates`, in the order given, that was recorded after FROM.
qsizetype EndOf(const Positions& at, std::initializer_list<Keyword> candidates, qsizetype textEnd)
{
    for (Keyword k : candidates) {
        if (at[k] >= 0 && at[k] > at[From])
            return at[k];
    }
    return textEnd;
}

QString Cut(const QString& text, qsizetype start, qsizetype end)
{
    if (start < 0)
        return {};
    if (end < start)
        end = text.size();
    return text.mid(start, end - start);
}

// Text in front of the SELECT keyword is dropped, except a leading WITH list of common table
// expressions: the query's SELECT reads from those names, so without them it cannot run.
int StartOfSelectClause(const QString& text, int selectAt)
{
    int start = 0;
    while (start < selectAt && text.at(start).isSpace())
        ++start;
    const QStringView lead = QStringView(text).mid(start, selectAt - start);
    if (lead.size() > 4 && lead.startsWith(u"with", Qt::CaseInsensitive)
        && (lead.at(4).isSpace() || lead.at(4) == u'('))
        return start;
    return selectAt;
}

} // namespace

SqlClauseSplitter::Result SqlClauseSplitter::Split(const QString& text, SqlClauses& clauses,
                                                   volibrary::data::SqlDialect dialect)
{
    using volibrary::data::SqlToken;
    Positions at;
    at.fill(-1);
    int depth = 0;
    QString word;
    qsizetype wordStart = 0;
    // One character of the scan: c is lower-cased, with separators given as ' '.
    auto step = [&](QChar c, qsizetype pos) {
        if (c == u',') {
            if (depth == 0)
                word.clear();
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            --depth;
        } else if (c != u' ') {
            if (word.isEmpty())
                wordStart = pos;
            word.append(c);
        } else if (depth == 0) {
            bool recognised = false;
            for (int k = 0; k < KeywordCount; ++k) {
                if (word == kKeywords[k]) {
                    if (at[k] < 0)
                        at[k] = wordStart;
                    recognised = true;
                    break;
                }
            }
            if (!recognised && (word == u"group" || word == u"order"))
                word.append(u' '); // read "group by" / "order by" across exactly one space
            else
                word.clear();
        } else {
            word.clear();
        }
    };

    volibrary::data::SqlLexer lexer(text, dialect);
    SqlToken token;
    while (lexer.Next(token)) {
        if (token.IsComment()) {
            step(u' ', token.start);
        } else if (token.IsQuoted()) {
            // Stands in the word as one character that no keyword holds.
            step(QChar(0x1), token.start);
        } else {
            for (qsizetype i = token.start; i < token.End(); ++i) {
                const QChar c = text.at(i);
                step(c == u'\r' || c == u'\n' || c == u'\t' ? QChar(u' ') : c.toLower(), i);
            }
        }
    }
    const qsizetype n = text.size();

    if (at[Select] < 0 || at[From] < 0)
        return depth != 0 ? Result::UnmatchedBraces : Result::KeywordsMissing;

    SqlClauses split;
    split.select = Cut(text, StartOfSelectClause(text, at[Select]), at[From]);
    split.from = Cut(text, at[From], EndOf(at, {Where, GroupBy, Having, OrderBy}, n));
    if (at[Where] > at[From])
        split.where = Cut(text, at[Where], EndOf(at, {GroupBy, Having, OrderBy}, n));
    if (at[GroupBy] >= 0)
        split.groupBy = Cut(text, at[GroupBy], EndOf(at, {Having, OrderBy}, n));
    if (at[Having] >= 0)
        split.having = Cut(text, at[Having], EndOf(at, {OrderBy}, n));
    if (at[OrderBy] >= 0)
        split.orderBy = Cut(text, at[OrderBy], n);
    clauses = split;
    return Result::Ok;
}

QString SqlClauseSplitter::ErrorMessage(Result result)
{
    QString text = QStringLiteral(
        "This report has a syntax error in the database query (SQL)!\r\n\r\nError:  ");
    if (result == Result::UnmatchedBraces)
        text += QStringLiteral("Un-matched braces in the query");
    else
        text += QStringLiteral("SELECT or FROM keywords were not identified in the query");
    return text;
}

} // namespace tabulor
