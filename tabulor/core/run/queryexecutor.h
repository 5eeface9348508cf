#pragma once

#include "core/grid/columninfo.h"

#include <QString>

#include <cstdint>

namespace volibrary {
class CellTextCodec;
class Prompter;
}

namespace tabulor {

class ActivitySink;
class ProgressPacer;
class SessionEvents;
class ReportConnection;
class ResultsGrid;
class ResultsStatus;
class TextMeasurer;
class c_typGridSettings;
class c_typReportDefinition;

// Runs a prepared query (ExecuteQueries) and loads its result into the grid: from the database
// through the report connection, from an XML or web source without one, or from the cache file of
// the last fetch when the cache switch is on and the cache is valid. Every fresh fetch is written
// to the cache file as it streams into the grid.
class QueryExecutor
{
public:
    struct Parts
    {
        c_typReportDefinition& report;
        c_typGridSettings& settings;
        ResultsGrid& grid;
        ColumnInfoList& columns;
        ReportConnection& connection;
        ResultsStatus& status;
        ActivitySink& sink;
        ProgressPacer& pacer;
        SessionEvents& events;
        volibrary::Prompter& prompter;
        const TextMeasurer& measurer;
        // The session's display codec: the data layer writes dates in its locale's form.
        const volibrary::CellTextCodec& codec;
    };

    // Where a run's rows came from: nowhere (it ended before reading), the cache file, or the
    // report's source (what its QuerySource() names: an XML file or web address, else the
    // database of the report's connection).
    enum class Read { Nothing, Cache, Source };

    explicit QueryExecutor(Parts parts);

    // The cache file lives in this folder, one file per process ("Tabulor-<pid>.ado", so that
    // two windows never read each other's rows); empty means no cache file at all.
    void SetCacheFolder(const QString& folder) { m_cacheFolder = folder; }
    QString CacheFilePath() const;
    static QString CacheFileName();
    // The cache is valid for a query exactly when the file holds that query's result from the
    // current source (its header records a hash of both): nothing else marks it valid.
    bool CacheValidFor(const QString& sql, bool noFlatten = true) const;
    // Deletes the cache file (a new report is loaded).
    void DiscardCache();

    // Runs the query and loads its result. SessionEvents tells when it starts and ends and
    // when the result is loaded (steps such as automatic sub-totals subscribe to that). `sql` is
    // the report's prepared query, as it stands or to be flattened: whether it reads an XML
    // rowset or runs on the connection is the report's QuerySource().
    void ExecuteQueries(const QString& sql, bool noFlatten);
    // Stops a running fetch at its next block, without an error report (Stop, or the window
    // closing during a load). The rows loaded so far stay.
    void Cancel();
    // True when the last run was stopped before its last row.
    bool LastStopped() const { return m_lastStopped; }

    // What the last run did (for the session's callers and tests).
    Read LastRead() const { return m_lastRead; }
    int LastReconnects() const { return m_lastReconnects; }
    // The number of the error that ended the last run, 0 when it succeeded.
    std::int32_t LastError() const { return m_lastError; }
    QString LastErrorMessage() const { return m_lastErrorMessage; }
    int LastBlocks() const { return m_lastBlocks; }

    static QString ProcedureName() { return QStringLiteral("Tabulor.frmReport.ExecuteQueries"); }
    static constexpr std::int32_t InvalidSql = 3219;

private:
    void Load(const QString& text);
    QByteArray CacheKey(const QString& text) const;
    bool CacheHolds(const QByteArray& key) const;
    bool Reconnect();
    void CommonEnd();
    void ReportError(std::int32_t number, const QString& message);

    Parts m_parts;
    QString m_cacheFolder;
    Read m_lastRead = Read::Nothing;
    int m_lastReconnects = 0;
    std::int32_t m_lastError = 0;
    QString m_lastErrorMessage;
    int m_lastBlocks = 0;
    bool m_lastStopped = false;
};

} // namespace tabulor
