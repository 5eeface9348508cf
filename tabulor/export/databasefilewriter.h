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
// text), texts as shown without the spaces around them. Everything happens in one transaction,
// and a new file is built beside the target and renamed into place, so a failed or stopped export
// leaves the database as it was.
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
        // What happens when the table exists already: the question (the window), or a decision
        // made beforehand (tabulor-cli never asks).
        enum class ExistingTable { Ask, Append, Refuse };
        ExistingTable existingTable = ExistingTable::Ask;
    };

    static ExportResult Write(const ExportSource& source, const QString& path,
                              const Options& options, const ExportProgress& progress = {});

    // Whether the database file at `path` holds the table (names compared in any letter case).
    static bool HasTable(const QString& path, const QString& table);

    // The question asked when the table exists already.
    static QString TableExistsText(const QString& table, const QString& database);
};

} // namespace tabulor
