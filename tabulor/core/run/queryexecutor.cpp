#include "core/run/queryexecutor.h"

#include "core/run/activitysink.h"
#include "core/run/gridloader.h"
#include "core/run/gridrowsink.h"
#include "core/report/gridsettings.h"
#include "core/report/programinfo.h"
#include "core/run/reportconnection.h"
#include "core/report/reportdefinition.h"
#include "core/grid/resultsgrid.h"
#include "core/run/resultsstatus.h"
#include "core/sql/sqlclauses.h"

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/datasource.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/data/xmlrowset.h>
#include <volibrary/errorreporter.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <new>
#include <optional>

namespace tabulor {

using volibrary::data::DataError;

namespace {

// Loading stops and what was loaded stays.
constexpr std::int32_t kNoCurrentRecord = 3021;
constexpr std::int32_t kLoadingStopped = 30004;
// Anything else that went wrong on the way (not a data-layer error).
constexpr std::int32_t kUnexpected = std::int32_t(0x8000FFFF);

bool StopsLoading(std::int32_t number)
{
    const std::int32_t low = number & 0xFFFF;
    return number == kNoCurrentRecord || number == kLoadingStopped ||
           number == DataError::NoCurrentRecord || (number < 0 && low == kNoCurrentRecord);
}

bool ReconnectsAndRetries(std::int32_t number)
{
    return number == std::int32_t(0x80004005) || number == std::int32_t(0x80040E14) ||
           number == std::int32_t(0x80040E16) || number == std::int32_t(0x80040E37);
}

// Thrown by a run that must stop loading but keep what it loaded.
struct StopLoading
{
};

// Memory ran out during a load; the rows loaded before stay in the grid.
constexpr std::int32_t kOutOfMemory = 7;
struct OutOfMemory
{
    long rowsLoaded = 0;
};

QString OutOfMemoryText(long rows)
{
    return QStringLiteral("not enough memory: %1 rows loaded").arg(rows);
}

} // namespace

QueryExecutor::QueryExecutor(Parts parts)
    : m_parts(parts)
{
}

QString QueryExecutor::CacheFilePath() const
{
    if (m_cacheFolder.isEmpty())
        return {};
    return QDir(m_cacheFolder).filePath(QStringLiteral("Tabulor.ado"));
}

void QueryExecutor::ReportError(std::int32_t number, const QString& message)
{
    m_lastError = number;
    m_lastErrorMessage = message;
    m_parts.sink.ShowActivity(
        QStringLiteral("An error occured while processing your database query."));
    m_parts.sink.HidePopup();
    volibrary::ErrorReporter::Report(&m_parts.prompter,
                                     {number, message, ProgramTitle(), ProcedureName()});
}

bool QueryExecutor::Reconnect()
{
    const QString dataSource = m_parts.report.ConnectionDataSource();
    if (!dataSource.isEmpty())
        return m_parts.connection.OpenAdoConnection(dataSource, true);
    const auto* connection = m_parts.connection.Connection();
    const QString own = connection ? connection->ConnectionString() : QString();
    return m_parts.connection.OpenAdoConnection(own, false);
}

void QueryExecutor::ExecuteQueries(const QString& sql, bool noFlatten)
{
    m_lastSource = Source::None;
    m_lastReconnects = 0;
    m_lastError = 0;
    m_lastErrorMessage.clear();
    m_lastBlocks = 0;
    m_cancel = false;

    QString text = sql.trimmed();
    ActivitySink& sink = m_parts.sink;
    if (text.isEmpty()) {
        ReportError(InvalidSql, QStringLiteral("Illegal operation - SQL query statement is invalid."));
        CommonEnd();
        return;
    }
    sink.SetToolbarEnabled(false);
    m_parts.report.lngDDEValueColumn = -1;
    m_parts.status.ClearResults(false);
    sink.ShowPopup(ActivitySink::Popup::HourGlass, QStringLiteral("Collecting information..."), 0);
    if (!noFlatten)
        text = FlattenSql(text);

    while (true) {
        try {
            Load(text);
            break;
        } catch (const DataError& error) {
            if (StopsLoading(error.Number()) || m_cancel)
                break; // finishing already ran with the rows loaded so far
            if (ReconnectsAndRetries(error.Number()) && m_lastReconnects < 2 &&
                m_lastSource == Source::Database) {
                ++m_lastReconnects;
                if (Reconnect())
                    continue;
            }
            ReportError(error.Number(), error.Message());
            break;
        } catch (const OutOfMemory& error) {
            ReportError(kOutOfMemory, OutOfMemoryText(error.rowsLoaded));
            break;
        } catch (const std::bad_alloc&) {
            ReportError(kOutOfMemory, OutOfMemoryText(m_parts.report.lngRecordCount));
            break;
        } catch (const std::exception& error) {
            ReportError(kUnexpected, QString::fromLocal8Bit(error.what()));
            break;
        }
    }
    CommonEnd();
}

void QueryExecutor::Load(const QString& text)
{
    c_typReportDefinition& report = m_parts.report;
    ActivitySink& sink = m_parts.sink;
    const QString cachePath = CacheFilePath();

    GridLoader loader(m_parts.grid, m_parts.columns, m_parts.settings, report, m_parts.measurer,
                      sink);
    // Whatever happens, the rows that arrived are shown.
    struct FinishGuard
    {
        GridLoader& loader;
        GridRowSink* rows = nullptr;
        bool done = false;
        void Finish()
        {
            if (done)
                return;
            done = true;
            if (rows != nullptr && !rows->Began())
                loader.Begin({}, 0);
            loader.Finish();
        }
    } guard{loader};

    long rowsLoaded = 0;
    try {
        if (report.blnUseDataCache && report.blnDataCacheValid && !cachePath.isEmpty() &&
            QFile::exists(cachePath)) {
            m_lastSource = Source::Cache;
            sink.ShowActivity(QStringLiteral("Fetching cached information..."));
            GridRowSink rows(loader, -1, nullptr);
            guard.rows = &rows;
            volibrary::data::ResultFile::Read(cachePath, rows);
            guard.Finish();
            rowsLoaded = loader.RowsLoaded();
        } else {
            sink.ShowActivity(QStringLiteral("Fetching database information..."));
            if (!cachePath.isEmpty())
                QFile::remove(cachePath);
            report.blnDataCacheValid = false;
            std::optional<volibrary::data::ResultFileWriter> cache;
            if (!cachePath.isEmpty())
                cache.emplace(cachePath);
            GridRowSink rows(loader, -1, cache ? &*cache : nullptr);
            guard.rows = &rows;
            bool gotRows = true;
            if (volibrary::data::DataSource::NamesXmlOrWeb(text)) {
                m_lastSource = Source::Xml;
                volibrary::data::XmlRowset::Read(text, rows, report.intQueryTimeOut());
            } else {
                m_lastSource = Source::Database;
                volibrary::data::Connection* connection = m_parts.connection.Connection();
                if (connection == nullptr || connection->State() != volibrary::data::ObjectState::Open)
                    throw DataError(std::int32_t(0x800A0E78),
                                    QStringLiteral("The report data connection (ADO) is closed or "
                                                   "invalid. Tabulor is unable to complete this "
                                                   "query."));
                volibrary::data::Command command;
                command.SetCommandType(volibrary::data::CommandType::Text);
                command.SetCommandText(text);
                command.SetActiveConnection(connection);
                command.SetCommandTimeout(report.intQueryTimeOut());
                volibrary::data::FetchOptions options;
                options.cancel = &m_cancel;
                gotRows = command.ExecuteStream(rows, options);
            }
            if (gotRows && cache && rows.Ended()) {
                sink.ShowActivity(QStringLiteral("Saving data cache..."));
                cache->Commit();
                report.blnDataCacheValid = true;
            }
            guard.Finish();
            rowsLoaded = loader.RowsLoaded();
        }
    } catch (const DataError& error) {
        // A stop, and a time-out of the whole fetch, keep the rows that arrived.
        const bool timedOut = error.Number() == DataError::Timeout;
        if (StopsLoading(error.Number()) || m_cancel || timedOut) {
            guard.Finish();
            m_lastBlocks = loader.BlocksLoaded();
            m_parts.status.SetRecordCount(loader.RowsLoaded());
        }
        if (timedOut)
            throw DataError(error.Number(), error.Message() + QStringLiteral(": %1 rows loaded")
                                                                  .arg(loader.RowsLoaded()));
        throw;
    } catch (const std::bad_alloc&) {
        // The block being appended may be half in the grid: it is dropped, the blocks before it
        // stay. Its buffers are gone by now, which leaves room to finish the load.
        const long loaded = loader.RowsLoaded();
        try {
            m_parts.grid.SetRows(int(loaded) + 1);
            guard.Finish();
        } catch (const std::bad_alloc&) {
        }
        m_lastBlocks = loader.BlocksLoaded();
        m_parts.status.SetRecordCount(loaded);
        throw OutOfMemory{loaded};
    }
    m_lastBlocks = loader.BlocksLoaded();
    m_parts.status.SetRecordCount(rowsLoaded);
    sink.HidePopup();
}

void QueryExecutor::CommonEnd()
{
    ActivitySink& sink = m_parts.sink;
    m_parts.status.SetRecordCount(m_parts.report.lngRecordCount);
    sink.ResultsLoaded();
    m_parts.grid.SetRedraw(true);
    m_parts.grid.Refresh();
    sink.SetToolbarEnabled(true);
    bool anyHidden = false;
    for (const auto& column : m_parts.columns)
        anyHidden = anyHidden || column.blnHideDuplicates;
    if (anyHidden && hideDuplicateValues)
        hideDuplicateValues();
    if (m_parts.report.lngRecordCount > 0 && m_parts.settings.blnSubTotalsActive &&
        insertGroupFunctions)
        m_parts.grid.SetTopRow(insertGroupFunctions());
    sink.HidePopup();
}

} // namespace tabulor
