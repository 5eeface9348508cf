#include <volibrary/data/datasource.h>

#include "odbcregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <functional>

namespace volibrary::data {

using internal::IsPostgresDriverLibrary;
using internal::IsSqliteDriverLibrary;
using internal::RegisteredDriverLibrary;

namespace {

// Keys every connection may carry: how the source is chosen and who logs in.
constexpr std::array kCommonKeys{"dsn", "driver", "backend", "provider", "uid", "user", "username", "pwd", "password"};
// The SQLite file is read by the built-in backend, which takes only the file.
constexpr std::array kSqliteKeys{"database", "timeout"};
// psqlODBC's names for server, port, database, SSL mode; the time-out and encoding names are
// harmless where a driver does not know them.
constexpr std::array kPostgresKeys{"server",  "servername",     "host",           "port",
                                   "database", "sslmode",       "timeout",        "logintimeout",
                                   "connecttimeout", "clientencoding", "charset"};
// Applies to the Other family and also to None, where neither a driver name nor a library was
// found.
constexpr std::array kOtherKeys{"server",         "servername",        "host",        "port",
                                "database",       "db",                "sslmode",     "ssl_mode",
                                "timeout",        "logintimeout",      "connecttimeout", "connectiontimeout",
                                "readtimeout",    "writetimeout",      "charset",     "characterset",
                                "clientcharset",  "encoding"};
// postgresql:// query parameters that map onto allowed keys.
constexpr std::array kPostgresAddressOptions{"sslmode", "connect_timeout", "client_encoding", "backend"};

// Compares against a name the caller has already lower-cased, so an entry matches only if it is
// written in lower case.
template <std::size_t N>
bool InList(const std::array<const char*, N>& list, const QString& lower)
{
    for (const char* key : list)
        if (lower == QLatin1String(key))
            return true;
    return false;
}

// A common key passes for any family; otherwise the family's own list decides. The final return is
// reached only for values outside the enum.
bool IsAllowedKey(DataSource::DriverFamily family, const QString& name)
{
    const QString lower = name.toLower();
    if (InList(kCommonKeys, lower))
        return true;
    switch (family) {
    case DataSource::DriverFamily::Sqlite:
        return InList(kSqliteKeys, lower);
    case DataSource::DriverFamily::Postgres:
        return InList(kPostgresKeys, lower);
    case DataSource::DriverFamily::Other:
    case DataSource::DriverFamily::None:
        return InList(kOtherKeys, lower);
    }
    return false;
}

bool IsWebText(const QString& text)
{
    return text.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

bool IsPostgresAddressText(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

bool HasSqliteExtension(const QString& path)
{
    for (const char* extension : {".sqlite", ".sqlite3", ".db", ".db3"})
        if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    return false;
}

// ":memory:" and "file:" names are left out, so they are never joined to a base folder.
bool IsRelativeFilePath(const QString& path)
{
    return !path.isEmpty() && !QDir::isAbsolutePath(path) && path != QLatin1String(":memory:") &&
           !path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

// Example: "data/x.db" with base "/reports" gives "/reports/data/x.db"; cleanPath also folds ".."
// parts, so "../x.db" gives "/x.db".
QString Resolve(const QString& path, const QString& baseFolder)
{
    if (baseFolder.isEmpty() || !IsRelativeFilePath(path))
        return path;
    return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(path));
}

// Flags any character below 0x20 and DEL (0x7f).
bool HasControlCharacter(const QString& value)
{
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// The user-information part of an address as written ("user:password@"), empty when none.
QString WrittenUserInfo(const QString& address)
{
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return {};
    const qsizetype start = scheme + 3;
    qsizetype end = address.size();
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = address.indexOf(stop, start);
        if (at >= 0 && at < end)
            end = at;
    }
    // The search takes the last "@" before the path, query or fragment, so an "@" inside the
    // password stays within the user info.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'), end - 1);
    // This covers both the case where no "@" is found and an "@" that appears only before the
    // authority.
    if (at < start)
        return {};
    return address.mid(start, at - start + 1);
}

QString WithoutUserInfo(const QString& address)
{
    const QString info = WrittenUserInfo(address);
    if (info.isEmpty())
        return address;
    QString text = address;
    return text.remove(address.indexOf(QLatin1String("://")) + 3, info.size());
}

QString WithoutPassword(const QString& address)
{
    const QString info = WrittenUserInfo(address);
    const qsizetype colon = info.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return address;
    QString text = address;
    const qsizetype start = address.indexOf(QLatin1String("://")) + 3;
    // Removes the text from the colon up to, but not including, the "@": "bob:pw@" becomes "bob@",
    // so the user name is kept.
    return text.remove(start + colon, info.size() - 1 - colon);
}

// Connection-string parts without their passwords. A text that keeps no "=" keeps a ';', so it
// still reads as a connection string and not as a file or DSN name.
QString JoinWithoutPasswords(const std::vector<DataSource::Key>& keys)
{
    QStringList parts;
    for (const DataSource::Key& key : keys)
        if (!DataSource::IsPasswordKey(key.name))
            parts << key.raw;
    QString text = parts.join(QLatin1Char(';'));
    // Example: "mydb;PWD=s" loses the password and leaves "mydb", which is saved as "mydb;".
    if (!text.isEmpty() && !text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char(';')))
        text += QLatin1Char(';');
    return text;
}

// The parts of a connection string, read as the driver manager reads them; `refuse` hears of
// each part that is no "Key=Value" and of each value with unbalanced braces.
std::vector<DataSource::Key> SplitKeys(const QString& text,
                                       const std::function<void(const QString& message, const QString& key)>& refuse)
{
    std::vector<DataSource::Key> keys;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Leading separators and spaces before each part are skipped, so ";;a=1" and "a=1" split
        // alike.
        while (i < n && (text[i] == QLatin1Char(';') || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        DataSource::Key key;
        qsizetype eq = i;
        // The name runs to the first "=" or ";", so a name can never contain either of them.
        while (eq < n && text[eq] != QLatin1Char('=') && text[eq] != QLatin1Char(';'))
            ++eq;
        key.name = text.mid(i, eq - i).trimmed();
        // A part with no "=" is stored with its name as both name and raw text, reported through
        // `refuse`, and parsing resumes at the ";" that follows it.
        if (eq >= n || text[eq] == QLatin1Char(';')) {
            key.raw = key.name;
            keys.push_back(key);
            refuse(QStringLiteral("The connection string part \"%1\" is not of the form Key=Value.").arg(key.name),
                   key.name);
            i = eq;
            continue;
        }
        i = eq + 1;
        // Spaces after "=" are skipped, so "Pwd= {x}" is still read as a braced value.
        while (i < n && text[i].isSpace() && text[i] != QLatin1Char(';'))
            ++i;
        // Inside braces a ";" is literal and "}}" stands for one "}". Example: "{a;b}}c}" gives
        // the value "a;b}c". Braced values are not trimmed.
        if (i < n && text[i] == QLatin1Char('{')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('}')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('}')) {
                        key.value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                key.value += text[i++];
            }
            const qsizetype afterBrace = i;
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
            // Text between the closing brace and the next ';' is read differently by different
            // parsers (driver manager, driver); it is never guessed at.
            if (!closed || !text.mid(afterBrace, i - afterBrace).trimmed().isEmpty())
                refuse(QStringLiteral("The value of \"%1\" has unbalanced braces.").arg(key.name), key.name);
        } else {
            // An unbraced value runs to the next ";" and is trimmed, which is why QuotedValue
            // braces any value with leading or trailing spaces.
            qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            if (semi < 0)
                semi = n;
            key.value = text.mid(i, semi - i).trimmed();
            i = semi;
        }
        // raw holds the whole part as written, trimmed. It is what JoinWithoutPasswords and
        // ConnectionText rejoin and what Redact strips from messages.
        key.raw = text.mid(start, i - start).trimmed();
        keys.push_back(key);
    }

    return keys;
}

// Whether a DSN name, saved bare, reads back as that DSN (not as a path, file or address).
bool ReadsBackAsDsnName(const QString& name)
{
    // A name with spaces around it (or only spaces, "DSN={ }") reads back trimmed, as another name.
    return !name.isEmpty() && name.trimmed() == name && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('=')) && !name.contains(QLatin1Char(';')) &&
           !HasSqliteExtension(name) && !name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) &&
           !IsWebText(name) && !IsPostgresAddressText(name) && !name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

} // namespace

// Matches "PWD" exactly, and any name that contains "password" in any case, such as "SSLPassword".
bool DataSource::IsPasswordKey(const QString& name)
{
    return name.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           name.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

// Braces are added only where a plain value would be cut at a ";", misread at a brace, or lose its
// outer spaces to the trimming in SplitKeys.
QString DataSource::QuotedValue(const QString& value)
{
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) || value.contains(QLatin1Char('}')) ||
        (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace())))
        return BracedValue(value);
    return value;
}

DataSource DataSource::ParseQuery(const QString& text)
{
    // Only what Parse reads as an XML file or a web address is parsed: SQL is no source text, and
    // a query that reads like a DSN name must not be looked up as one.
    const QString trimmed = text.trimmed();
    const bool xmlOrWeb = IsWebText(trimmed) ||
                          (trimmed.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) && !trimmed.contains(QLatin1Char('=')) &&
                           !trimmed.contains(QLatin1Char(';')) && !IsPostgresAddressText(trimmed));
    return xmlOrWeb ? Parse(trimmed) : DataSource();
}

std::vector<DataSource::Key> DataSource::ReadKeys(const QString& text)
{
    // Every complaint about malformed parts is dropped here; only the keys are returned.
    return SplitKeys(text, [](const QString&, const QString&) {});
}

QString DataSource::KeyValue(const QString& text, const QString& name)
{
    // The first case-insensitive match wins, so a later duplicate is never returned.
    for (const Key& key : ReadKeys(text))
        if (key.name.compare(name, Qt::CaseInsensitive) == 0)
            return key.value;
    return {};
}

// Example: "a}b" becomes "{a}}b}", which SplitKeys reads back as "a}b".
QString DataSource::BracedValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString DataSource::KeyText(const QString& name, const QString& value)
{
    return name + QLatin1Char('=') + QuotedValue(value);
}

// Sqlite, Web, XmlFile and Empty sources are not ODBC, even when a SQLite driver is named.
bool DataSource::IsOdbc() const
{
    return m_kind == SourceKind::Postgres || m_kind == SourceKind::OtherOdbc || m_kind == SourceKind::Dsn;
}

QString DataSource::Value(const QString& name) const
{
    for (const Key& key : m_keys)
        if (key.name.compare(name, Qt::CaseInsensitive) == 0)
            return key.value;
    return {};
}

void DataSource::Refuse(const QString& message, const QString& key)
{
    // The first reason is the one reported.
    if (!m_error.isEmpty())
        return;
    m_error = message;
    m_refusedKey = key;
}

DataSource DataSource::Parse(const QString& text, const QString& baseFolder)
{
    DataSource source;
    // Separators before the first part mean nothing; left in place, they would hide what kind of
    // source the text names until the text is saved without them.
    QStringView trimmed = QStringView(text).trimmed();
    while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char(';') || trimmed.front().isSpace()))
        trimmed = trimmed.mid(1);
    source.m_text = trimmed.toString();
    if (source.m_text.isEmpty())
        return source;
    // Web addresses are tested first, so their "=" and ";" characters never lead to a
    // connection-string reading.
    if (IsWebText(source.m_text)) {
        source.m_kind = SourceKind::Web;
        return source;
    }
    // A text with neither "=" nor ";" is a bare word; any other text that is not a PostgreSQL
    // address is read as a connection string.
    if (IsPostgresAddressText(source.m_text))
        source.ParsePostgresAddress();
    else if (!source.m_text.contains(QLatin1Char('=')) && !source.m_text.contains(QLatin1Char(';')))
        source.ParseBareWord(baseFolder);
    else
        source.ParseConnectionString(baseFolder);
    return source;
}

void DataSource::ParseBareWord(const QString& baseFolder)
{
    if (m_text.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
        m_kind = SourceKind::XmlFile;
        return;
    }
    QString path = m_text;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && !path.startsWith(QLatin1String("file://")))
        path = path.mid(5);
    const QString resolved = Resolve(path, baseFolder);
    // An existing file, a SQLite extension or any "/" each make it a SQLite file. The resolved
    // path is stored, so ConnectionText returns that path.
    if (QFileInfo(resolved).isFile() || HasSqliteExtension(path) || path.contains(QLatin1Char('/'))) {
        m_kind = SourceKind::Sqlite;
        m_family = DriverFamily::Sqlite;
        m_sqlitePath = resolved;
        m_bareSqliteFile = true;
        return;
    }
    // A data source name: the user's own definition, connected as it stands.
    m_dsn = m_text;
    // For a DSN the keys stay empty, and ClassifyDriver takes the family from the DSN's own Driver
    // entry.
    ClassifyDriver();
}

void DataSource::ParseConnectionString(const QString& baseFolder)
{
    m_keys = SplitKeys(m_text, [this](const QString& message, const QString& key) { Refuse(message, key); });

    // Each pair of keys is compared once, ignoring case; with several duplicates only the first
    // refusal is kept.
    for (std::size_t a = 0; a < m_keys.size(); ++a)
        for (std::size_t b = a + 1; b < m_keys.size(); ++b)
            if (m_keys[a].name.compare(m_keys[b].name, Qt::CaseInsensitive) == 0)
                Refuse(QStringLiteral("The connection string names \"%1\" twice.").arg(m_keys[b].name), m_keys[b].name);

    m_dsn = Value(QStringLiteral("DSN"));
    m_driver = Value(QStringLiteral("Driver"));
    if (!m_dsn.isEmpty() && !m_driver.isEmpty())
        Refuse(QStringLiteral("A connection string names either DSN= or Driver=, not both."), QStringLiteral("DSN"));
    // Lower-cased first, so "ODBC" and "Native" are accepted as well.
    m_backend = Value(QStringLiteral("Backend")).toLower();
    if (!m_backend.isEmpty() && m_backend != QLatin1String("odbc") && m_backend != QLatin1String("native"))
        Refuse(QStringLiteral("Backend= takes \"odbc\" or \"native\", not \"%1\".").arg(Value(QStringLiteral("Backend"))),
               QStringLiteral("Backend"));
    ClassifyDriver();
    // ClassifyDriver may already have set the path from a DSN's Database entry. Otherwise the
    // Database key is resolved, and its index is kept so ConnectionText can replace just that
    // part.
    if (m_kind == SourceKind::Sqlite && m_sqlitePath.isEmpty()) {
        for (std::size_t k = 0; k < m_keys.size(); ++k)
            if (m_keys[k].name.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0) {
                m_databaseKey = int(k);
                m_sqlitePath = Resolve(m_keys[k].value, baseFolder);
            }
    }
    CheckKeys();
}

void DataSource::ParsePostgresAddress()
{
    m_kind = SourceKind::Postgres;
    m_family = DriverFamily::Postgres;
    // StrictMode makes QUrl reject malformed input rather than repair it.
    const QUrl url(m_text, QUrl::StrictMode);
    // With no host the method returns before any keys are built, so CheckKeys does not run.
    if (!url.isValid() || url.host().isEmpty()) {
        Refuse(QStringLiteral("The PostgreSQL address is not valid."));
        return;
    }
    // Served by the built-in libpq backend; with ?backend=odbc through the registered psqlODBC
    // driver (Unicode preferred).
    const QUrlQuery query(url);
    // When backend is given more than once, the last value wins.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
        if (name.compare(QLatin1String("backend"), Qt::CaseInsensitive) == 0)
            m_backend = value.toLower();
    if (!m_backend.isEmpty() && m_backend != QLatin1String("odbc") && m_backend != QLatin1String("native"))
        Refuse(QStringLiteral("backend= takes \"odbc\" or \"native\", not \"%1\".").arg(m_backend), QStringLiteral("backend"));
    // The first registered PostgreSQL library is taken; a later one replaces it only if its path
    // contains "psqlodbcw", so the last such library wins when any is present.
    for (const QString& name : internal::RegisteredDrivers()) {
        const QString library = RegisteredDriverLibrary(name);
        if (IsPostgresDriverLibrary(library) && (m_driver.isEmpty() || library.contains(QLatin1String("psqlodbcw")))) {
            m_driver = name;
            m_library = library;
        }
    }
    // A missing ODBC driver is refused only when the ODBC backend was asked for; otherwise the
    // address stays usable without one.
    if (m_driver.isEmpty() && m_backend == QLatin1String("odbc"))
        Refuse(QStringLiteral("No PostgreSQL ODBC driver is registered in odbcinst.ini."));
    // Empty values add no key, so an address without a user or password produces no UID= or PWD=.
    auto add = [this](const QString& name, const QString& value) {
        if (!value.isEmpty())
            m_keys.push_back({name, value, KeyText(name, value)});
    };
    add(QStringLiteral("Driver"), m_driver);
    add(QStringLiteral("Server"), url.host());
    // QUrl::port() returns -1 when no port is written, so no Port key is added.
    if (url.port() > 0)
        add(QStringLiteral("Port"), QString::number(url.port()));
    // Example: the path "/sales" becomes the database "sales".
    QString database = url.path(QUrl::FullyDecoded);
    if (database.startsWith(QLatin1Char('/')))
        database.remove(0, 1);
    add(QStringLiteral("Database"), database);
    add(QStringLiteral("UID"), url.userName(QUrl::FullyDecoded));
    add(QStringLiteral("PWD"), url.password(QUrl::FullyDecoded));
    // Each allowed option is renamed to its psqlODBC key; an option that is not allowed is
    // refused, and the loop moves on to the rest.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name.compare(QLatin1String("backend"), Qt::CaseInsensitive) == 0)
            continue;
        if (!InList(kPostgresAddressOptions, name.toLower())) {
            Refuse(QStringLiteral("The PostgreSQL address option \"%1\" is not allowed in a report's connection.").arg(name),
                   name);
            continue;
        }
        if (name.compare(QLatin1String("sslmode"), Qt::CaseInsensitive) == 0)
            add(QStringLiteral("SSLmode"), value);
        else if (name.compare(QLatin1String("connect_timeout"), Qt::CaseInsensitive) == 0)
            add(QStringLiteral("ConnectTimeout"), value);
        else
            add(QStringLiteral("ClientEncoding"), value);
    }
    // The keys built above are checked as well, so a database name containing "=" is still
    // refused.
    CheckKeys();
}

// A driver that may not be loaded: refused, and served by nothing.
void DataSource::RefuseDriver(const QString& message)
{
    Refuse(message.arg(m_driver), QStringLiteral("Driver"));
    // Setting the kind and family here means that CheckKeys applies the Other allow-list.
    m_kind = SourceKind::OtherOdbc;
    m_family = DriverFamily::Other;
}

void DataSource::ClassifyDriver()
{
    QString library;
    if (!m_driver.isEmpty()) {
        // A driver given as a path is refused before any lookup, on both kinds of separator.
        if (m_driver.contains(QLatin1Char('/')) || m_driver.contains(QLatin1Char('\\'))) {
            RefuseDriver(QStringLiteral("The connection string key \"Driver\" must name an ODBC driver "
                                        "registered in odbcinst.ini, not a file: \"%1\"."));
            return;
        }
        library = RegisteredDriverLibrary(m_driver);
        // A SQLite name needs no registration: the built-in backend serves it without the driver.
        if (library.isEmpty() && !m_driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)) {
            RefuseDriver(QStringLiteral("The connection string key \"Driver\" names \"%1\", which is not "
                                        "registered in odbcinst.ini."));
            return;
        }
    } else if (!m_dsn.isEmpty()) {
        // A DSN names its driver by registered name or, being the user's own file, by path.
        const QString dsnDriver = internal::DsnEntry(m_dsn, "Driver");
        if (dsnDriver.contains(QLatin1Char('/'))) {
            library = dsnDriver;
        } else {
            m_driver = dsnDriver;
            library = RegisteredDriverLibrary(dsnDriver);
        }
    }
    m_library = library;
    // Decided by the registered library, whatever name the driver was registered under.
    if (IsSqliteDriverLibrary(library) || (library.isEmpty() && m_driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)))
        m_family = DriverFamily::Sqlite;
    else if (IsPostgresDriverLibrary(library) || m_driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
        m_family = DriverFamily::Postgres;
    else if (!m_driver.isEmpty() || !library.isEmpty())
        m_family = DriverFamily::Other;

    // When the family stays None, for example a DSN whose driver cannot be resolved, control falls
    // through to the Dsn case below.
    if (m_family == DriverFamily::Sqlite) {
        // Never handed to the SQLite ODBC driver: it can load extensions and write.
        m_kind = SourceKind::Sqlite;
        // A SQLite DSN takes its file from its own Database entry unless the string gives a
        // Database= of its own.
        if (Value(QStringLiteral("Database")).isEmpty() && !m_dsn.isEmpty())
            m_sqlitePath = internal::DsnEntry(m_dsn, "Database");
        return;
    }
    // This tests the Driver key, not m_driver, so a DSN whose entry filled m_driver is still of
    // kind Dsn.
    if (!Value(QStringLiteral("Driver")).isEmpty())
        m_kind = m_family == DriverFamily::Postgres ? SourceKind::Postgres : SourceKind::OtherOdbc;
    else
        m_kind = SourceKind::Dsn;
}

void DataSource::CheckKeys()
{
    // Every key is checked, but only the first refusal survives.
    for (const Key& key : m_keys) {
        if (!IsAllowedKey(m_family, key.name)) {
            Refuse(QStringLiteral("The connection string key \"%1\" is not allowed in a report's connection: only "
                                  "the server, port, database, user, password, SSL mode, time-outs, character set "
                                  "and Backend= may be given (use a DSN in odbc.ini for other driver settings).")
                       .arg(key.name),
                   key.name);
        } else if (key.value.contains(QLatin1Char('{')) || key.value.contains(QLatin1Char('}')) ||
                   HasControlCharacter(key.value)) {
            // Braces inside a value are escaped differently by the driver manager and the
            // drivers; a value that needs them could be read as further keys.
            Refuse(QStringLiteral("The value of \"%1\" holds a brace or control character.").arg(key.name), key.name);
        } else if (m_family == DriverFamily::Postgres && key.value.contains(QLatin1Char('=')) &&
                   !IsPasswordKey(key.name)) {
            // libpq reads a database name with "=" as a list of connection options.
            Refuse(QStringLiteral("The value of \"%1\" may not contain \"=\".").arg(key.name), key.name);
        }
    }
}

QString DataSource::DriverConnectionString(const QString& user, const QString& password) const
{
    QStringList parts;
    for (const Key& key : m_keys) {
        const QString lower = key.name.toLower();
        // Backend and Provider only choose the route inside this library and are never passed on
        // to the driver.
        if (lower == QLatin1String("backend") || lower == QLatin1String("provider"))
            continue;
        // A user name passed in replaces every user key in the text, and a password passed in
        // replaces every password key.
        if (!user.isEmpty() && (lower == QLatin1String("uid") || lower == QLatin1String("user") ||
                                lower == QLatin1String("username")))
            continue;
        if (!password.isEmpty() && IsPasswordKey(key.name))
            continue;
        parts << KeyText(key.name, key.value);
    }
    // A bare DSN name has no keys. Example: "sales" with user "bob" gives "DSN=sales;UID=bob".
    if (m_keys.empty() && !m_dsn.isEmpty())
        parts << KeyText(QStringLiteral("DSN"), m_dsn);
    if (!user.isEmpty())
        parts << KeyText(QStringLiteral("UID"), user);
    if (!password.isEmpty())
        parts << KeyText(QStringLiteral("PWD"), password);
    return parts.join(QLatin1Char(';'));
}

QString DataSource::ConnectionText() const
{
    // Sources other than SQLite return the text as parsed, with any leading separators removed.
    if (m_kind != SourceKind::Sqlite)
        return m_text;
    // A bare file name returns its resolved path rather than the text as written.
    if (m_bareSqliteFile)
        return m_sqlitePath;
    // When the Database value needed no resolving, the original text is returned unchanged.
    if (m_databaseKey < 0 || m_keys[std::size_t(m_databaseKey)].value == m_sqlitePath)
        return m_text;
    QStringList parts;
    // Example: "Driver=SQLite3;Database=a.db" with base "/r" gives
    // "Driver=SQLite3;Database=/r/a.db"; the other parts keep their raw text.
    for (std::size_t k = 0; k < m_keys.size(); ++k)
        parts << (int(k) == m_databaseKey ? KeyText(m_keys[k].name, m_sqlitePath) : m_keys[k].raw);
    return parts.join(QLatin1Char(';'));
}

QString DataSource::SaveText() const
{
    switch (m_kind) {
    case SourceKind::Empty:
        return {};
    case SourceKind::Web:
        return WithoutPassword(m_text);
    case SourceKind::XmlFile:
        return m_text;
    default:
        break;
    }
    // A PostgreSQL address keeps its user name and loses only the password.
    if (IsPostgresAddressText(m_text))
        return WithoutPassword(m_text);
    if (m_keys.empty())
        return m_text;
    if (!m_dsn.isEmpty() && Value(QStringLiteral("Driver")).isEmpty() && ReadsBackAsDsnName(m_dsn))
        return m_dsn;
    return JoinWithoutPasswords(m_keys);
}

QString DataSource::DisplayText() const
{
    // For addresses the whole user info is removed, including the user name.
    if (m_kind == SourceKind::Web || IsPostgresAddressText(m_text))
        return WithoutUserInfo(m_text);
    if (m_keys.empty())
        return m_text;
    return JoinWithoutPasswords(m_keys);
}

QString DataSource::Redact(const QString& message) const
{
    QString text = message;
    if (m_kind == SourceKind::Web || IsPostgresAddressText(m_text)) {
        const QString info = WrittenUserInfo(m_text);
        if (!info.isEmpty()) {
            // The user info is removed first exactly as written, then in each of the other forms
            // below.
            text.replace(info, QString());
            const QUrl url(m_text);
            // Libraries may quote the address decoded or re-encoded.
            const QString decoded = url.userName(QUrl::FullyDecoded) +
                                    (url.password().isNull() ? QString() : QLatin1Char(':') + url.password(QUrl::FullyDecoded));
            // Forms of one character or less are skipped, so a lone "@" (no user and no password)
            // or a one-letter password is not removed from the whole message.
            for (const QString& form : {decoded + QLatin1Char('@'), url.userInfo(QUrl::FullyEncoded) + QLatin1Char('@'),
                                        url.userInfo(QUrl::PrettyDecoded) + QLatin1Char('@'),
                                        url.password(QUrl::FullyDecoded), url.password(QUrl::FullyEncoded)})
                if (form.size() > 1)
                    text.replace(form, QString());
        }
        return text;
    }
    for (const Key& key : m_keys) {
        if (!IsPasswordKey(key.name) || key.value.isEmpty())
            continue;
        // The raw "PWD=..." part is dropped first; any other place the value appears is masked as
        // "***".
        text.replace(key.raw, QString());
        text.replace(key.value, QStringLiteral("***"));
    }
    return text;
}

} // namespace volibrary::data
