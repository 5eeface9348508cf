#pragma once

#include "core/grid/columninfo.h"
#include "core/report/filedialogmemory.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/filters/reportparameters.h"
#include "core/grid/resultsgrid.h"
#include "core/sql/sqlsessionvariables.h"
#include "core/grid/textmeasurer.h"
#include "core/report/busycount.h"
#include "core/run/progresspacer.h"
#include "core/run/sessionevents.h"

#include <volibrary/text/celltextcodec.h>
#include <volibrary/data/sqllexer.h>

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class ActivitySink;
class FilterValue;
class QueryExecutor;
class ReportConnection;
class ResultsStatus;

// One open report with everything the engine keeps for it: the report definition and grid
// settings, the filters and their values, the connection, the results grid and its column
// information. It loads report files, connects, prepares and runs queries; it shows its status
// through an ActivitySink, paces long work (pop-ups, events, Stop) through its ProgressPacer,
// tells followers what happened through its SessionEvents and asks the user only through the
// Prompter. The main window and tabulor-cli each drive one.
class ReportSession
{
public:
    enum class LoadResult { Cancelled, Failed, ConnectionFailed, Loaded };
    enum class PrepareResult { Refused, SyntaxError, Prepared, MissingValues, Executed };

    // The session's display locale is the process's default locale (the user's, unless the
    // program chose one), read once here; the second form takes a given one.
    ReportSession(ActivitySink& sink, volibrary::Prompter& prompter);
    ReportSession(ActivitySink& sink, volibrary::Prompter& prompter, const QLocale& locale);
    ~ReportSession();
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    // --- What the session owns -------------------------------------------------------------------
    // The display locale's codec: the grid's cells, the dates the data layer writes and the
    // filters' typed values follow it.
    const volibrary::CellTextCodec& TextCodec() const { return m_codec; }
    c_typReportDefinition& Report() { return m_report; }
    c_typGridSettings& Grid() { return m_grid; }
    ReportParameters& Parameters() { return m_params; }
    ResultsGrid& ResultsGridModel() { return m_resultsGrid; }
    ColumnInfoList& ColumnInfo() { return m_columns; }
    ReportConnection& Connection() { return *m_connection; }
    QueryExecutor& Executor() { return *m_executor; }
    FileDialogMemory& DialogMemory() { return m_dialog; }
    ProgressPacer& Pacer() { return m_pacer; }
    SessionEvents& Events() { return m_events; }
    // Busy while a report loads and while whoever opens a resource marks it (filter changes
    // then do nothing); SessionEvents::BusyChanged follows it.
    BusyCount& Busy() { return m_busy; }
    bool IsBusy() const { return m_busy.IsBusy(); }

    // The window's text measurer for column widths; without one an estimate is used.
    void SetTextMeasurer(const TextMeasurer* measurer);
    // Folder of the cache file; empty for none (a one-shot run has nothing to refresh).
    void SetCacheFolder(const QString& folder);
    // Values of the session variables other than the database user (which the connection gives).
    void SetSessionVariables(const SqlSessionVariables& variables) { m_variables = variables; }
    // While the search panel shows, a refresh runs the query without the filters' conditions.
    void SetSearchPanelVisible(bool visible) { m_searchPanelVisible = visible; }
    // While the formula bar shows, the record-count text names the current cell.
    void SetFormulaBarVisible(bool visible);

    // --- Loading ---------------------------------------------------------------------------------
    // Loads a report file, connects and prepares its query (QueryFileLoad from the file on). A
    // report with filters is prepared and waits for a refresh; one without runs at once.
    // A path that is not a file shows the open-file dialog first; cancelling it changes nothing
    // (the status shows the record count again) and gives Cancelled.
    LoadResult LoadReport(const QString& path);
    // The open-file step of LoadReport alone (the window clears its filter controls between).
    std::optional<QString> ChooseReportFile(const QString& path);
    // After a cancelled open: the status shows what the window holds again.
    void ShowStatusAfterCancelledOpen();

    // --- Filters ---------------------------------------------------------------------------------
    // The value of filter `key` (1-based) that its input control binds to.
    FilterValue& Value(int key);
    // Recreates the value objects after filters were added or removed.
    void ResetFilterValues();
    // The look-up SQL of filter `key` for its browse button (placeholder replaced by the value).
    QString LookupSql(int key) const;

    // --- Preparation and execution ----------------------------------------------------------------
    PrepareResult PrepareAndRunQuery(const QString& text, bool noFlatten, bool validate);
    // The Refresh command: the prepared query is rebuilt from the current values and run.
    PrepareResult Refresh() { return PrepareAndRunQuery(QString(), true, true); }
    // What the last preparation did (the load's own one included).
    PrepareResult LastPrepareResult() const { return m_lastPrepare; }
    bool CheckAndSplitSql(const QString& text);
    QString BuildFilteredSql();
    bool OpenAdoConnection(const QString& given, bool useGiven);
    void ExecuteQueries(const QString& sql, bool noFlatten);
    bool ClearResults(bool askFirst);
    // A refresh would read the cache file: it holds the result of the prepared query.
    bool DataCacheValid() const;
    void SetRecordCount(long count);

private:
    PrepareResult Prepare(const QString& text, bool noFlatten, bool validate);
    // How the database of the open connection reads SQL (Generic before one is open).
    volibrary::data::SqlDialect Dialect() const;
    // The guard's refusal: message, status and focus. Returns Refused.
    PrepareResult Refuse();
    // Runs the prepared text unless the guard refuses it (filter values are in it now).
    PrepareResult GuardAndExecute(bool noFlatten);
    void OnFilterChanged();
    SqlSessionVariables Variables() const;

    ActivitySink& m_sink;
    volibrary::Prompter& m_prompter;
    ProgressPacer m_pacer;
    SessionEvents m_events;
    volibrary::CellTextCodec m_codec;
    BusyCount m_busy;
    c_typReportDefinition m_report;
    c_typGridSettings m_grid;
    ReportParameters m_params;
    ResultsGrid m_resultsGrid;
    ColumnInfoList m_columns;
    FileDialogMemory m_dialog;
    // Hands the executor whichever measurer is current.
    class Measurer : public TextMeasurer
    {
    public:
        int TextWidthTwips(const QString& text) const override { return active->TextWidthTwips(text); }
        int GridWidthTwips() const override { return active->GridWidthTwips(); }
        AverageCharTextMeasurer estimate;
        const TextMeasurer* active = &estimate;
    } m_measurer;
    SqlSessionVariables m_variables;
    bool m_searchPanelVisible = false;
    PrepareResult m_lastPrepare = PrepareResult::Prepared;
    std::vector<std::unique_ptr<FilterValue>> m_values;
    std::vector<QString> m_lookupSql;
    std::unique_ptr<ReportConnection> m_connection;
    std::unique_ptr<ResultsStatus> m_status;
    std::unique_ptr<QueryExecutor> m_executor;
};

} // namespace tabulor
