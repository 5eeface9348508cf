#pragma once

#include "core/columninfo.h"
#include "core/filedialogmemory.h"
#include "core/gridsettings.h"
#include "core/reportdefinition.h"
#include "core/reportparameters.h"
#include "core/resultsgrid.h"
#include "core/sessionstate.h"
#include "core/sqlclauses.h"

#include <QString>

#include <functional>
#include <memory>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class ActivitySink;
class ReportRunner;

// The report's road from file to grid as the main window drives it: load a report file, connect,
// prepare the SQL with the filters, run it into the grid, and save the report back. It owns the
// report definition, the grid settings, the filters, the results grid and the column information
// (the state the window shows) and reaches the user only through the Prompter and the
// ActivitySink.
//
//   ReportWorkflow flow(prompter, sink, std::make_unique<StreamingQueryRunner>());
//   flow.QueryFileLoad(path);   // open dialog when the path is no file
//   flow.Refresh();             // after the user changed a filter
class ReportWorkflow
{
public:
    ReportWorkflow(volibrary::Prompter& prompter, ActivitySink& sink, std::unique_ptr<ReportRunner> runner);
    ~ReportWorkflow();

    // Work folder, settings of the settings store, machine and user names.
    void Initialise(const SessionState::SettingReader& readSetting);
    // Empties the work folder and closes the connection (the end of the session).
    void Shutdown();

    // Loads a report file (or shows the open dialog when the path is not a file) and runs it.
    // False when nothing was loaded (cancelled, unreadable) or the run failed.
    bool QueryFileLoad(const QString& path);
    // Asks for a file name and saves the report.
    bool QueryFileSave();
    // Prepares the current query with the filters' values and runs it (filters checked first).
    bool Refresh();
    // A filter value changed: the prepared SQL is rebuilt, the grid emptied, Refresh asked for.
    void FilterChanged();
    // The title box changed: title, default file name and window caption follow.
    void SetReportTitle(const QString& title);

    // Empties the grid to its header and one empty row.
    void ClearResults();
    void SetRecordCount(long count);

    bool IsBusy() const { return m_report.blnBusy; }
    bool HasConnection() const;
    // Stops a running fetch at its next block.
    void CancelQuery();

    c_typReportDefinition& Report() { return m_report; }
    c_typGridSettings& GridSettings() { return m_grid; }
    ReportParameters& Parameters() { return m_params; }
    ResultsGrid& Grid() { return m_resultsGrid; }
    SessionState& Session() { return m_session; }
    FileDialogMemory& DialogMemory() { return m_dialog; }
    const SqlClauses& BaseClauses() const { return m_clauses; }

    // Text of the record-count status ("Records: n", with the function rows when there are some).
    QString RecordCountText() const;

    // Called after a report was loaded (filters rebuilt, title changed) so the window can re-lay
    // itself out.
    std::function<void()> onReportLoaded;

private:
    bool PrepareAndRunQuery(const QString& sql, bool validate);
    bool RebuildPreparedSql();
    bool ExecuteQueries();

    volibrary::Prompter& m_prompter;
    ActivitySink& m_sink;
    std::unique_ptr<ReportRunner> m_runner;
    c_typReportDefinition m_report;
    c_typGridSettings m_grid;
    ReportParameters m_params;
    ResultsGrid m_resultsGrid;
    ColumnInfoList m_columns;
    SessionState m_session;
    FileDialogMemory m_dialog;
    SqlClauses m_clauses;
};

} // namespace tabulor
