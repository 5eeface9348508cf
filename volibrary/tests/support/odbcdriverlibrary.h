#pragma once

#include <QFile>
#include <QString>

namespace volibrary::testing {

// A driver library as odbcinst.ini may register it (a bare file name) turned into the path the
// driver manager loads: the usual Debian ODBC library folders are searched.
inline QString OdbcDriverLibraryPath(const QString& library)
{
    if (library.isEmpty() || library.contains(u'/'))
        return library;
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                               "/usr/lib/odbc", "/usr/lib64/odbc", "/usr/local/lib/odbc"})
        if (QFile::exists(QLatin1String(folder) + u'/' + library))
            return QLatin1String(folder) + u'/' + library;
    return library;
}

} // namespace volibrary::testing
