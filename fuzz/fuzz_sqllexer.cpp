// Fuzz target: the SQL lexer, the read-only guard and the clause splitter over every dialect.
// Invariants: the tokens cover the text exactly, the one-statement answer agrees with the tokens,
// a value escaped for a quote stays inside that quote, and nothing crashes.

#include "core/sql/sqlclausesplitter.h"
#include "core/sql/sqlreadonlyguard.h"

#include <volibrary/data/sqllexer.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using volibrary::data::SqlDialect;
using volibrary::data::SqlLexer;
using volibrary::data::SqlToken;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void FuzzDialect(const QString& sql, SqlDialect dialect)
{
    const auto tokens = SqlLexer::Tokenize(sql, dialect);
    qsizetype at = 0;
    bool ended = false;
    bool second = false;
    for (const SqlToken& t : tokens) {
        Check(t.start == at && t.length > 0);
        if (t.IsQuoted()) {
            Check(t.open > 0 && t.BodyStart() <= t.BodyEnd());
            Check(t.terminated == (t.close > 0));
        }
        if (t.kind == SqlToken::Kind::Semicolon)
            ended = true;
        else if (!t.IsBlank() && ended)
            second = true;
        at = t.End();
    }
    Check(at == sql.size());
    Check(SqlLexer::IsSingleStatement(sql, dialect) == !second);
    if (second)
        Check(tabulor::SqlReadOnlyGuard::IsRefused(sql, dialect));

    // A value (a piece of the input) escaped into the first terminated quote stays inside it.
    for (const SqlToken& t : tokens) {
        if (!t.IsQuoted() || !t.terminated)
            continue;
        const QString value = sql.left(64);
        const auto placed = SqlLexer::EscapeInside(value, t, sql, t.BodyStart());
        if (placed) {
            QString filled = sql;
            filled.insert(t.BodyStart(), *placed);
            const auto after = SqlLexer::Tokenize(filled, dialect);
            Check(after.size() == tokens.size());
            Check(SqlLexer::IsSingleStatement(filled, dialect) == !second);
        }
        break;
    }

    tabulor::SqlClauses clauses;
    tabulor::SqlClauseSplitter::Split(sql, clauses, dialect);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (SqlDialect dialect : {SqlDialect::Generic, SqlDialect::Sqlite, SqlDialect::PostgreSql})
        FuzzDialect(sql, dialect);
    return 0;
}
