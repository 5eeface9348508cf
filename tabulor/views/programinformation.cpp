/*
 * Builds the information window's rows from two sources: a PropertyReader that looks up connection
 * properties by name, and a ProgramComponents record of file names, folders and versions.
 * ConnectionPropertyReader wraps a connection so that a null one or a lookup that throws gives an
 * empty text. CurrentProgramComponents fills the program and library parts from the running
 * process. ProgramInformationRows lays out both sources as item, description and version rows,
 * with empty rows between the groups.
 */
#include "views/programinformation.h"

#include "core/report/programinfo.h"

#include <volibrary/system/clsdllinfo.h>
#include <volibrary/data/connection.h>
#include <volibrary/text/stringutilities.h>
#include <volibrary/data/datasource.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace tabulor {

namespace {

QString VersionText(float version)
{
    // A version of 0 or below shows as empty; 1.5 shows as "1.50".
    return version > 0 ? QString::number(static_cast<double>(version), 'f', 2) : QString();
}

} // namespace

PropertyReader ConnectionPropertyReader(const volibrary::data::Connection* connection)
{
    return [connection](const QString& name) -> QString {
        if (!connection)
            return QString();
        // Any exception from the lookup becomes an empty answer, so one property the provider
        // lacks does not stop the whole list.
        try {
            return connection->Property(name).toString();
        } catch (...) {
            return QString();
        }
    };
}

ProgramComponents CurrentProgramComponents()
{
    ProgramComponents components;
    const QString program = QCoreApplication::applicationFilePath();
    components.programFile = QFileInfo(program).fileName();
    components.programFolder = QFileInfo(program).absolutePath();
    components.programVersion = ProgramVersion();
    const volibrary::clsDLLInfo library;
    components.libraryPath = library.DLLPath();
    // An empty DLLName keeps the default library name rather than blanking it.
    if (!library.DLLName().isEmpty())
        components.libraryName = library.DLLName();
    components.libraryVersion = library.DLLVersion();
    return components;
}

QVector<ProgramInformationRow> ProgramInformationRows(const PropertyReader& property, const ProgramComponents& components)
{
    // An empty PropertyReader reads every property as empty instead of being called.
    const auto read = [&property](const char* name) { return property ? property(QLatin1String(name)) : QString(); };
    const QString na = QStringLiteral("N/A");
    const QString degree = QStringLiteral(" \u00B0 ");
    QVector<ProgramInformationRow> rows;
    rows.append({QStringLiteral("Server Name"), read("Server Name"), na});
    rows.append({QStringLiteral("DBMS Name"), read("DBMS Name"), read("DBMS Version")});
    rows.append({QStringLiteral("Database Name"), read("Database"), na});
    const QString user = read("User Name");
    const QString status = read("Connection Status");
    // Only a status of exactly "1" counts as connected; an empty or any other value reads as not
    // connected.
    rows.append({QStringLiteral("User ID"),
                 QStringLiteral("(") + user + QStringLiteral(")  -  ")
                     + (status == QLatin1String("1") ? QStringLiteral("Connected to database")
                                                      : QStringLiteral("Not connected to database")),
                 na});
    rows.append(ProgramInformationRow{});
    rows.append({QStringLiteral("Program Name"), QStringLiteral("Program Location"), QStringLiteral("Version")});
    // Rows of 25, 80 and 20 dashes underline the three column headings above them.
    rows.append({QString(25, QLatin1Char('-')), QString(80, QLatin1Char('-')), QString(20, QLatin1Char('-'))});
    // Programs and libraries are named as they are on disk here (no ".EXE" or ".DLL").
    rows.append({components.programFile, components.programFolder, components.programVersion});
    rows.append({degree + components.libraryName, components.libraryPath, VersionText(components.libraryVersion)});
    rows.append({degree + QStringLiteral("vomessage"), QStringLiteral("Dependency of ") + components.libraryName, na});
    rows.append({degree + components.browseName, components.browsePath, VersionText(components.browseVersion)});
    rows.append(ProgramInformationRow{});
    rows.append({QStringLiteral("Data Provider"),
                 QStringLiteral("(") + read("Provider Name") + QStringLiteral(")  -  ") + read("Provider Friendly Name"),
                 read("Provider Version")});
    rows.append({QStringLiteral("DSN"),
                 QStringLiteral("(") + volibrary::data::DataSource::KeyValue(read("Extended Properties"), QStringLiteral("DSN"))
                     + QStringLiteral(")  -  Data Source Name"),
                 na});
    rows.append({QStringLiteral("ODBC Driver"), read("Driver Name"), read("Driver Version")});
    rows.append(ProgramInformationRow{});
    return rows;
}

} // namespace tabulor
