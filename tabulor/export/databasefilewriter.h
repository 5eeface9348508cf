#pragma once

#include "export/exportsource.h"

#include <functional>

namespace volibrary {
class Prompter;
}

namespace tabulor {

// The database-file export: appends the data rows (function and total rows are never written) to
// a table of a SQLite database file, creating the file and the table when they do not exist and
// adding the columns an existing table lacks. Values go in through bound parameters: numbers as
// REAL (empty cells as NULL), dates and times as ISO texts (a cell that is no date as an empty
// text), texts exactly as shown. Everything happens in one transaction, and a new file is built
// beside the target and renamed into place, so a failed or stopped export leaves the database as
// it was.
class DatabaseFileWriter
{
public:
    struct Options
    {
        QString tableName;
        QString dialogCaption; // title of the "Table already exists" question
        volibrary::Prompter* prompter = nullptr;
        // Called once the table is ready to receive rows (the dialog remembers the database name).
        std::function<void()> tableReady;
    };

    static ExportResult Write(const ExportSource& source, const QString& path,
                              const Options& options, const ExportProgress& progress = {});

    // The question asked when the table exists already.
    static QString TableExistsText(const QString& table, const QString& database);
};

} // namespace tabulor
