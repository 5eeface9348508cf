#pragma once

#include "core/report/filedialogmemory.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class c_typGridSettings;
class c_typReportDefinition;
class ReportParameters;

// What the writer needs of the open connection.
struct SavedConnection
{
    QString dataSourceName;     // the connection's data source name property
    QString extendedProperties; // its full connection string
    int connectTimeOut = 30;
    int commandTimeOut = 30;
};

// One grid column as the writer saves it.
struct SavedColumn
{
    bool included = true; // a data column of the result (not a function or temporary column)
    QString format;       // display format from the column information
    int widthTwips = 0;
    bool showDuplicates = true;
};

// Writes the current report back: the full query-file layout for a ".tqf" name, the prepared SQL
// alone for any other name. Files are UTF-8 with CR LF line ends, written to a temporary file and
// renamed into place. No password ever reaches the file.
class QueryFileWriter
{
public:
    static QString SaveDialogTitle();
    static QString SaveDialogFilter();

    QueryFileWriter(const c_typReportDefinition& report, const c_typGridSettings& grid,
                    const ReportParameters& params, volibrary::Prompter& prompter,
                    FileDialogMemory& dialog);

    // Without a connection the data source and time-outs come from the report definition.
    void SetConnection(std::optional<SavedConnection> connection)
    {
        m_connection = std::move(connection);
    }
    // The grid's columns; none when no result is loaded.
    void SetColumns(std::vector<SavedColumn> columns) { m_columns = std::move(columns); }

    // Asks for a file name and writes it; the written path, nullopt when cancelled or failed.
    std::optional<QString> QueryFileSave();
    // Writes path by its extension; failures are reported through the error window.
    bool WriteFile(const QString& path);

    QString QueryFileText() const;
    QString PlainSqlText() const;
    // The DataSourceName= value: a DSN, or a DSN-less connection string without its password.
    QString DataSourceNameText() const;

private:
    QString ColumnList(int what) const;

    const c_typReportDefinition& m_report;
    const c_typGridSettings& m_grid;
    const ReportParameters& m_params;
    volibrary::Prompter& m_prompter;
    FileDialogMemory& m_dialog;
    std::optional<SavedConnection> m_connection;
    std::vector<SavedColumn> m_columns;
};

} // namespace tabulor
