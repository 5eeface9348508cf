#pragma once

#include <volibrary/data/sqllexer.h>
#include <volibrary/volibrary_export.h>

#include <QString>

#include <vector>

namespace volibrary::data {

// What a report's data-source text names, read once: an ODBC data source name, an ODBC
// connection string ("Key=Value;Key={va;lue}"), a postgresql:// address, the path of a SQLite
// file, an ".xml" rowset file or an http:/https: address of one.
//
// Connection strings come from report files, --connect and automation, so they are allow-listed:
// only keys that select the server, port, database, user, password, SSL mode, time-outs and
// character set pass (plus our own Backend=odbc|native); every other key is refused by name,
// because drivers offer keys that run SQL or load code before the session is made read-only
// (psqlODBC's ConnSettings and pqopt, the SQLite driver's LoadExt, the driver manager's
// FileDSN/SaveFile). Driver= must name a driver registered in odbcinst.ini, never a library
// path. A DSN defined in odbc.ini is the user's own and connects as defined.
//
//   const DataSource source = DataSource::Parse(text, reportFolder);
//   if (!source.IsAccepted()) throw ... source.Error();
//   if (source.IsNativeSqlite()) OpenFile(source.SqlitePath());
//   else SQLDriverConnect(..., source.DriverConnectionString(user, password), ...);
//   file << "DataSourceName=" << source.SaveText();   // never a password
//   caption << source.DisplayText();                 // no password, no user:password@
class VOLIBRARY_EXPORT DataSource
{
public:
    enum class SourceKind {
        Empty,
        Sqlite,    // served by the built-in read-only SQLite backend
        Postgres,  // an ODBC PostgreSQL driver, or a postgresql:// address
        OtherOdbc, // any other registered ODBC driver
        Dsn,       // a data source defined in odbc.ini (its driver is not SQLite)
        XmlFile,   // a local ".xml" file in the rowset layout
        Web,       // an http:/https: address of such XML
    };
    enum class DriverFamily { None, Sqlite, Postgres, Other };

    struct Key
    {
        QString name;  // as written, trimmed
        QString value; // trimmed, braces removed
        QString raw;   // the "Key=Value" segment as written, trimmed
    };

    // `baseFolder` is the folder of the report file: a relative SQLite path is taken from there.
    static DataSource Parse(const QString& text, const QString& baseFolder = {});

    SourceKind Kind() const { return m_kind; }
    // The family of the driver that serves an ODBC kind (for a DSN, the DSN's driver).
    DriverFamily Family() const { return m_family; }
    // How the server reads SQL text, for the checks made before a connection is open.
    SqlDialect Dialect() const
    {
        return m_family == DriverFamily::Sqlite     ? SqlDialect::Sqlite
               : m_family == DriverFamily::Postgres ? SqlDialect::PostgreSql
                                                    : SqlDialect::Generic;
    }
    bool IsNativeSqlite() const { return m_kind == SourceKind::Sqlite; }
    // PostgreSQL sources (a PostgreSQL driver, a DSN using one, a postgresql:// address) are
    // served by the built-in libpq backend unless Backend=odbc asks for the ODBC driver.
    bool UsesNativePostgres() const
    {
        return m_family == DriverFamily::Postgres && m_backend != QLatin1String("odbc");
    }
    bool IsOdbc() const;
    bool IsXmlOrWeb() const { return m_kind == SourceKind::XmlFile || m_kind == SourceKind::Web; }
    bool IsWeb() const { return m_kind == SourceKind::Web; }

    // False when the text may not be connected with; Error() says why and names the key.
    bool IsAccepted() const { return m_error.isEmpty(); }
    const QString& Error() const { return m_error; }
    const QString& RefusedKey() const { return m_refusedKey; }

    const QString& Text() const { return m_text; }
    // The registered driver (Driver=, or the DSN's driver) and the library odbcinst.ini gives it.
    const QString& DriverName() const { return m_driver; }
    const QString& DriverLibrary() const { return m_library; }
    const QString& DsnName() const { return m_dsn; }
    // SQLite only: the database file, a relative path resolved beside the report.
    const QString& SqlitePath() const { return m_sqlitePath; }
    // Backend=: "odbc", "native" or empty (for an address, its ?backend= option).
    const QString& Backend() const { return m_backend; }
    const std::vector<Key>& Keys() const { return m_keys; }
    // A key's value (name compared without case), empty when absent.
    QString Value(const QString& name) const;

    // The string for the ODBC driver manager: the allow-listed keys (Backend= and Provider= are
    // ours, not the driver's), with `user`/`password` as UID/PWD when given. Only for an accepted
    // ODBC kind; keys the program sets itself are added by the caller after this.
    QString DriverConnectionString(const QString& user = {}, const QString& password = {}) const;
    // The text to connect with: as written, with a relative SQLite path resolved beside the report.
    QString ConnectionText() const;
    // The text to save in a report: no password; a DSN by its name; a relative path as written.
    QString SaveText() const;
    // The text to show: no password, and no "user:password@" in an address.
    QString DisplayText() const;
    // `message` without this source's password or an address's "user:password@".
    QString Redact(const QString& message) const;

    // What a report's query text reads its rows from, without looking anything up: an ".xml"
    // file or an http:/https: address gives that source (kind XmlFile or Web, as Parse gives it);
    // any other text is SQL for the report's connection and gives an empty source (kind Empty).
    static DataSource ParseQuery(const QString& text);

    // The "Key=Value" parts of a connection string as written, in order, values read as the driver
    // manager reads them ("{va;lue}", "}}" inside braces for "}"). Nothing is looked up or checked:
    // Parse does that.
    static std::vector<Key> ReadKeys(const QString& text);
    // The value of key `name` (compared without case) in connection string `text`, empty when
    // absent.
    static QString KeyValue(const QString& text, const QString& name);

    // `value` as a connection-string value: braced (with "}" doubled) when it holds ';', a brace
    // or outer blanks, so that ReadKeys gives it back whole.
    static QString QuotedValue(const QString& value);
    // `value` braced whatever it holds, "}" doubled: the form ODBC gives driver names in
    // ("Driver={SQLite3}").
    static QString BracedValue(const QString& value);
    // One connection-string part, "Name=Value", the value quoted as QuotedValue does.
    static QString KeyText(const QString& name, const QString& value);
    // The one password rule: PWD, or any key naming a password ("Password", "Jet OLEDB:Database
    // Password", ...).
    static bool IsPasswordKey(const QString& name);

private:
    void Refuse(const QString& message, const QString& key = {});
    void ParseConnectionString(const QString& baseFolder);
    void ParseBareWord(const QString& baseFolder);
    void ParsePostgresAddress();
    void RefuseDriver(const QString& message);
    void ClassifyDriver();
    void CheckKeys();

    SourceKind m_kind = SourceKind::Empty;
    DriverFamily m_family = DriverFamily::None;
    QString m_text;
    QString m_error;
    QString m_refusedKey;
    QString m_driver;
    QString m_library;
    QString m_dsn;
    QString m_sqlitePath;
    QString m_backend;
    std::vector<Key> m_keys;
    int m_databaseKey = -1; // the key holding a SQLite path, when resolved
    bool m_bareSqliteFile = false;
};

} // namespace volibrary::data
