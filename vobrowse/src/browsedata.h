#pragma once

#include <vobrowse/vobrowse_export.h>

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <memory>

namespace volibrary::data {
class Connection;
class Recordset;
} // namespace volibrary::data

namespace vobrowse::internal {

// Limits of a look-up: a plain query fetches one record more than the list shows, so that the
// window can tell the user that there are more; pages hold a screenful.
inline constexpr std::int64_t kMaxRecords = 501;
inline constexpr std::int64_t kListLimit = kMaxRecords - 1;
inline constexpr int kPageSize = 60;

// Running a look-up into its cache file and reading it back.
class VOBROWSE_EXPORT BrowseData
{
public:
    // Runs the query (or the stored procedure with its parameters, which has no record limit)
    // on the connection and writes the rows to `file`, replacing it atomically. The file's header
    // names the query, so that a file another program has since reused for another query is
    // never shown as this one's. Returns the number of rows; a result without rows leaves no file.
    // Throws DataError (a statement that would write is refused by the read-only connection).
    static std::int64_t QueryToFile(volibrary::data::Connection& connection, const QString& sql,
                                    bool parameterised, const QVariantList& parameters,
                                    const QString& file);

    // Reads a cache file written for `sql` (limited to kMaxRecords rows). A file that is not
    // whole, not a result file, or written for another query throws DataError::FileDamaged and
    // is deleted, so a damaged cache is never shown and never read again.
    static std::unique_ptr<volibrary::data::Recordset> ReadFile(const QString& file, const QString& sql);

    // Copies an open result to `file` (the bookmark snapshot), atomically.
    static void SaveTo(const volibrary::data::Recordset& rows, const QString& sql, const QString& file);

    // The header tag of a file holding the result of `sql` (queries match ignoring case).
    static QByteArray TagFor(const QString& sql);
};

} // namespace vobrowse::internal
