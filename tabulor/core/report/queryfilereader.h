#pragma once

#include "core/report/filedialogmemory.h"

#include <volibrary/data/datasource.h>

#include <QString>
#include <QStringList>
#include <optional>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class BusyCount;
class c_typGridSettings;
class c_typReportDefinition;
class ReportParameters;

// What a load found besides the fields it filled: how the file was read, what its rows come
// from, and its SQL.
struct LoadedReport
{
    // How the file was read: as a ".tqf" query file, as plain SQL (any other extension), or not
    // at all, being itself the XML rowset (".xml"; its rows are read when the report runs).
    enum class Format
    {
        QueryFile,
        PlainSql,
        XmlRowset
    };
    Format format = Format::QueryFile;
    // What the report reads its rows from, as its query names it (DataSource::ParseQuery): the
    // XML file itself, an http:/https: address of XML, a local ".xml" file a query names, or an
    // empty source for SQL, which runs on the report's connection.
    volibrary::data::DataSource source;
    QString path;
    // The SQL as read (query or plain SQL file), the URL of a web source, or the XML file path.
    QString sqlText;

    // Loading opens the report's connection: a query or SQL file does, unless its query is a
    // web address (whose data source is not taken either).
    bool OpensConnection() const { return format != Format::XmlRowset && !source.IsWeb(); }
};

// Loads a report definition: a ".tqf" query file, an ".xml" recordset source or, for any other
// extension, a plain SQL file. The report definition, the grid settings and the filters are reset
// and filled; connecting and running the query are left to the caller.
//
//   QueryFileReader reader(report, grid, params, prompter, dialogMemory);
//   if (const auto loaded = reader.QueryFileLoad(path)) { ... connect, prepare loaded->sqlText ...
//   }
class QueryFileReader
{
public:
    static QString OpenDialogTitle();
    static QString OpenDialogFilter();

    QueryFileReader(c_typReportDefinition& report, c_typGridSettings& grid,
                    ReportParameters& params, volibrary::Prompter& prompter,
                    FileDialogMemory& dialog, BusyCount* busy = nullptr);

    // A path that is not an existing non-empty file opens the open-file dialog (in that folder
    // when it names one). nullopt when the dialog was cancelled, the chosen file does not exist,
    // or the file could not be read (reported through the prompter's error window).
    std::optional<LoadedReport> QueryFileLoad(const QString& path);
    // The file a load would read: the path itself when it is an existing non-empty file (quotes
    // removed), else the one chosen in the open-file dialog; nullopt when cancelled. Changes
    // nothing of the report.
    std::optional<QString> ChooseFile(const QString& path);

    // The status-bar text of the last load step.
    QString StatusText() const { return m_status; }

private:
    void ResetReport();
    void ReadQueryFile(const QStringList& lines, QString& sqlText, QString& dataSource);
    qsizetype ReadParameterSection(const QStringList& lines, qsizetype next);
    bool ApplyReportKey(const QString& key, const QString& value, QString& dataSource);

    c_typReportDefinition& m_report;
    c_typGridSettings& m_grid;
    ReportParameters& m_params;
    volibrary::Prompter& m_prompter;
    FileDialogMemory& m_dialog;
    // Marked while a chosen file is read (the session's, when it reads for one).
    BusyCount* m_busy;
    QString m_status;
};

} // namespace tabulor
