/*
 * Looks up drivers and DSNs through unixODBC's SQLGetPrivateProfileString and recognises SQLite
 * and PostgreSQL driver libraries by file name. Profile reads one entry of one section;
 * RegisteredDriverLibrary and DsnEntry build on it, while RegisteredDrivers lists the section
 * names. The two library checks compare the lower-cased file name of the library and, through
 * ResolvedDriverLibrary, that of the file its links lead to.
 */
#include "odbcregistry.h"

#include <QFileInfo>

#include <odbcinst.h>

#include <vector>

namespace volibrary::data::internal {

namespace {

QString Profile(const QString& section, const char* entry, const char* file)
{
    // An empty section is answered with an empty string without asking the driver manager.
    if (section.isEmpty())
        return {};
    char buffer[1024] = {0};
    const QByteArray sectionBytes = section.toUtf8();
    const int n = SQLGetPrivateProfileString(sectionBytes.constData(), entry, "", buffer, sizeof buffer, file);
    if (n <= 0)
        return {};
    // qstrnlen stops at the buffer's end even when no terminator was written there.
    return QString::fromUtf8(buffer, qstrnlen(buffer, sizeof buffer)).trimmed();
}

// File names of the library and of what a link to it points at.
QStringList LibraryNames(const QString& library)
{
    QStringList names{QFileInfo(library).fileName().toLower()};
    // canonicalFilePath follows every link and is empty when the file does not exist, so a missing
    // library adds no second name.
    const QString target = QFileInfo(ResolvedDriverLibrary(library)).canonicalFilePath();
    if (!target.isEmpty())
        names << QFileInfo(target).fileName().toLower();
    return names;
}

} // namespace

QString ResolvedDriverLibrary(const QString& library)
{
    // Any name with a slash, relative or absolute, is taken as a path and returned untouched.
    if (library.contains(QLatin1Char('/')))
        return library;
    // A bare file name is found the way the driver manager's loader finds it: in the ODBC driver
    // folders first, then the library folders.
    static const char* const folders[] = {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                                          "/usr/lib64/odbc", "/usr/lib/odbc", "/usr/local/lib/odbc",
                                          "/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu",
                                          "/usr/lib64", "/usr/lib", "/usr/local/lib"};
    // The first folder holding a file of that name wins; e.g. libsqlite3odbc.so present in both
    // /usr/lib/x86_64-linux-gnu/odbc and /usr/lib resolves to the former.
    for (const char* folder : folders) {
        const QString candidate = QLatin1String(folder) + QLatin1Char('/') + library;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // Found nowhere: the bare name comes back unchanged.
    return library;
}

QString RegisteredDriverLibrary(const QString& driver)
{
    // The driver manager prefers Driver64 on 64-bit systems when a section has one.
    QString library = Profile(driver, "Driver64", "ODBCINST.INI");
    if (library.isEmpty())
        library = Profile(driver, "Driver", "ODBCINST.INI");
    return library;
}

QStringList RegisteredDrivers()
{
    std::vector<char> buffer(65536, 0);
    // A null section and null entry ask for the names of all sections, each ended by a NUL.
    const int n = SQLGetPrivateProfileString(nullptr, nullptr, "", buffer.data(), int(buffer.size()), "ODBCINST.INI");
    QStringList names;
    if (n <= 0)
        return names;
    // Section names separated by NUL bytes.
    const char* p = buffer.data();
    // n is capped one byte short of the buffer, so the scan never reads past its last byte.
    const char* end = buffer.data() + std::min<std::size_t>(std::size_t(n), buffer.size() - 1);
    // An empty name, two NULs in a row, ends the list.
    while (p < end && *p) {
        const QString name = QString::fromUtf8(p);
        // The [ODBC] section holds the driver manager's own options, not a driver, so it is
        // skipped in any letter case.
        if (name.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) != 0)
            names << name;
        p += qstrlen(p) + 1;
    }
    return names;
}

QString DsnEntry(const QString& dsn, const char* entry)
{
    return Profile(dsn, entry, "ODBC.INI");
}

bool IsSqliteDriverLibrary(const QString& library)
{
    if (library.isEmpty())
        return false;
    for (const QString& name : LibraryNames(library))
        if (name.contains(QLatin1String("sqlite")) && name.contains(QLatin1String("odbc")))
            return true;
    return false;
}

bool IsPostgresDriverLibrary(const QString& library)
{
    if (library.isEmpty())
        return false;
    for (const QString& name : LibraryNames(library))
        if (name.contains(QLatin1String("psqlodbc")))
            return true;
    return false;
}

} // namespace volibrary::data::internal
