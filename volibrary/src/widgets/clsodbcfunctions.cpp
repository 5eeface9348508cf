/*
 * Lists the ODBC data source names known to the driver manager and loads them into a list or combo
 * box. DataSourceNames opens an ODBC 3 environment, walks the sources from first to next until a
 * call fails, and frees the environment. GetODBCDrivers32 picks whichever of the two widget kinds
 * it was given, clears it and fills it from that list.
 */
#include <volibrary/widgets/clsodbcfunctions.h>

#include <QComboBox>
#include <QListWidget>

#include <algorithm>

#include <sql.h>
#include <sqlext.h>

namespace volibrary {

// The ok flag reports only whether the environment could be allocated. A scan that stops early
// still returns the names read so far, with ok set to true.
QStringList clsOdbcFunctions::DataSourceNames(bool* ok)
{
    QStringList names;
    if (ok)
        *ok = false;
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        return names;
    // Requests ODBC 3 behaviour for the environment before the first SQLDataSources call uses it.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // Large enough that no name is cut (the classic 32 characters cut long DSN names).
    SQLCHAR name[256];
    SQLCHAR description[256];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        const SQLRETURN rc = SQLDataSources(environment, direction, name, sizeof name, &nameLength, description,
                                            sizeof description, &descriptionLength);
        // The loop's only exit: SQL_NO_DATA after the last source, or any error.
        if (!SQL_SUCCEEDED(rc))
            break;
        // The reported length can exceed the buffer when a name was cut, so it is clamped to the
        // bytes actually written, excluding the terminator.
        const int length = std::clamp<int>(nameLength, 0, static_cast<int>(sizeof name) - 1);
        names.append(QString::fromUtf8(reinterpret_cast<const char*>(name), length));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    if (ok)
        *ok = true;
    return names;
}

// Returns false, leaving the widget untouched, when it is neither a QListWidget nor a QComboBox.
// Otherwise the widget is cleared and then filled, and the result is DataSourceNames' ok flag.
bool clsOdbcFunctions::GetODBCDrivers32(QWidget* vbListComboControl)
{
    auto* list = qobject_cast<QListWidget*>(vbListComboControl);
    auto* combo = qobject_cast<QComboBox*>(vbListComboControl);
    if (!list && !combo)
        return false;
    if (list)
        list->clear();
    else
        combo->clear();
    bool ok = false;
    const QStringList names = DataSourceNames(&ok);
    if (list)
        list->addItems(names);
    else
        combo->addItems(names);
    return ok;
}

} // namespace volibrary
