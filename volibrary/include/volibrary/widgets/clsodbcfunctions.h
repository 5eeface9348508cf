#pragma once

#include <volibrary/volibrary_export.h>

#include <QStringList>

class QWidget;

namespace volibrary {

// The ODBC data sources the driver manager (unixODBC) knows: the user's and the system's DSNs.
class VOLIBRARY_EXPORT clsOdbcFunctions
{
public:
    // Clears a list (QListWidget) or combo box (QComboBox) and fills it with the data source
    // names, first to last. False for any other control (nothing is changed then) and when the
    // driver manager cannot be reached; true once the list is filled (also when it is empty).
    bool GetODBCDrivers32(QWidget* vbListComboControl);

    // The data source names, first to last.
    static QStringList DataSourceNames(bool* ok = nullptr);
};

} // namespace volibrary
