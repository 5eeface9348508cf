#pragma once

#include <QString>

namespace tabulor {

// The export folder and database name of the export dialog with their remembered values
// (HKEY_CURRENT_USER\Software\Tabulor: "DataExportPath", "DatabaseName"). A report with an export
// folder of its own opens there, and folders chosen then are not remembered.
class ExportSettings
{
public:
    // `reportFolder`: the report's own export folder, empty when it has none.
    explicit ExportSettings(const QString& reportFolder = {}) : m_reportFolder(reportFolder) {}

    bool ReportHasFolder() const { return !m_reportFolder.isEmpty(); }
    const QString& ReportFolder() const { return m_reportFolder; }

    // The folder: as set, else the remembered one when it still exists, else the documents folder.
    QString ExportPath();
    // Trims and drops one trailing separator; remembered unless the report has its own folder.
    void SetExportPath(const QString& path);

    // The database name: as set, else the remembered one, else "DatabaseName".
    QString AccessDatabaseName();
    // Trims, keeps and remembers it.
    void SetAccessDatabaseName(const QString& name);

    // Whether the byte-order mark goes in front of CSV files ("CsvByteOrderMark" = 1).
    static bool CsvByteOrderMark();

private:
    QString m_reportFolder;
    QString m_exportPath;
    QString m_databaseName;
};

} // namespace tabulor
