#include "core/run/queryexecutor.h"

#include "core/run/activitysink.h"
#include "core/run/gridloader.h"
#include "core/run/gridrowsink.h"
#include "core/run/progresspacer.h"
#include "core/run/sessionevents.h"
#include "core/report/gridsettings.h"
#include "core/report/programinfo.h"
#include "core/run/reportconnection.h"
#include "core/report/reportdefinition.h"
#include "core/report/sessionstate.h"
#include "core/grid/resultsgrid.h"
#include "core/run/resultsstatus.h"
#include "core/sql/sqlclausesplitter.h"

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/datasource.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/data/xmlrowset.h>
#include <volibrary/system/errorreporter.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <memory>
#include <new>
#include <optional>

namespace tabulor {

using volibrary::data::DataError;

namespace {

// The lexer that flattening reads the query with: that of the database the query goes to.
volibrary::data::SqlDialect DialectOf(const ReportConnection& connection)
{
    const volibrary::data::Connection* open = connection.Connection();
    return open != nullptr ? open->Dialect() : volibrary::data::SqlDialect::Generic;
}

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

// Only a lost connection is reopened and the query run again. An error the server reported on a
// live connection (a misspelt column, a refused statement) would only come back, and a query
// with a lasting effect would act once more per retry. The connection is lost when the driver
// or server says so: a SQLSTATE of class 08 (connection exception), PostgreSQL's 57P01..57P03
// (the server ended the session), or the connection's own status.
bool ConnectionLost(const DataError& error, const volibrary::data::Connection* connection)
{
    if (error.SqlState().startsWith(QLatin1String("08")) || error.SqlState().startsWith(QLatin1String("57P")))
        return true;
    if (connection == nullptr || connection->State() != volibrary::data::ObjectState::Open)
        return false;
    try {
        return connection->Property(QStringLiteral("Connection Status")).toInt() == 2;
    } catch (const DataError&) {
        return false;
    }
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

QString QueryExecutor::CacheFileName()
{
    return SessionState::ProcessFileName(QStringLiteral(".ado"));
}

QString QueryExecutor::CacheFilePath() const
{
    if (m_cacheFolder.isEmpty())
        return {};
    return QDir(m_cacheFolder).filePath(CacheFileName());
}

QByteArray QueryExecutor::CacheKey(const QString& text) const
{
    // What the cache holds: this query, from this source, written by this process. The
    // connection string may carry a password, so only a hash of it goes into the file.
    // The source is the report's own (its data source, else the host's string), so that a
    // refresh from the cache needs no open connection.
    QString source;
    if (!m_parts.report.QuerySource().IsXmlOrWeb()) {
        source = m_parts.report.ConnectionDataSource();
        if (source.isEmpty())
            source = m_parts.report.strConnectionString();
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("tabulor-cache-1\n"));
    hash.addData(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    hash.addData(source.toUtf8() + '\n');
    hash.addData(text.toUtf8());
    return hash.result().toHex();
}

bool QueryExecutor::CacheHolds(const QByteArray& key) const
{
    const QString path = CacheFilePath();
    return !path.isEmpty() && QFile::exists(path) && volibrary::data::ResultFile::Tag(path) == key;
}

bool QueryExecutor::CacheValidFor(const QString& sql, bool noFlatten) const
{
    const QString text =
        noFlatten ? sql.trimmed() : FlattenSql(sql.trimmed(), DialectOf(m_parts.connection));
    return !text.isEmpty() && CacheHolds(CacheKey(text));
}

void QueryExecutor::DiscardCache()
{
    const QString path = CacheFilePath();
    if (!path.isEmpty())
        QFile::remove(path);
}

void QueryExecutor::ReportError(std::int32_t number, const QString& message)
{
    m_lastError = number;
    m_lastErrorMessage = message;
    m_parts.sink.ShowActivity(
        QStringLiteral("An error occured while processing your database query."));
    m_parts.pacer.HidePopup();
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
    // The lost connection is closed first, or the same string would find it and reuse it.
    m_parts.connection.Close();
    return m_parts.connection.OpenAdoConnection(own, false);
}

void QueryExecutor::Cancel()
{
    m_parts.pacer.Cancel();
}

void QueryExecutor::ExecuteQueries(const QString& sql, bool noFlatten)
{
    m_lastRead = Read::Nothing;
    m_lastReconnects = 0;
    m_lastError = 0;
    m_lastErrorMessage.clear();
    m_lastBlocks = 0;
    m_lastStopped = false;
    m_parts.pacer.Begin();

    QString text = sql.trimmed();
    emit m_parts.events.QueryStarted();
    if (text.isEmpty()) {
        ReportError(InvalidSql, QStringLiteral("Illegal operation - SQL query statement is invalid."));
        CommonEnd();
        return;
    }
    m_parts.report.lngDDEValueColumn = -1;
    m_parts.status.ClearResults(false);
    m_parts.pacer.ShowPopup(ProgressPacer::Popup::HourGlass,
                            QStringLiteral("Collecting information..."), 0);
    if (!noFlatten)
        text = FlattenSql(text, DialectOf(m_parts.connection));

    while (true) {
        try {
            Load(text);
            break;
        } catch (const DataError& error) {
            if (StopsLoading(error.Number()) || m_parts.pacer.Cancelled())
                break; // finishing already ran with the rows loaded so far
            if (ReconnectsAndRetries(error.Number()) && m_lastReconnects < 2 &&
                m_lastRead == Read::Source && !m_parts.report.QuerySource().IsXmlOrWeb() &&
                ConnectionLost(error, m_parts.connection.Connection())) {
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
                      m_parts.pacer);
    // Whatever happens, the rows that arrived are shown. A grid whose fetch never began is
    // shaped empty first. The sink is gone by the time an exception reaches the handlers below,
    // so whether it began is kept when it goes.
    struct FinishGuard
    {
        GridLoader& loader;
        GridRowSink* rows = nullptr;
        bool leftUnbegun = false; // the sink went (an exception ended its block) before it began
        bool done = false;
        void Finish()
        {
            if (done)
                return;
            done = true;
            if ((rows != nullptr && !rows->Began()) || leftUnbegun)
                loader.Begin({}, 0);
            loader.Finish();
        }
    } guard{loader};
    // Points the guard at a sink for as long as the sink lives.
    struct SinkInUse
    {
        FinishGuard& guard;
        GridRowSink& rows;
        SinkInUse(FinishGuard& g, GridRowSink& r) : guard(g), rows(r) { guard.rows = &rows; }
        ~SinkInUse()
        {
            if (guard.rows != &rows)
                return;
            guard.leftUnbegun = !rows.Began();
            guard.rows = nullptr;
        }
        SinkInUse(const SinkInUse&) = delete;
        SinkInUse& operator=(const SinkInUse&) = delete;
    };

    long rowsLoaded = 0;
    try {
        const QByteArray key = CacheKey(text);
        bool fromCache = false;
        if (report.blnUseDataCache && CacheHolds(key)) {
            m_lastRead = Read::Cache;
            sink.ShowActivity(QStringLiteral("Fetching cached information..."));
            GridRowSink rows(loader, -1, nullptr);
            SinkInUse inUse(guard, rows);
            try {
                volibrary::data::ResultFile::Read(cachePath, rows, m_parts.pacer.CancelFlag());
                fromCache = true;
            } catch (const DataError&) {
                // The file is checked whole before its first row: one that fails the check
                // (damaged, cut short) never reached the grid. It is discarded and the
                // database asked, as if there had been no cache.
                if (rows.Began())
                    throw;
                QFile::remove(cachePath);
            }
            if (fromCache) {
                guard.Finish();
                rowsLoaded = loader.RowsLoaded();
            }
            guard.rows = nullptr;
        }
        if (!fromCache) {
            sink.ShowActivity(QStringLiteral("Fetching database information..."));
            if (!cachePath.isEmpty())
                QFile::remove(cachePath);
            std::optional<volibrary::data::ResultFileWriter> cache;
            if (!cachePath.isEmpty())
                cache.emplace(cachePath, key);
            GridRowSink rows(loader, -1, cache ? &*cache : nullptr);
            SinkInUse inUse(guard, rows);
            bool gotRows = true;
            m_lastRead = Read::Source;
            if (report.QuerySource().IsXmlOrWeb()) {
                volibrary::data::XmlRowset::Read(report.QuerySource(), rows, report.intQueryTimeOut(),
                                                 volibrary::data::XmlRowset::kMaxWebBytes, &m_parts.codec);
            } else {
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
                options.cancel = m_parts.pacer.CancelFlag();
                options.display = &m_parts.codec;
                gotRows = command.ExecuteStream(rows, options);
            }
            if (gotRows && cache && rows.Ended()) {
                sink.ShowActivity(QStringLiteral("Saving data cache..."));
                cache->Commit();
            }
            guard.Finish();
            rowsLoaded = loader.RowsLoaded();
        }
    } catch (const DataError& error) {
        // A stop, and a time-out of the whole fetch, keep the rows that arrived.
        const bool timedOut = error.Number() == DataError::Timeout;
        if (StopsLoading(error.Number()) || m_parts.pacer.Cancelled() || timedOut) {
            m_lastStopped = m_parts.pacer.Cancelled();
            m_parts.status.SetLoadStopped(m_lastStopped);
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
    m_parts.pacer.HidePopup();
}

void QueryExecutor::CommonEnd()
{
    m_parts.status.SetRecordCount(m_parts.report.lngRecordCount);
    m_parts.grid.SetRedraw(true);
    m_parts.grid.Refresh();
    m_parts.pacer.HidePopup();
    emit m_parts.events.QueryFinished();
    // The steps that belong to the loaded grid (hidden duplicates, automatic sub-totals) and the
    // views that follow it subscribe to this.
    emit m_parts.events.ResultLoaded(m_parts.report.lngRecordCount);
    m_parts.pacer.HidePopup();
}

} // namespace tabulor
