/*
 * Runs a look-up into a result file whose header tag is tied to the query text, and reads such
 * files back. QueryToFile passes the rows through a counting sink into the file writer. ReadFile
 * checks the tag before opening the file. SaveTo copies a recordset that is already open under the
 * same tag.
 */
#include "browsedata.h"

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/data/rowsink.h>

#include <QCryptographicHash>
#include <QFile>

namespace vobrowse::internal {

using volibrary::data::DataError;

namespace {

// Passes the rows on to the file while counting them.
class CountingSink : public volibrary::data::RowSink
{
public:
    // Forwards every call to the target unchanged and only adds up each block's row count.
    explicit CountingSink(volibrary::data::RowSink& target) : m_target(target) {}
    void Begin(const std::vector<volibrary::data::Field>& fields) override { m_target.Begin(fields); }
    bool Rows(const volibrary::data::RowBlock& block) override
    {
        m_rows += block.RowCount();
        return m_target.Rows(block);
    }
    void End() override { m_target.End(); }
    std::int64_t RowCount() const { return m_rows; }

private:
    volibrary::data::RowSink& m_target;
    std::int64_t m_rows = 0;
};

} // namespace

// The query is lower-cased before hashing, so "SELECT x" and "select x" get the same tag, in line
// with the ring's case-insensitive comparison of queries.
QByteArray BrowseData::TagFor(const QString& sql)
{
    return QByteArrayLiteral("voBrowse/1 ")
        + QCryptographicHash::hash(sql.toLower().toUtf8(), QCryptographicHash::Sha256).toHex();
}

std::int64_t BrowseData::QueryToFile(volibrary::data::Connection& connection, const QString& sql,
                                     bool parameterised, const QVariantList& parameters, const QString& file)
{
    volibrary::data::Command command;
    command.SetActiveConnection(&connection);
    command.SetCommandText(sql);
    // A stored procedure gets its parameters and no record limit; a plain query stops at
    // kMaxRecords (501), so a 501st row shows there is more than the list's 500.
    if (parameterised) {
        command.SetCommandType(volibrary::data::CommandType::StoredProc);
        command.SetParameters(parameters);
    } else {
        command.SetMaxRecords(kMaxRecords);
    }
    volibrary::data::ResultFileWriter writer(file, TagFor(sql));
    CountingSink counter(writer);
    if (!command.ExecuteStream(counter) || counter.RowCount() == 0)
        return 0; // the writer's temporary file goes with it; no cache file is left
    writer.Commit();
    return counter.RowCount();
}

std::unique_ptr<volibrary::data::Recordset> BrowseData::ReadFile(const QString& file, const QString& sql)
{
    auto rows = std::make_unique<volibrary::data::Recordset>();
    // The limit is set before Open, so a file holding more rows is read only up to 501 of them.
    rows->SetMaxRecords(kMaxRecords);
    try {
        // A tag mismatch is thrown as FileDamaged so that it goes through the same
        // delete-and-rethrow path as a broken file.
        if (volibrary::data::ResultFile::Tag(file) != TagFor(sql))
            throw DataError(DataError::FileDamaged, QStringLiteral("The cache file holds another query's result."));
        rows->Open(file);
    } catch (const DataError& error) {
        // Errors with any other number leave the file in place; every error is passed on to the
        // caller.
        if (error.Number() == DataError::FileDamaged)
            QFile::remove(file);
        throw;
    }
    return rows;
}

void BrowseData::SaveTo(const volibrary::data::Recordset& rows, const QString& sql, const QString& file)
{
    // The snapshot gets the same tag QueryToFile would write, so ReadFile accepts it when it is
    // given the same query text.
    volibrary::data::ResultFileWriter writer(file, TagFor(sql));
    rows.Stream(writer);
    writer.Commit();
}

} // namespace vobrowse::internal
