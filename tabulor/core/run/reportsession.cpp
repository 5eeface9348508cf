/*
 * Holds one report window's state and drives its parts. The connection, the results status and the
 * query executor all share the session's report, grid, pacer, events and codec. LoadReport picks a
 * file, clears the previous report, reads the file and rebuilds the filter values, then opens the
 * connection if the report needs one and prepares the query. Prepare refuses SQL that the
 * read-only guard rejects and splits given SQL into its clauses. When filters exist it builds the
 * filtered query and checks for missing values. Only then does GuardAndExecute check the final
 * text again and hand it to the executor.
 */
#include "core/run/reportsession.h"

#include "core/run/activitysink.h"
#include "core/sql/filteredsqlbuilder.h"
#include "core/filters/filtervalidator.h"
#include "core/filters/filtervalue.h"
#include "core/report/programinfo.h"
#include "core/run/queryexecutor.h"
#include "core/report/queryfilereader.h"
#include "core/report/reportbasequery.h"
#include "core/run/reportconnection.h"
#include "core/run/resultsstatus.h"
#include "core/sql/sqlclausesplitter.h"
#include "core/sql/sqlreadonlyguard.h"

#include <volibrary/system/clswinfunctions.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/datasource.h>
#include <volibrary/system/errorreporter.h>
#include <volibrary/system/prompter.h>

namespace tabulor {

ReportSession::ReportSession(ActivitySink& sink, volibrary::Prompter& prompter)
    : ReportSession(sink, prompter, QLocale())
{
}

// The executor is given *m_connection and *m_status, so both must exist before it is built; the
// other parts take references to the report, grid, pacer and codec members.
ReportSession::ReportSession(ActivitySink& sink, volibrary::Prompter& prompter, const QLocale& locale)
    : m_sink(sink)
    , m_prompter(prompter)
    , m_pacer(sink)
    , m_codec(locale)
    , m_params(locale)
    , m_resultsGrid(m_codec)
    , m_connection(std::make_unique<ReportConnection>(m_report, sink, m_pacer, prompter))
    , m_status(std::make_unique<ResultsStatus>(m_report, m_grid, m_resultsGrid, sink, m_pacer,
                                               m_events, prompter))
    , m_executor(std::make_unique<QueryExecutor>(QueryExecutor::Parts{
          m_report, m_grid, m_resultsGrid, m_columns, *m_connection, *m_status, sink, m_pacer,
          m_events, prompter, m_measurer, m_codec}))
{
    // Each change of the busy count is forwarded as a BusyChanged signal, so the window can react
    // to loads it did not start itself.
    m_busy.SetChanged([this](bool busy) { emit m_events.BusyChanged(busy); });
    // These machine and user values are read once here; Variables() adds the database user name,
    // which changes with each connection opened.
    m_variables.networkUserName = volibrary::clsWinFunctions::GetCurrentUserName();
    m_variables.computerName = volibrary::clsWinFunctions::GetMachineName();
    m_variables.documentsFolder =
        volibrary::clsWinFunctions::GetSpecialFolder(volibrary::enuSpecialFolder::vbMyDocuments);
    m_variables.recentDocumentsFolder = volibrary::clsWinFunctions::GetSpecialFolder(
        volibrary::enuSpecialFolder::vbRecentDocuments);
}

ReportSession::~ReportSession() = default;

void ReportSession::SetTextMeasurer(const TextMeasurer* measurer)
{
    // Passing nullptr falls back to the session's built-in estimate measurer.
    m_measurer.active = measurer != nullptr ? measurer : &m_measurer.estimate;
}

void ReportSession::SetFormulaBarVisible(bool visible)
{
    m_status->SetFormulaBarVisible(visible);
}

void ReportSession::SetCacheFolder(const QString& folder)
{
    m_executor->SetCacheFolder(folder);
}

SqlSessionVariables ReportSession::Variables() const
{
    // strDbUserName is filled by the connection's property read after each open, so it is copied
    // fresh on every call.
    SqlSessionVariables variables = m_variables;
    variables.dbUserName = m_report.strDbUserName;
    return variables;
}

// --- Filters ---------------------------------------------------------------------------------

void ReportSession::ResetFilterValues()
{
    // Builds one FilterValue per parameter; keys are 1-based, so key k lives at index k-1 in both
    // m_values and m_lookupSql.
    m_values.clear();
    m_lookupSql.assign(std::size_t(m_params.Count()), QString());
    for (int key = 1; key <= m_params.Count(); ++key) {
        auto value = std::make_unique<FilterValue>(m_params.Item(key), m_codec.Locale());
        QObject::connect(value.get(), &FilterValue::Changed, [this] { OnFilterChanged(); });
        m_values.push_back(std::move(value));
        // Until the first preparation the look-up runs with an empty value.
        const clsTabulorParam& param = m_params.Item(key);
        if (param.HasBrowseButton()) {
            QString lookup = param.ParamLookupSQL();
            // QString::replace removes every occurrence of the parameter's name, not only the
            // first.
            m_lookupSql[std::size_t(key - 1)] = lookup.replace(param.NameInSQL(), QString());
        }
    }
}

FilterValue& ReportSession::Value(int key)
{
    // A parameter count that differs from the stored values (a different report was read) rebuilds
    // them all before lookup; a key outside 1..Count makes at() throw.
    if (int(m_values.size()) != m_params.Count())
        ResetFilterValues();
    return *m_values.at(std::size_t(key - 1));
}

QString ReportSession::LookupSql(int key) const
{
    // Out of range keys, including 0, give an empty text rather than throwing.
    if (key < 1 || std::size_t(key) > m_lookupSql.size())
        return {};
    return m_lookupSql[std::size_t(key - 1)];
}

void ReportSession::OnFilterChanged()
{
    // While the busy count is held (a report loading), value changes leave the stored query as it
    // is.
    if (m_busy.IsBusy())
        return;
    // The cache holds the previous query's rows: the new SQL no longer matches it.
    m_report.SetSqlQuery(BuildFilteredSql());
}

// --- Preparation -----------------------------------------------------------------------------

bool ReportSession::CheckAndSplitSql(const QString& text)
{
    // The split uses the dialect of the current connection, Generic before the first one; a
    // failure is shown as a critical message under the window caption.
    const SqlClauseSplitter::Result result = SetBaseQuery(m_report, text, Dialect());
    if (result != SqlClauseSplitter::Result::Ok) {
        volibrary::MessageRequest message;
        message.title = m_report.WindowCaption();
        message.text = SqlClauseSplitter::ErrorMessage(result);
        message.icon = volibrary::MessageIcon::Critical;
        m_prompter.Message(message);
        return false;
    }
    return true;
}

QString ReportSession::BuildFilteredSql()
{
    // Old rows no longer match the rebuilt query, so they are cleared without asking.
    m_status->ClearResults(false);
    const SqlClauses base{m_report.strSqlSelect, m_report.strSqlFrom,   m_report.strSqlWhere,
                          m_report.strSqlGroupBy, m_report.strSqlHaving, m_report.strSqlOrderBy};
    const FilteredSql built = FilteredSqlBuilder::Build(base, m_params, Variables(), Dialect());
    // built.critical is read by key-1 and so needs one entry per parameter.
    for (int key = 1; key <= m_params.Count(); ++key) {
        // Once critical, a filter stays critical while it exists.
        if (built.critical[std::size_t(key - 1)])
            m_params.Item(key).SetParamCritical(true);
    }
    // The look-up texts are replaced wholesale by the ones built with the current filter values.
    m_lookupSql = built.lookupSql;
    m_sink.ShowActivity(QStringLiteral("Click on the 'Refresh' toolbar button to start your query."));
    return built.text;
}

ReportSession::PrepareResult ReportSession::PrepareAndRunQuery(const QString& text, bool noFlatten,
                                                               bool validate)
{
    // The outcome is also kept in m_lastPrepare for callers that read it after the run.
    m_lastPrepare = Prepare(text, noFlatten, validate);
    return m_lastPrepare;
}

ReportSession::PrepareResult ReportSession::Prepare(const QString& text, bool noFlatten,
                                                    bool validate)
{
    // An empty text means the report's stored query; either way it is trimmed before the guard
    // sees it, and a refusal changes nothing in the report.
    const QString sql = (text.isEmpty() ? m_report.strSqlQuery() : text).trimmed();
    if (SqlReadOnlyGuard::IsRefused(sql, Dialect()))
        return Refuse();
    m_grid.blnQueryAccepted = true;

    if (!text.isEmpty()) {
        const QString given = noFlatten ? text : FlattenSql(text, Dialect());
        // An XML file or a web address is the query as it stands; SQL is split into its clauses.
        if (volibrary::data::DataSource::ParseQuery(given).IsXmlOrWeb()) {
            m_report.SetSqlQuery(given.trimmed());
        } else if (!CheckAndSplitSql(given)) {
            return PrepareResult::SyntaxError;
        } else if (m_params.IsEmpty()) {
            // Without filters the filtered build never runs, and with it went the session
            // variables; they are replaced here so that such a report gets them too.
            m_report.SetSqlQuery(Variables().ReplaceIn(m_report.strSqlQuery()));
        }
        // The given text now sits in the report in its final form, so the steps below must not
        // flatten it again.
        noFlatten = true;
    }

    PrepareResult result = PrepareResult::Prepared;
    // Without filters, or with the search panel open, the stored query runs as it is; with
    // validate false the call only prepares.
    if (m_params.IsEmpty() || m_searchPanelVisible) {
        if (validate)
            result = GuardAndExecute(noFlatten);
    } else {
        m_report.SetSqlQuery(BuildFilteredSql());
        // During a load (busy) nothing is validated or run; the else branch moves focus to the
        // filters instead, so the query waits for a refresh.
        if (validate && !m_busy.IsBusy()) {
            const QString missing = FilterValidator::MissingValuesMessage(m_params);
            if (!missing.isEmpty()) {
                volibrary::ShowMessage(m_prompter, FilterValidator::MessageTitle(), missing,
                                       volibrary::MessageIcon::Exclamation);
                result = PrepareResult::MissingValues;
            } else {
                result = GuardAndExecute(noFlatten);
            }
        } else {
            emit m_events.FilterFocusWanted();
        }
    }
    // Reached by every outcome except SyntaxError, which returns earlier without it, and Refused,
    // where Refuse emits it itself.
    emit m_events.FocusRuleWanted();
    return result;
}

volibrary::data::SqlDialect ReportSession::Dialect() const
{
    const volibrary::data::Connection* connection = m_connection->Connection();
    return connection != nullptr ? connection->Dialect() : volibrary::data::SqlDialect::Generic;
}

ReportSession::PrepareResult ReportSession::Refuse()
{
    m_pacer.HidePopup();
    m_sink.ShowActivity(SqlReadOnlyGuard::StatusText());
    volibrary::ShowMessage(m_prompter, ProgramTitle(), SqlReadOnlyGuard::MessageText(),
                       volibrary::MessageIcon::Exclamation);
    emit m_events.FocusRuleWanted();
    return PrepareResult::Refused;
}

ReportSession::PrepareResult ReportSession::GuardAndExecute(bool noFlatten)
{
    // The text checked above may have been the query before its filter values and session
    // variables went in; what runs is checked again as it stands.
    const QString runs = noFlatten ? m_report.strSqlQuery() : FlattenSql(m_report.strSqlQuery(), Dialect());
    // XML and web sources are not run on the connection, so only database queries get this second
    // guard check.
    if (!m_report.QuerySource().IsXmlOrWeb() && SqlReadOnlyGuard::IsRefused(runs, Dialect()))
        return Refuse();
    // The stored query and the flag are passed on, so flattening for the run happens inside the
    // executor.
    ExecuteQueries(m_report.strSqlQuery(), noFlatten);
    return PrepareResult::Executed;
}

bool ReportSession::OpenAdoConnection(const QString& given, bool useGiven)
{
    return m_connection->OpenAdoConnection(given, useGiven);
}

void ReportSession::ExecuteQueries(const QString& sql, bool noFlatten)
{
    m_executor->ExecuteQueries(sql, noFlatten);
}

bool ReportSession::DataCacheValid() const
{
    // Uses CacheValidFor's default of noFlatten true against the stored query.
    return m_executor->CacheValidFor(m_report.strSqlQuery());
}

bool ReportSession::ClearResults(bool askFirst)
{
    return m_status->ClearResults(askFirst);
}

void ReportSession::SetRecordCount(long count)
{
    m_status->SetRecordCount(count);
}

// --- Loading ---------------------------------------------------------------------------------

std::optional<QString> ReportSession::ChooseReportFile(const QString& path)
{
    QueryFileReader reader(m_report, m_grid, m_params, m_prompter, m_dialog, &m_busy);
    return reader.ChooseFile(path);
}

void ReportSession::ShowStatusAfterCancelledOpen()
{
    // With nothing loaded there is no count to speak of ("Records: 0" would suggest an empty
    // result).
    if (m_grid.blnGridLoaded || m_report.lngRecordCount > 0)
        m_status->SetRecordCount(m_report.lngRecordCount);
    else
        m_sink.ShowActivity(QString());
}

ReportSession::LoadResult ReportSession::LoadReport(const QString& givenPath)
{
    // A cancelled choice returns before anything is cleared, so the previous report stays loaded
    // and runnable.
    const std::optional<QString> chosen = ChooseReportFile(givenPath);
    if (!chosen) {
        ShowStatusAfterCancelledOpen();
        return LoadResult::Cancelled;
    }
    const QString path = *chosen;
    // The previous report goes only now that a file was chosen: nothing of it may stay runnable.
    m_report.strSqlSelect.clear();
    m_report.strSqlFrom.clear();
    m_report.strSqlWhere.clear();
    m_report.strSqlGroupBy.clear();
    m_report.strSqlHaving.clear();
    m_report.strSqlOrderBy.clear();
    m_report.SetSqlQuery(QString());
    // Column information of the old grid would otherwise be applied to the new report's columns.
    m_columns.clear();
    m_status->ClearResults(false);
    m_values.clear();
    // A new report starts without a cache.
    m_executor->DiscardCache();
    QueryFileReader reader(m_report, m_grid, m_params, m_prompter, m_dialog, &m_busy);
    const std::optional<LoadedReport> loaded = reader.QueryFileLoad(path);
    m_sink.ShowActivity(reader.StatusText());
    // Runs even when the read failed, so that Value() matches whatever parameters the reader left.
    ResetFilterValues();
    if (!loaded)
        return LoadResult::Failed;
    // Signalled only for a file that was read successfully.
    emit m_events.ReportRead();

    // Filter changes do nothing while the report loads; with filters the query waits for the
    // first refresh.
    const BusyCount::Scope busy(m_busy);
    LoadResult result = LoadResult::Loaded;
    // An XML rowset's path is itself the query; a web source runs without a connection; anything
    // else needs the connection opened first, with the host string preferred (useGiven false).
    if (loaded->format == LoadedReport::Format::XmlRowset) {
        m_report.SetReportTitle(loaded->path);
        m_report.SetOriginalTitle(loaded->path);
        // Passed with noFlatten false, yet Prepare stores XML or web text as it stands without
        // flattening it.
        PrepareAndRunQuery(loaded->path, false, true);
    } else if (loaded->source.IsWeb()) {
        // The title is shown, offered as the Save file name and saved: never with the
        // address's "user:password@".
        const QString title = loaded->source.DisplayText();
        m_report.SetReportTitle(title);
        m_report.SetOriginalTitle(title);
        PrepareAndRunQuery(loaded->sqlText, true, true);
    } else if (OpenAdoConnection(m_report.ConnectionDataSource(), false)) {
        PrepareAndRunQuery(loaded->sqlText, true, true);
    } else {
        // The connection attempt has already reported its own error; this adds the report-level
        // failure and leaves the cleared report without a query to run.
        m_pacer.HidePopup();
        m_sink.ShowActivity(QStringLiteral("An error occured while loading query definition file:  [") +
                            m_dialog.fileName + u']');
        volibrary::ErrorReporter::Report(
            &m_prompter,
            {3709,
             QStringLiteral("The report data connection (ADO) is closed or invalid. Tabulor "
                            "is unable to complete this query."),
             ProgramTitle(), QStringLiteral("frmReport.QueryFileLoad")});
        result = LoadResult::ConnectionFailed;
    }
    // Shown after every path that got past a successful read, including a failed connection.
    m_status->SetRecordCount(m_report.lngRecordCount);
    return result;
}

} // namespace tabulor
