/*
 * Reads and writes the export folder and database name as values under
 * HKEY_CURRENT_USER\Software\Tabulor through clsRegistryData. Each value is read once, trimmed and
 * kept in a member, so later calls do not read the registry again.
 */
#include "export/exportsettings.h"

#include <volibrary/system/clsregistrydata.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tabulor {

namespace {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kKey = QStringLiteral("Software\\Tabulor");

QString Read(const QString& value)
{
    return volibrary::clsRegistryData().GetKeyValue(QString(), kRoot, kKey, value).toString().trimmed();
}

void Write(const QString& value, const QString& text)
{
    volibrary::clsRegistryData().SetKeyValue(QString(), kRoot, kKey, value, text);
}

QString DropTrailingSeparator(QString path)
{
    // The size check keeps a lone "/" as it is; "C:/out/" becomes "C:/out", and only one separator
    // is dropped.
    if (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

} // namespace

QString ExportSettings::ExportPath()
{
    // The first call settles the folder: the stored path while it is still a directory, else the
    // documents folder, else the home folder.
    if (m_exportPath.isEmpty()) {
        QString path = Read(QStringLiteral("DataExportPath"));
        if (path.isEmpty() || !QFileInfo(path).isDir())
            path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (path.isEmpty() || !QFileInfo(path).isDir())
            path = QDir::homePath();
        m_exportPath = DropTrailingSeparator(path);
    }
    return m_exportPath;
}

void ExportSettings::SetExportPath(const QString& path)
{
    m_exportPath = DropTrailingSeparator(path.trimmed());
    // A report with its own folder changes only the in-memory path.
    if (!ReportHasFolder())
        Write(QStringLiteral("DataExportPath"), m_exportPath);
}

QString ExportSettings::AccessDatabaseName()
{
    if (m_databaseName.isEmpty())
        m_databaseName = Read(QStringLiteral("DatabaseName"));
    // This fallback name is kept in memory but not written to the registry.
    if (m_databaseName.isEmpty())
        m_databaseName = QStringLiteral("DatabaseName");
    return m_databaseName;
}

void ExportSettings::SetAccessDatabaseName(const QString& name)
{
    m_databaseName = name.trimmed();
    Write(QStringLiteral("DatabaseName"), m_databaseName);
}

bool ExportSettings::CsvByteOrderMark()
{
    // Only a value that reads exactly "1" after trimming turns the mark on.
    return Read(QStringLiteral("CsvByteOrderMark")) == u"1";
}

} // namespace tabulor
