#pragma once

// Fetching for the PostgreSQL backend: COPY (query) TO STDOUT, or a server-side cursor read in
// blocks, each value turned into the one text form of the data layer straight from the server's
// text.

#include "backend.h"
#include "pgcopytext.h"
#include "pgvaluetext.h"
#include "valuetext.h"

#include <QByteArray>

#include <libpq-fe.h>

#include <string_view>

namespace volibrary::data::internal {

class PgBackend;

// A report statement as it goes to the server: checked (one statement, every placeholder
// filled), "?" marks numbered as $1, $2, ..., the parameter values as text.
struct PgStatement
{
    QByteArray sql;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    // A query a cursor can be declared for (SELECT, WITH, VALUES, TABLE); other statements
    // (SHOW, EXPLAIN, ...) are answered whole.
    bool cursor = false;
    // The query alone when it can be read with COPY (query) TO STDOUT (a cursor query without
    // parameters whose parentheses all close inside it); empty otherwise.
    QByteArray copyBody;

    static PgStatement Prepare(const ExecuteRequest& request);
};

class PgCursor final : public Cursor
{
public:
    PgCursor(PgBackend& backend, const PgStatement& statement, std::int64_t maxRecords,
             const volibrary::CellTextCodec* display);
    ~PgCursor() override;

    bool HasRowset() const override { return m_hasRowset; }
    const std::vector<Field>& Fields() const override { return m_fields; }
    bool Fetch(RowBlock& block, int maxRows) override;
    void Interrupt() override;

    using Conversion = PgValueText::Conversion;
    // How the server's text of a value of type `oid` becomes the shown text.
    static Conversion ConversionFor(unsigned oid);

private:
    bool StartCopy(const PgStatement& statement);
    bool FetchCopy(RowBlock& block, int maxRows);
    void FinishCopy();
    void AbandonCopy();
    [[noreturn]] void ThrowAndClear(PGresult* result, std::int32_t fallback) const;
    void Describe(const PGresult* description);
    void AppendRows(RowBlock& block, const PGresult* result, int first, int count);
    void SendFetch();
    PGresult* ReceiveFetch();

    PgBackend& m_backend;
    std::vector<Field> m_fields;
    std::vector<Conversion> m_conversions;
    bool m_hasRowset = false;
    // The rows being handed on: the answer of a statement that is not a cursor, or the last
    // FETCH of a cursor, and the next row of it to hand on.
    PGresult* m_current = nullptr;
    int m_currentRow = 0;
    // A FETCH sent and not yet read: the server produces the next rows while this side converts.
    bool m_pending = false;
    bool m_serverDone = false;
    int m_fetchRows = 0;
    std::int64_t m_requested = 0; // rows asked of the server so far
    std::int64_t m_maxRecords;
    std::int64_t m_delivered = 0;
    // Rows read from COPY ... TO STDOUT instead of a cursor: its lines, the conversions for them,
    // the last line read (m_copyEnded; the command's result is read next) and an unescaped value.
    bool m_copy = false;
    bool m_copyEnded = false;
    std::string m_scratch;
    DateTextForm m_dates;
};

} // namespace volibrary::data::internal
