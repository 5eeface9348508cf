// Block fetching for the PostgreSQL backend.
//
// A whole result comes from COPY (query) TO STDOUT: the server streams its rows as text lines,
// read one at a time into blocks, so memory stays bounded whatever the size of the result (the
// server waits while this side is busy), and a cancel or time-out is seen between blocks.
// Measured on 1,000,000 rows, the server sends them that way in under half the time of a
// cursor's FETCHes (whatever their size, text or binary). Queries with parameters and loads with
// a row limit use a server-side cursor (DECLARE ... CURSOR inside the statement's READ ONLY
// transaction) read with FETCH a few thousand rows at a time; the next FETCH is sent before the
// rows of the last one are converted. Either way values come in the server's text form:
// integers, numerics and character data are already the shown text and are copied as they
// stand; the few types whose text differs from the shown one are converted in one pass without
// allocating (PgValueText).

#include "pgcursor.h"
#include "pgbackend.h"

#include <volibrary/data/dataerror.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace volibrary::data::internal {

namespace {

constexpr const char* kCursorName = "tabulor_rows";

// Type OIDs of the built-in types (pg_type.h), fixed since the first releases.
enum Oid : unsigned {
    kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kMoney = 790, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
    kTimestamp = 1114, kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700, kUuid = 2950,
};

// The statement as the server gets it: "?" marks become $1, $2, ... (the extended protocol's
// numbered parameters); everything else is sent as written, so the server reads exactly the
// text the lexer checked (an unterminated comment at the end stays and is refused there).
// `cursor` tells whether a cursor can be declared for it. `copyBody` is the query alone (up to
// its last token, without a closing ";") when it can stand inside "COPY (...) TO STDOUT": no
// parameters, and every parenthesis closed inside the query in the order opened, so the query
// can never close the parenthesis around it; empty otherwise.
QString StatementText(const QString& sql, int placeholderCount, bool& cursor, QString& copyBody)
{
    QString out;
    out.reserve(sql.size() + 8);
    int mark = 0;
    qsizetype copied = 0;
    QString first;
    int depth = 0;
    bool nested = true;       // parentheses closed in order so far
    bool semicolon = false;   // a ";" seen after the first token
    qsizetype lastEnd = 0;    // end of the last token that is neither blank nor ";"
    SqlLexer lexer(sql, SqlDialect::PostgreSql);
    SqlToken token;
    while (lexer.Next(token)) {
        // A quote or comment left open is the server's to refuse as it reads the whole text;
        // cutting the query at its last token would quietly drop it.
        if (!token.terminated)
            nested = false;
        if (token.IsBlank())
            continue;
        if (token.kind == SqlToken::Kind::Semicolon) {
            semicolon = semicolon || !first.isEmpty();
            continue;
        }
        if (semicolon)
            nested = false; // anything after a ";": not wrapped
        if (token.kind == SqlToken::Kind::Symbol && token.length == 1) {
            if (sql[token.start] == QLatin1Char('('))
                ++depth;
            else if (sql[token.start] == QLatin1Char(')') && --depth < 0)
                nested = false;
        }
        lastEnd = token.End();
        if (first.isEmpty())
            first = token.kind == SqlToken::Kind::Word ? sql.mid(token.start, token.length).toLower()
                                                       : sql.mid(token.start, 1);
        if (token.kind == SqlToken::Kind::Placeholder && sql.mid(token.start, token.length) == QLatin1String("?")
            && mark < placeholderCount) {
            out += QStringView(sql).mid(copied, token.start - copied);
            out += QLatin1Char('$') + QString::number(++mark);
            copied = token.End();
        }
    }
    out += QStringView(sql).mid(copied);
    cursor = first == QLatin1String("select") || first == QLatin1String("with") || first == QLatin1String("values")
        || first == QLatin1String("table") || first == QLatin1String("(");
    copyBody.clear();
    if (cursor && placeholderCount == 0 && nested && depth == 0)
        copyBody = sql.left(lastEnd);
    return first.isEmpty() ? QString() : out;
}

// A stored procedure's name: words, quoted names and dots only, so it can be put into a call.
bool IsProcedureName(const QString& name)
{
    bool any = false;
    for (const SqlToken& token : SqlLexer::Tokenize(name, SqlDialect::PostgreSql)) {
        if (token.IsBlank())
            continue;
        const bool word = token.kind == SqlToken::Kind::Word || (token.kind == SqlToken::Kind::QuotedIdentifier && token.terminated);
        const bool dot = token.kind == SqlToken::Kind::Symbol && name.mid(token.start, token.length) == QLatin1String(".");
        if (!word && !dot)
            return false;
        any = any || word;
    }
    return any;
}

} // namespace

PgStatement PgStatement::Prepare(const ExecuteRequest& request)
{
    PgStatement statement;
    QString text;
    const int count = int(request.parameters.size());
    if (request.storedProcedure) {
        const QString name = request.text.trimmed();
        if (!IsProcedureName(name))
            throw DataError(DataError::SyntaxError, QStringLiteral("\"%1\" is not the name of a stored procedure.").arg(name));
        QStringList marks;
        for (int i = 1; i <= count; ++i)
            marks << QStringLiteral("$%1").arg(i);
        text = QStringLiteral("SELECT * FROM %1(%2)").arg(name, marks.join(QLatin1Char(',')));
        statement.cursor = true;
    } else {
        if (!SqlLexer::IsSingleStatement(request.text, SqlDialect::PostgreSql))
            throw DataError(DataError::PermissionDenied, QStringLiteral("Only one SQL statement is allowed in a query."));
        CheckPlaceholdersFilled(request.text, SqlDialect::PostgreSql, count);
        QString copyBody;
        text = StatementText(request.text, count, statement.cursor, copyBody);
        statement.copyBody = copyBody.toUtf8();
        if (text.isEmpty())
            throw DataError(DataError::SyntaxError, QStringLiteral("Command text was not set for the command object."));
    }
    statement.sql = text.toUtf8();
    for (const QVariant& value : request.parameters) {
        statement.nulls.push_back(value.isNull());
        statement.values.push_back(value.isNull() ? QByteArray() : value.toString().toUtf8());
    }
    return statement;
}

PgCursor::Conversion PgCursor::ConversionFor(unsigned oid)
{
    switch (oid) {
    case kFloat4: case kFloat8: return Conversion::Double;
    case kNumeric: return Conversion::Decimal;
    case kMoney: return Conversion::Money;
    case kBool: return Conversion::Boolean;
    case kDate: return Conversion::Date;
    case kTime: case kTimeTz: return Conversion::Time;
    case kTimestamp: case kTimestampTz: return Conversion::Timestamp;
    case kBytea: return Conversion::Bytea;
    default: return Conversion::Copy;
    }
}

PgCursor::PgCursor(PgBackend& backend, const PgStatement& statement, std::int64_t maxRecords,
                   const volibrary::CellTextCodec* display)
    : m_backend(backend), m_maxRecords(maxRecords), m_dates(display)
{
    // A whole result is read fastest with COPY (measured on 1,000,000 rows: the server sends
    // them in well under half the time a cursor's FETCHes take). A cursor stays for queries with
    // parameters (COPY takes none) and for a row limit (it asks only for the rows wanted).
    if (statement.cursor && !statement.copyBody.isEmpty() && maxRecords <= 0 && StartCopy(statement))
        return;
    std::vector<const char*> values;
    for (std::size_t i = 0; i < statement.values.size(); ++i)
        values.push_back(statement.nulls[i] ? nullptr : statement.values[i].constData());
    const QByteArray text = statement.cursor
        ? QByteArrayLiteral("DECLARE ") + kCursorName + QByteArrayLiteral(" NO SCROLL CURSOR FOR ") + statement.sql
        : statement.sql;
    // The extended protocol: exactly one statement, parameters apart from the text.
    PGresult* result = m_backend.Exec([&](PGconn* connection) {
        return PQsendQueryParams(connection, text.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                 nullptr, 0);
    });
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        try {
            m_backend.Throw(result, DataError::SyntaxError);
        } catch (...) {
            PQclear(result);
            throw;
        }
    }
    if (!statement.cursor) {
        m_hasRowset = status == PGRES_TUPLES_OK;
        m_serverDone = true;
        if (m_hasRowset) {
            m_current = result;
            Describe(result);
        } else {
            PQclear(result);
        }
        return;
    }
    PQclear(result);
    PGresult* description = m_backend.Exec([](PGconn* connection) { return PQsendDescribePortal(connection, kCursorName); });
    if (PQresultStatus(description) != PGRES_COMMAND_OK) {
        try {
            m_backend.Throw(description, DataError::SyntaxError);
        } catch (...) {
            PQclear(description);
            throw;
        }
    }
    m_hasRowset = true;
    Describe(description);
    PQclear(description);
}

void PgCursor::ThrowAndClear(PGresult* result, std::int32_t fallback) const
{
    try {
        m_backend.Throw(result, fallback);
    } catch (...) {
        PQclear(result);
        throw;
    }
}

bool PgCursor::StartCopy(const PgStatement& statement)
{
    // The query is parsed alone first (the unnamed statement, nothing runs): this gives its
    // columns and types, and proves it one complete query before it is put inside the COPY, so
    // nothing in it can end the parentheses around it.
    PGresult* prepared = m_backend.Exec([&](PGconn* connection) {
        return PQsendPrepare(connection, "", statement.copyBody.constData(), 0, nullptr);
    });
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        ThrowAndClear(prepared, DataError::SyntaxError);
    PQclear(prepared);
    PGresult* description = m_backend.Exec([](PGconn* connection) { return PQsendDescribePrepared(connection, ""); });
    if (PQresultStatus(description) != PGRES_COMMAND_OK)
        ThrowAndClear(description, DataError::SyntaxError);
    if (PQnfields(description) == 0) {
        PQclear(description); // a result without columns has no COPY lines to tell its rows apart
        return false;
    }
    Describe(description);
    PQclear(description);
    // The line break ends a "--" comment at the end of the query. The extended protocol takes
    // this one statement only; it runs inside the statement's READ ONLY transaction.
    const QByteArray copy = QByteArrayLiteral("COPY (\n") + statement.copyBody + QByteArrayLiteral("\n) TO STDOUT");
    PGresult* started = m_backend.Exec([&copy](PGconn* connection) {
        return PQsendQueryParams(connection, copy.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    });
    if (PQresultStatus(started) != PGRES_COPY_OUT)
        ThrowAndClear(started, DataError::SyntaxError);
    PQclear(started);
    m_hasRowset = true;
    m_copy = true;
    return true;
}

bool PgCursor::FetchCopy(RowBlock& block, int maxRows)
{
    while (!m_copyEnded && block.RowCount() < maxRows) {
        char* line = nullptr;
        // Waits no longer than the statement's time-out, whatever the server or the network do.
        const int length = m_backend.Link().CopyLine(&line);
        if (length < 0) {
            // -1: every row was sent; -2: the connection failed. The rows read so far are handed
            // on first; the command's result (or its error) comes with the next call.
            m_copyEnded = true;
            break;
        }
        struct Freed
        {
            char* line;
            ~Freed() { PQfreemem(line); }
        } freed{line};
        PgCopyText::AppendRow(block, std::string_view(line, std::size_t(length)), m_conversions, m_scratch, m_dates);
        ++m_delivered;
    }
    if (block.RowCount() > 0)
        return true;
    FinishCopy();
    return false;
}

void PgCursor::FinishCopy()
{
    if (m_serverDone)
        return;
    m_serverDone = true;
    // How the COPY ended: success, or what stopped it (time-out, cancel, a failing expression,
    // the connection lost).
    PGresult* result = m_backend.Link().FirstResult();
    if (!result)
        m_backend.Throw(nullptr, DataError::DataSourceNotFound);
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        ThrowAndClear(result, DataError::SyntaxError);
    PQclear(result);
}

void PgCursor::AbandonCopy()
{
    // Rows no longer wanted: the server is asked to stop, and what it sent meanwhile is read
    // away (within the cancel's grace), so the connection is free for the next statement.
    m_backend.Link().Drain(!m_copyEnded);
    m_copyEnded = true;
    m_serverDone = true;
}

PgCursor::~PgCursor()
{
    if (m_copy && !m_serverDone)
        AbandonCopy();
    PQclear(m_current);
    // A FETCH still under way is not waited for: its rows are not wanted.
    if (m_pending)
        m_backend.CancelRunning();
    m_backend.EndStatement();
}

void PgCursor::Describe(const PGresult* description)
{
    const int columns = PQnfields(description);
    m_fields.reserve(std::size_t(columns));
    m_conversions.reserve(std::size_t(columns));
    for (int i = 0; i < columns; ++i) {
        const unsigned oid = PQftype(description, i);
        const int modifier = PQfmod(description, i);
        int type = AdoType::VarWChar;
        std::int64_t size = 255;
        int precision = 0;
        int scale = 0;
        switch (oid) {
        case kBool: type = AdoType::Boolean; size = 2; break;
        case kInt2: type = AdoType::SmallInt; size = 2; break;
        case kInt4: case kOid: type = AdoType::Integer; size = 4; break;
        case kInt8: type = AdoType::BigInt; size = 8; break;
        case kFloat4: type = AdoType::Single; size = 4; break;
        case kFloat8: type = AdoType::Double; size = 8; break;
        case kNumeric:
            type = AdoType::Numeric;
            size = 19;
            // The declared precision and scale; an unconstrained numeric has none.
            if (modifier >= 4) {
                precision = ((modifier - 4) >> 16) & 0xffff;
                scale = (modifier - 4) & 0xffff;
            }
            break;
        case kMoney: type = AdoType::Currency; size = 19; break;
        case kDate: type = AdoType::DBDate; size = 10; break;
        case kTime: case kTimeTz: type = AdoType::DBTime; size = 8; break;
        case kTimestamp: case kTimestampTz: type = AdoType::DBTimeStamp; size = 19; break;
        case kBpchar: type = AdoType::WChar; size = modifier > 4 ? modifier - 4 : 1; break;
        case kChar: type = AdoType::WChar; size = 1; break;
        case kVarchar: type = AdoType::VarWChar; size = modifier > 4 ? modifier - 4 : 255; break;
        case kName: type = AdoType::VarWChar; size = 63; break;
        case kText: type = AdoType::LongVarWChar; size = 255; break;
        case kBytea: type = AdoType::LongVarBinary; size = 255; break;
        case kUuid: type = AdoType::Guid; size = 16; break;
        default: break;
        }
        m_fields.emplace_back(QString::fromUtf8(PQfname(description, i)), type,
                              std::clamp<std::int64_t>(size, 0, MaxDefinedSize), precision, scale);
        m_conversions.push_back(ConversionFor(oid));
    }
}

void PgCursor::AppendRows(RowBlock& block, const PGresult* result, int first, int count)
{
    const int columns = int(m_conversions.size());
    for (int row = first; row < first + count; ++row) {
        for (int col = 0; col < columns; ++col) {
            if (PQgetisnull(result, row, col)) {
                block.AppendNull(col);
                continue;
            }
            std::string& out = block.Bytes(col);
            PgValueText::Append(out, m_conversions[std::size_t(col)],
                                std::string_view(PQgetvalue(result, row, col), std::size_t(PQgetlength(result, row, col))),
                                m_dates);
            block.FinishCell(col, false);
        }
        block.EndRow();
    }
    m_delivered += count;
}

void PgCursor::SendFetch()
{
    std::int64_t rows = m_fetchRows;
    if (m_maxRecords > 0)
        rows = std::min<std::int64_t>(rows, m_maxRecords - m_requested);
    if (rows <= 0) {
        m_serverDone = true;
        return;
    }
    const QByteArray fetch = QByteArrayLiteral("FETCH FORWARD ") + QByteArray::number(rows) + QByteArrayLiteral(" FROM ") + kCursorName;
    if (!m_backend.Link().Send([&fetch](PGconn* connection) { return PQsendQuery(connection, fetch.constData()); }))
        m_backend.Throw(nullptr, DataError::DataSourceNotFound);
    m_requested += rows;
    m_pending = true;
}

PGresult* PgCursor::ReceiveFetch()
{
    // Read to the end of the command's answers: the connection is free for the next FETCH.
    PGresult* result = m_backend.Link().FirstResult();
    m_pending = false;
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        m_serverDone = true;
        try {
            m_backend.Throw(result, DataError::SyntaxError);
        } catch (...) {
            PQclear(result);
            throw;
        }
    }
    return result;
}

bool PgCursor::Fetch(RowBlock& block, int maxRows)
{
    block.Reset(int(m_conversions.size()));
    if (!m_hasRowset || maxRows <= 0)
        return false;
    if (m_copy)
        return FetchCopy(block, maxRows);
    if (m_fetchRows == 0) {
        // Rows asked of the server at a time: a few hundred kilobytes of values, at least a block.
        const int columns = std::max(1, int(m_conversions.size()));
        m_fetchRows = std::max(maxRows, std::clamp(32768 / columns, 1024, 8192));
    }
    while (block.RowCount() < maxRows) {
        if (m_maxRecords > 0 && m_delivered >= m_maxRecords)
            break;
        if (m_current && m_currentRow < PQntuples(m_current)) {
            std::int64_t count = std::min<std::int64_t>(maxRows - block.RowCount(), PQntuples(m_current) - m_currentRow);
            if (m_maxRecords > 0)
                count = std::min<std::int64_t>(count, m_maxRecords - m_delivered);
            AppendRows(block, m_current, m_currentRow, int(count));
            m_currentRow += int(count);
            continue;
        }
        PQclear(m_current);
        m_current = nullptr;
        m_currentRow = 0;
        if (m_serverDone)
            break;
        if (!m_pending)
            SendFetch();
        if (!m_pending)
            break;
        m_current = ReceiveFetch();
        if (PQntuples(m_current) < m_fetchRows)
            m_serverDone = true;
        else
            SendFetch(); // the server works on the next rows while these are converted
    }
    return block.RowCount() > 0;
}

void PgCursor::Interrupt()
{
    m_backend.CancelRunning();
}

} // namespace volibrary::data::internal
