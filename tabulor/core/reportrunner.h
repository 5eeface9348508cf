#pragma once

#include "core/queryfilewriter.h"

#include <QString>

#include <optional>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class ActivitySink;
class ResultsGrid;
class c_typGridSettings;
class c_typReportDefinition;

// The database side of a report run as the report workflow needs it: a connection opened for the
// report's data source (reused while the source stays the same) and a prepared query loaded into
// the results grid. Long fetches let the window breathe through the ActivitySink and stop when
// Cancel is called (also from inside such a breath).
class ReportRunner
{
public:
    virtual ~ReportRunner() = default;

    // Opens the connection for the data source; false (after telling the user) when it cannot.
    virtual bool OpenConnection(const QString& dataSource, c_typReportDefinition& report,
                                volibrary::Prompter& prompter, ActivitySink& sink) = 0;
    virtual bool IsConnected() const = 0;
    virtual void CloseConnection() = 0;
    // Runs the SQL and loads its rows into the grid; the number of records, or -1 when the run
    // failed (already reported) or was cancelled.
    virtual long ExecuteQuery(const QString& sql, ResultsGrid& grid, c_typGridSettings& settings,
                              c_typReportDefinition& report, volibrary::Prompter& prompter,
                              ActivitySink& sink) = 0;
    virtual void Cancel() = 0;
    // What the query file saves of the open connection; none without one.
    virtual std::optional<SavedConnection> ConnectionInfo() const = 0;
};

} // namespace tabulor
