/*
 * Reads and writes key=value;... connection strings, with braces around values that need them and
 * keys matched without case, and decides where a connection goes. RouteConnection sends an
 * existing file path, or a DSN or Driver whose driver is the SQLite3 ODBC driver, to native
 * SQLite, looking up DSN and driver entries in the ODBC ini files. Every other string is rebuilt
 * for the ODBC driver manager.
 */
#include "connectionstring.h"

#include <QFileInfo>

#include <odbcinst.h>

namespace volibrary::data::internal {

namespace {

QString QuoteValue(const QString& value)
{
    // Values with ; { } or an edge space are braced and each } doubled, the form Parse reads back:
    // a;b} becomes {a;b}}}.
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) || value.contains(QLatin1Char('}'))
        || value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '))) {
        QString escaped = value;
        escaped.replace(QLatin1String("}"), QLatin1String("}}"));
        return QLatin1Char('{') + escaped + QLatin1Char('}');
    }
    return value;
}

bool IsSecretKey(const QString& key)
{
    const QString k = key.toLower();
    return k == QLatin1String("pwd") || k == QLatin1String("password");
}

QString ProfileString(const QString& section, const char* entry, const char* file)
{
    char buffer[1024] = {0};
    const QByteArray sectionBytes = section.toUtf8();
    // A missing entry gives the empty default and a count of 0, read here as no value.
    const int n = SQLGetPrivateProfileString(sectionBytes.constData(), entry, "", buffer, sizeof buffer, file);
    if (n <= 0)
        return {};
    return QString::fromUtf8(buffer).trimmed();
}

} // namespace

ConnectionString ConnectionString::Parse(const QString& text)
{
    ConnectionString result;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(';') || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        // Trailing text without = is kept as a key with an empty value.
        if (eq < 0) {
            result.m_items.emplace_back(text.mid(i).trimmed(), QString());
            break;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        // Only spaces are skipped, so a tab before { makes the value unbraced.
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        QString value;
        // In a braced value }} stands for } and the first single } ends it; anything after it up
        // to the next ; is dropped, so PWD={a}}b}x;... gives a}b.
        if (i < n && text[i] == QLatin1Char('{')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('}')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
        } else {
            // An unbraced value runs to the next ; and is trimmed. Repeated keys are all kept, and
            // lookups return the first.
            const int semi = int(text.indexOf(QLatin1Char(';'), i));
            const int end = semi < 0 ? n : semi;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        result.m_items.emplace_back(key, value);
    }
    return result;
}

bool ConnectionString::Has(const QString& key) const
{
    for (const auto& item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ConnectionString::Value(const QString& key) const
{
    for (const auto& item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

void ConnectionString::Set(const QString& key, const QString& value)
{
    for (auto& item : m_items)
        if (item.first.compare(key, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    m_items.emplace_back(key, value);
}

void ConnectionString::Remove(const QString& key)
{
    // Every entry with the key goes, not only the first.
    std::erase_if(m_items, [&](const auto& item) { return item.first.compare(key, Qt::CaseInsensitive) == 0; });
}

QString ConnectionString::ToString() const
{
    QString out;
    for (const auto& item : m_items) {
        if (!out.isEmpty())
            out += QLatin1Char(';');
        out += item.first + QLatin1Char('=') + QuoteValue(item.second);
    }
    return out;
}

QString ConnectionString::WithoutSecrets() const
{
    ConnectionString copy = *this;
    std::erase_if(copy.m_items, [](const auto& item) { return IsSecretKey(item.first); });
    return copy.ToString();
}

bool IsSqlite3Driver(const QString& driver)
{
    if (driver.isEmpty())
        return false;
    if (driver.contains(QLatin1String("sqlite3"), Qt::CaseInsensitive))
        return true;
    // A slash marks a library path, which matches only when it contains sqlite3 itself; a bare
    // driver name is looked up in ODBCINST.INI.
    if (driver.contains(QLatin1Char('/')))
        return false;
    const QString library = ProfileString(driver, "Driver", "ODBCINST.INI");
    return library.contains(QLatin1String("sqlite3odbc"), Qt::CaseInsensitive);
}

ConnectionRoute RouteConnection(const QString& text)
{
    ConnectionRoute route;
    const QString trimmed = text.trimmed();
    if (!trimmed.contains(QLatin1Char('='))) {
        // A bare word: the path of a SQLite file when such a file exists, else a DSN.
        QString path = trimmed;
        // The file: prefix is dropped only for the file test; a DSN keeps the whole word.
        if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            path = path.mid(5);
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            route.nativeSqlite = true;
            route.sqlitePath = path;
            return route;
        }
        ConnectionString dsn;
        dsn.Set(QStringLiteral("DSN"), trimmed);
        // The rebuilt DSN=word contains =, so the call goes one level deep only.
        return RouteConnection(dsn.ToString());
    }

    ConnectionString parts = ConnectionString::Parse(trimmed);
    // Classic connection strings may name the ODBC bridge provider; the driver manager does not
    // know that key.
    parts.Remove(QStringLiteral("Provider"));
    QString driver = parts.Value(QStringLiteral("Driver"));
    QString database = parts.Value(QStringLiteral("Database"));
    const QString dsn = parts.Value(QStringLiteral("DSN"));
    route.dataSourceName = dsn;
    // The DSN's ini section is read only when no Driver is given, and its Database only fills in a
    // missing one.
    if (driver.isEmpty() && !dsn.isEmpty()) {
        driver = ProfileString(dsn, "Driver", "ODBC.INI");
        if (database.isEmpty())
            database = ProfileString(dsn, "Database", "ODBC.INI");
    }
    if (IsSqlite3Driver(driver)) {
        route.nativeSqlite = true;
        route.sqlitePath = database;
        return route;
    }
    // Everything but Provider passes on, duplicates and order included.
    route.odbcConnectionString = parts.ToString();
    return route;
}

} // namespace volibrary::data::internal
