#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>
#include <QStringList>
#include <vector>

namespace volibrary::data {

// The ODBC data sources and drivers the driver manager knows (user and system).
class VOLIBRARY_EXPORT OdbcSources
{
public:
    struct DataSource
    {
        QString name;
        QString description; // the driver's name
    };
    static std::vector<DataSource> DataSources();
    static QStringList DataSourceNames();
    static QStringList Drivers();
};

} // namespace volibrary::data
