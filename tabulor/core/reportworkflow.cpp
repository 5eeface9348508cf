/*
 * Coordinates a report run between the window (Prompter and ActivitySink), the report definition,
 * grid settings, filter parameters and a ReportRunner that does the database work. Loading a query
 * file resets state, reads the file and, for SQL sources, opens a connection and hands the text to
 * PrepareAndRunQuery. Refresh and filter changes reuse the stored clauses. PrepareAndRunQuery
 * refuses non-read-only SQL, splits it, rebuilds the prepared SQL from clauses, parameters and
 * session variables, checks required filter values, then ExecuteQueries fills the results grid.
 */
#include "core/reportworkflow.h"

#include "core/activitysink.h"
#include "core/filteredsqlbuilder.h"
#include "core/filtervalidator.h"
#include "core/programinfo.h"
#include "core/queryfilereader.h"
#include "core/queryfilewriter.h"
#include "core/reportrunner.h"
#include "core/sqlclausesplitter.h"
#include "core/sqlreadonlyguard.h"
#include "core/sqlsessionvariables.h"

#include <volibrary/clswinfunctions.h>
#include <volibrary/prompter.h>

#include <QStandardPaths>

namespace tabulor {

namespace {

// Clears blnBusy and gives the toolbar back whatever way a run ends.
class BusyScope
{
public:
    // Remembers the previous flag so nested scopes, as when QueryFileLoad reaches ExecuteQueries,
    // hand the toolbar back only when the outermost scope ends.
    BusyScope(c_typReportDefinition& report, ActivitySink& sink)
        : m_report(report), m_sink(sink), m_was(report.blnBusy)
    {
        m_report.blnBusy = true;
        m_sink.SetToolbarEnabled(false);
    }
    ~BusyScope()
    {
        m_report.blnBusy = m_was;
        if (!m_was)
            m_sink.SetToolbarEnabled(true);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    c_typReportDefinition& m_report;
    ActivitySink& m_sink;
    bool m_was;
};

} // namespace

ReportWorkflow::ReportWorkflow(volibrary::Prompter& prompter, ActivitySink& sink,
                               std::unique_ptr<ReportRunner> runner)
    : m_prompter(prompter)
    , m_sink(sink)
    , m_runner(std::move(runner))
{
    m_grid.ResetCumulativeColumns();
    m_grid.ResetGraphColumns();
    // Starts from an empty grid so the status already reads "Records: 0".
    ClearResults();
}

ReportWorkflow::~ReportWorkflow() = default;

void ReportWorkflow::Initialise(const SessionState::SettingReader& readSetting)
{
    // The result is not checked; without a work folder the path stays empty and EmptyWorkFolder
    // then does nothing.
    m_session.InitialiseWorkFolder();
    if (readSetting)
        SessionState::ReadRegistrySettings(readSetting, m_report, m_grid);
    m_session.g_strMachineName = volibrary::clsWinFunctions::GetMachineName();
    m_session.g_strNetUserName = volibrary::clsWinFunctions::GetCurrentUserName();
}

void ReportWorkflow::Shutdown()
{
    // A running fetch is stopped before its grid is cleared and its connection closed.
    CancelQuery();
    ClearResults();
    if (m_runner)
        m_runner->CloseConnection();
    m_columns.clear();
    m_session.EmptyWorkFolder();
}

bool ReportWorkflow::HasConnection() const
{
    return m_runner && m_runner->IsConnected();
}

void ReportWorkflow::CancelQuery()
{
    if (m_runner)
        m_runner->Cancel();
}

void ReportWorkflow::SetReportTitle(const QString& title)
{
    m_report.SetReportTitle(title);
}

void ReportWorkflow::ClearResults()
{
    // Redraw is off while the grid is reshaped so intermediate sizes are never drawn; it ends as
    // one fixed header row over one empty data row, current cell at row 1, column 0.
    m_resultsGrid.SetRedraw(false);
    m_resultsGrid.Clear();
    m_resultsGrid.SetRows(2);
    m_resultsGrid.SetCols(2);
    m_resultsGrid.SetFixedRows(1);
    m_resultsGrid.SetFixedCols(0);
    m_resultsGrid.SetRow(1);
    m_resultsGrid.SetCol(0);
    m_resultsGrid.SetTopRow(1);
    m_resultsGrid.SetTag(QString());
    m_resultsGrid.SetRedraw(true);
    m_grid.blnGridLoaded = false;
    SetRecordCount(0);
}

QString ReportWorkflow::RecordCountText() const
{
    const long count = m_report.lngRecordCount;
    QString text = QStringLiteral("Records: %1").arg(count);
    // Rows beyond the records and the header row are function rows; e.g. 15 rows and 12 records
    // give "Records: 12     Functions: 2". With 0 records none are shown.
    const long functions = long(m_resultsGrid.Rows()) - count - 1;
    if (count > 0 && functions > 0)
        text += QStringLiteral("     Functions: %1").arg(functions);
    return text;
}

void ReportWorkflow::SetRecordCount(long count)
{
    // A negative count is stored as 0, and commands needing results are enabled only above 0.
    m_report.lngRecordCount = std::max(0L, count);
    m_sink.SetResultCommandsEnabled(m_report.lngRecordCount > 0);
    m_sink.SetRecordStatus(RecordCountText());
}

bool ReportWorkflow::QueryFileLoad(const QString& path)
{
    BusyScope busy(m_report, m_sink);
    m_sink.ShowActivity(QStringLiteral("Loading query file..."));
    m_clauses = {};
    m_columns.clear();
    ClearResults();
    QueryFileReader reader(m_report, m_grid, m_params, m_prompter, m_dialog);
    const std::optional<LoadedReport> loaded = reader.QueryFileLoad(path);
    // Called right after reading so the window shows the loaded definition even when the run below
    // fails, and called again after the run.
    if (onReportLoaded)
        onReportLoaded();
    if (!loaded) {
        m_sink.ShowActivity(reader.StatusText().isEmpty() ? RecordCountText() : reader.StatusText());
        return false;
    }
    bool ran = false;
    // Web and XML sources only set the title and query text and stop with a notice; ran stays
    // false.
    if (loaded->kind == LoadedReport::Kind::WebSource || loaded->kind == LoadedReport::Kind::XmlSource) {
        // Sources that are not SQL need the recordset reader of the data layer; not a database query.
        m_report.SetReportTitle(loaded->sqlText);
        m_report.SetOriginalTitle(loaded->sqlText);
        m_report.strSqlQuery = loaded->sqlText;
        m_sink.ShowActivity(QStringLiteral("This kind of report source cannot be shown yet."));
    } else if (m_runner && m_runner->OpenConnection(m_report.ConnectionDataSource(), m_report, m_prompter, m_sink)) {
        ran = PrepareAndRunQuery(loaded->sqlText, true);
    } else {
        m_sink.HidePopup();
        m_sink.ShowActivity(QStringLiteral("An error occured while loading query definition file:  [")
                            + m_dialog.fileName + QLatin1Char(']'));
        volibrary::AppErrorReport error;
        error.number = 3709;
        error.message = QStringLiteral("The report data connection (ADO) is closed or invalid. Tabulor is "
                                       "unable to complete this query.");
        error.applicationName = ProgramTitle();
        error.procedureName = QStringLiteral("frmReport.QueryFileLoad");
        m_prompter.AppError(error);
    }
    if (onReportLoaded)
        onReportLoaded();
    // While the busy flag holds, the count is shown only after a successful run, so a failed load
    // keeps its own message.
    if (!m_report.blnBusy || ran)
        m_sink.ShowActivity(RecordCountText());
    return ran;
}

bool ReportWorkflow::QueryFileSave()
{
    SessionState::EnsureQueryFolder();
    QueryFileWriter writer(m_report, m_grid, m_params, m_prompter, m_dialog);
    if (m_runner)
        writer.SetConnection(m_runner->ConnectionInfo());
    // Column layout is saved only once a result has loaded the grid; otherwise the writer gets no
    // column list.
    if (m_grid.blnGridLoaded) {
        std::vector<SavedColumn> columns;
        for (int col = 0; col < m_resultsGrid.Cols(); ++col) {
            SavedColumn column;
            // ColData 0 marks an included column; columns beyond m_columns get an empty format and
            // show duplicates.
            column.included = m_resultsGrid.ColData(col) == 0;
            column.format = col < int(m_columns.size()) ? m_columns[std::size_t(col)].strFormat : QString();
            column.widthTwips = m_resultsGrid.ColWidth(col);
            column.showDuplicates = !(col < int(m_columns.size()) && m_columns[std::size_t(col)].blnHideDuplicates);
            columns.push_back(column);
        }
        writer.SetColumns(std::move(columns));
    }
    return writer.QueryFileSave().has_value();
}

bool ReportWorkflow::Refresh()
{
    if (m_report.blnBusy)
        return false;
    // With no stored SELECT clause there is nothing to rerun, so only the status is refreshed.
    if (m_clauses.select.isEmpty()) {
        m_sink.ShowActivity(RecordCountText());
        return false;
    }
    // The empty text makes PrepareAndRunQuery reuse m_clauses; Refresh runs outside a busy scope,
    // so the filter check that also focuses the filter panel applies.
    return PrepareAndRunQuery(QString(), true);
}

void ReportWorkflow::FilterChanged()
{
    if (m_report.blnBusy)
        return;
    // A filter change invalidates cached data and the shown rows; the prepared SQL is rebuilt now
    // but run only on Refresh.
    m_report.blnDataCacheValid = false;
    RebuildPreparedSql();
    ClearResults();
    m_sink.ShowActivity(QStringLiteral("Click on the 'Refresh' toolbar button to start your query."));
}

bool ReportWorkflow::RebuildPreparedSql()
{
    if (m_clauses.select.isEmpty())
        return false;
    SqlSessionVariables variables;
    variables.dbUserName = m_report.strDbUserName;
    variables.networkUserName = m_session.g_strNetUserName;
    variables.computerName = m_session.g_strMachineName;
    variables.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    variables.recentDocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const FilteredSql prepared = FilteredSqlBuilder::Build(m_clauses, m_params, variables);
    // Parameters are 1-based while critical flags are 0-based, and the loop stops at the shorter
    // of the two; flags are only ever set here, never cleared.
    for (int n = 1; n <= m_params.Count() && n <= int(prepared.critical.size()); ++n)
        if (prepared.critical[std::size_t(n - 1)])
            m_params.Item(n).SetParamCritical(true);
    m_report.strSqlQuery = prepared.text;
    return true;
}

bool ReportWorkflow::PrepareAndRunQuery(const QString& sql, bool validate)
{
    if (!sql.trimmed().isEmpty()) {
        // Checked on the raw text before splitting, so a refused statement never reaches m_clauses
        // or the report.
        if (SqlReadOnlyGuard::IsRefused(sql)) {
            m_sink.ShowActivity(SqlReadOnlyGuard::StatusText());
            volibrary::ShowMessage(m_prompter, ProgramTitle(), SqlReadOnlyGuard::MessageText(),
                                   volibrary::MessageIcon::Critical);
            return false;
        }
        SqlClauses clauses;
        const SqlClauseSplitter::Result split = SqlClauseSplitter::Split(sql, clauses);
        if (split != SqlClauseSplitter::Result::Ok) {
            volibrary::ShowMessage(m_prompter, ProgramTitle(), SqlClauseSplitter::ErrorMessage(split));
            return false;
        }
        // The clauses are copied into both the workflow and the report only after a successful
        // split, so a failed split keeps the previous base query.
        m_clauses = clauses;
        m_report.strSqlSelect = clauses.select;
        m_report.strSqlFrom = clauses.from;
        m_report.strSqlWhere = clauses.where;
        m_report.strSqlGroupBy = clauses.groupBy;
        m_report.strSqlHaving = clauses.having;
        m_report.strSqlOrderBy = clauses.orderBy;
    }
    if (!RebuildPreparedSql())
        return false;
    if (validate && !m_report.blnBusy) {
        const QString missing = FilterValidator::MissingValuesMessage(m_params);
        if (!missing.isEmpty()) {
            volibrary::ShowMessage(m_prompter, FilterValidator::MessageTitle(), missing);
            m_sink.ShowActivity(QStringLiteral("Click on the 'Refresh' toolbar button to start your query."));
            m_sink.FocusFilterPanel();
            return false;
        }
    }
    // Reached during QueryFileLoad, whose busy scope is open; the message is shown but the filter
    // panel is not focused.
    if (validate && m_report.blnBusy) {
        // Loading a report: the critical filters must have values before it runs.
        const QString missing = FilterValidator::MissingValuesMessage(m_params);
        if (!missing.isEmpty()) {
            volibrary::ShowMessage(m_prompter, FilterValidator::MessageTitle(), missing);
            m_sink.ShowActivity(QStringLiteral("Click on the 'Refresh' toolbar button to start your query."));
            return false;
        }
    }
    return ExecuteQueries();
}

bool ReportWorkflow::ExecuteQueries()
{
    if (!m_runner)
        return false;
    BusyScope busy(m_report, m_sink);
    ClearResults();
    // A connection is opened only when none is open; a failed open returns after ClearResults,
    // leaving the grid empty.
    if (!m_runner->IsConnected()
        && !m_runner->OpenConnection(m_report.ConnectionDataSource(), m_report, m_prompter, m_sink))
        return false;
    m_sink.ShowPopup(ActivitySink::Popup::HourGlass, QStringLiteral("Collecting information..."), 0);
    const long records = m_runner->ExecuteQuery(m_report.strSqlQuery, m_resultsGrid, m_grid, m_report,
                                                m_prompter, m_sink);
    m_sink.HidePopup();
    // A negative count means a failure already reported or a cancel, so partly loaded rows are
    // cleared.
    if (records < 0) {
        ClearResults();
        return false;
    }
    m_grid.blnGridLoaded = true;
    // Only a completed run marks the grid loaded and the cache valid.
    m_report.blnDataCacheValid = true;
    SetRecordCount(records);
    m_sink.ShowActivity(RecordCountText());
    return true;
}

} // namespace tabulor
