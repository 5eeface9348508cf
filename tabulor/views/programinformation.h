#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace volibrary::data {
class Connection;
}

namespace tabulor {

// The rows of the information window's list: the current database connection (server, database
// system, database, user and whether connected), the program's components with their folders
// and versions, and the data provider, data source name and driver. A value that cannot be read
// (no connection, a property the provider lacks) is left empty.
struct ProgramInformationRow
{
    QString item;
    QString description;
    QString version;
};

struct ProgramComponents
{
    QString programFile;     // the program's file name, e.g. "tabulor"
    QString programFolder;
    QString programVersion;  // major.minor.revision
    QString libraryName = QStringLiteral("libvolibrary.so");
    QString libraryPath;     // voLibrary's folder
    float libraryVersion = 0;
    QString browseName = QStringLiteral("libvobrowse.so");
    QString browsePath;      // voBrowse's folder (empty when it is not loaded)
    float browseVersion = 0;
};

// `property` reads one provider property by name; it answers empty when it cannot.
using PropertyReader = std::function<QString(const QString& name)>;

QVector<ProgramInformationRow> ProgramInformationRows(const PropertyReader& property, const ProgramComponents& components);
// A reader over a connection (empty answers for a null or closed connection).
PropertyReader ConnectionPropertyReader(const volibrary::data::Connection* connection);
// The program's own components: this program and voLibrary (clsDLLInfo). voBrowse is a library
// of the window program, not of this engine: the window fills its fields.
ProgramComponents CurrentProgramComponents();

} // namespace tabulor
