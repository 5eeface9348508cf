// Block fetching for the PostgreSQL backend.
//
// Rows come from a server-side cursor (DECLARE ... CURSOR inside the statement's READ ONLY
// transaction) read with FETCH a few thousand rows at a time, so memory stays bounded whatever
// the size of the result, and a cancel or time-out is seen between blocks. The next FETCH is
// sent before the rows of the last one are converted, so the server and this side work at the
// same time (measured: the load then takes about the time of `psql \copy`). Values come
// in the server's text form: integers, numerics and character data are already the shown text
// and are copied as they stand; the few types whose text differs from the shown one are
// converted in one pass without allocating.

#include "pgcursor.h"
#include "pgbackend.h"
#include "valuetext.h"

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

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t digits, int& value)
{
    if (pos + digits > text.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    pos += digits;
    return true;
}

// "Y-MM-DD[ HH:MM:SS[.ffffff][+zz[:mm]]]" as the ISO DateStyle writes dates and timestamps,
// with years of four digits or more. BC dates and anything else are left to the caller.
bool ParseIsoDateTime(std::string_view text, int (&part)[6], bool& hasTime)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    if (pos < 4 || pos > 9)
        return false;
    std::size_t at = 0;
    if (!ReadNumber(text, at, pos, part[0]) || at >= text.size() || text[at] != '-')
        return false;
    ++at;
    if (!ReadNumber(text, at, 2, part[1]) || at >= text.size() || text[at] != '-')
        return false;
    ++at;
    if (!ReadNumber(text, at, 2, part[2]))
        return false;
    hasTime = false;
    part[3] = part[4] = part[5] = 0;
    if (at == text.size())
        return true;
    if (text[at] != ' ')
        return false;
    ++at;
    if (!ReadNumber(text, at, 2, part[3]) || at >= text.size() || text[at++] != ':' || !ReadNumber(text, at, 2, part[4])
        || at >= text.size() || text[at++] != ':' || !ReadNumber(text, at, 2, part[5]))
        return false;
    hasTime = true;
    // Fractions of a second and the zone offset are not shown (the value is in the session's
    // time zone already).
    for (; at < text.size(); ++at)
        if (!(IsDigit(text[at]) || text[at] == '.' || text[at] == '+' || text[at] == '-' || text[at] == ':'))
            return false;
    return true;
}

// The statement as the server gets it: "?" marks become $1, $2, ... (the extended protocol's
// numbered parameters); everything else is sent as written, so the server reads exactly the
// text the lexer checked (an unterminated comment at the end stays and is refused there).
// `cursor` tells whether a cursor can be declared for it.
QString StatementText(const QString& sql, int placeholderCount, bool& cursor)
{
    QString out;
    out.reserve(sql.size() + 8);
    int mark = 0;
    qsizetype copied = 0;
    QString first;
    SqlLexer lexer(sql, SqlDialect::PostgreSql);
    SqlToken token;
    while (lexer.Next(token)) {
        if (token.IsBlank() || token.kind == SqlToken::Kind::Semicolon)
            continue;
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
        text = StatementText(request.text, count, statement.cursor);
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

void PgCursor::AppendValue(std::string& out, Conversion conversion, std::string_view text)
{
    switch (conversion) {
    case Conversion::Copy:
        out.append(text);
        return;
    case Conversion::Double: {
        // The server writes the shortest exact digits; the shown form is the data layer's one
        // (plain notation for everyday magnitudes).
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            AppendDouble(out, value);
        else
            out.append(text);
        return;
    }
    case Conversion::Decimal:
        AppendDecimalText(out, text);
        return;
    case Conversion::Money: {
        // Money comes formatted by the server's lc_monetary ("$1,234.50", "-$0.75"); the number
        // is kept.
        char digits[64];
        std::size_t n = 0;
        for (const char c : text)
            if ((IsDigit(c) || c == '-' || c == '.') && n < sizeof digits)
                digits[n++] = c;
        AppendDecimalText(out, std::string_view(digits, n));
        return;
    }
    case Conversion::Boolean:
        AppendBoolean(out, !text.empty() && text[0] == 't');
        return;
    case Conversion::Date:
    case Conversion::Timestamp: {
        int part[6];
        bool hasTime = false;
        if (!ParseIsoDateTime(text, part, hasTime)) {
            // 'infinity', '-infinity' and BC dates: the server's own words, which no date form
            // can carry.
            out.append(text);
            return;
        }
        if (hasTime)
            AppendDateTime(out, part[0], part[1], part[2], part[3], part[4], part[5]);
        else
            AppendDate(out, part[0], part[1], part[2]);
        return;
    }
    case Conversion::Time:
        AppendDateText(out, text);
        return;
    case Conversion::Bytea: {
        // "\x00ff10" (bytea_output = hex): the digits, upper case.
        if (text.size() < 2 || text[0] != '\\' || text[1] != 'x') {
            out.append(text);
            return;
        }
        const std::size_t start = out.size();
        out.append(text.substr(2));
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i] >= 'a' && out[i] <= 'f')
                out[i] = char(out[i] - 'a' + 'A');
        return;
    }
    }
}

PgCursor::PgCursor(PgBackend& backend, const PgStatement& statement, std::int64_t maxRecords)
    : m_backend(backend), m_maxRecords(maxRecords)
{
    PGconn* connection = m_backend.Handle();
    std::vector<const char*> values;
    for (std::size_t i = 0; i < statement.values.size(); ++i)
        values.push_back(statement.nulls[i] ? nullptr : statement.values[i].constData());
    const QByteArray text = statement.cursor
        ? QByteArrayLiteral("DECLARE ") + kCursorName + QByteArrayLiteral(" NO SCROLL CURSOR FOR ") + statement.sql
        : statement.sql;
    // The extended protocol: exactly one statement, parameters apart from the text.
    PGresult* result = PQexecParams(connection, text.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                    nullptr, 0);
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
    PGresult* description = PQdescribePortal(connection, kCursorName);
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

PgCursor::~PgCursor()
{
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
            AppendValue(out, m_conversions[std::size_t(col)],
                        std::string_view(PQgetvalue(result, row, col), std::size_t(PQgetlength(result, row, col))));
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
    if (!PQsendQuery(m_backend.Handle(), fetch.constData()))
        m_backend.Throw(nullptr, DataError::DataSourceNotFound);
    m_requested += rows;
    m_pending = true;
}

PGresult* PgCursor::ReceiveFetch()
{
    PGresult* result = PQgetResult(m_backend.Handle());
    // The end of the command's answers: the connection is free for the next FETCH.
    while (PGresult* extra = PQgetResult(m_backend.Handle()))
        PQclear(extra);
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
