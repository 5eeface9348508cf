// DataSource: what a data-source text names, its allow-list, and the texts it gives for the driver,
// for saving and for showing. Drivers and DSNs are registered in the test run's private
// odbcinst.ini/odbc.ini (scripts/run-tests.sh), through the same files unixODBC reads.
#include <volibrary/data/datasource.h>

#include <QDir>
#include <QFile>

#include "support/odbcdriverlibrary.h"

#include <gtest/gtest.h>

using volibrary::data::DataSource;
using Kind = DataSource::SourceKind;
using Family = DataSource::DriverFamily;

namespace {

QString PrivateIni(const char* variable, const char* file)
{
    const QByteArray value = qgetenv(variable);
    if (value.isEmpty())
        return {};
    return QString::fromUtf8(value) + QLatin1String(file);
}

void AppendSection(const QString& path, const QString& section, const QStringList& lines)
{
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::Append)) << path.toStdString();
    ini.write(("\n[" + section + "]\n" + lines.join(QLatin1Char('\n')) + "\n").toUtf8());
}

bool IniHasSection(const QString& path, const QString& section)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("[" + section.toUtf8() + "]");
}

// The library odbcinst.ini registers for a driver, as a path.
QString SqliteDriverLibrary(const QString& odbcinst)
{
    QFile file(odbcinst);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inSection = false;
    QString library;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inSection = line.compare(QLatin1String("[SQLite3]"), Qt::CaseInsensitive) == 0;
        else if (inSection && library.isEmpty() && line.startsWith(QLatin1String("Driver"), Qt::CaseInsensitive) &&
                 line.contains(u'='))
            library = line.mid(line.indexOf(u'=') + 1).trimmed();
    }
    return volibrary::testing::OdbcDriverLibraryPath(library);
}

class DataSourceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString odbcinst = PrivateIni("ODBCSYSINI", "/odbcinst.ini");
        const QString odbcIni = QString::fromUtf8(qgetenv("ODBCINI"));
        ASSERT_FALSE(odbcinst.isEmpty() || odbcIni.isEmpty()) << "run through scripts/run-tests.sh (private ODBCSYSINI)";
        s_sqliteLibrary = SqliteDriverLibrary(odbcinst);
        ASSERT_FALSE(s_sqliteLibrary.isEmpty()) << "the SQLite ODBC driver is not registered";
        // The SQLite ODBC driver under names that do not say so, once directly and once
        // through a link: both must still go to the built-in sandbox.
        if (!IniHasSection(odbcinst, QStringLiteral("Reports Lite")))
            AppendSection(odbcinst, QStringLiteral("Reports Lite"), {QStringLiteral("Driver=") + s_sqliteLibrary});
        const QString link = QString::fromUtf8(qgetenv("ODBCSYSINI")) + QLatin1String("/libreports.so");
        QFile::link(s_sqliteLibrary, link);
        if (!IniHasSection(odbcinst, QStringLiteral("Linked Lite")))
            AppendSection(odbcinst, QStringLiteral("Linked Lite"), {QStringLiteral("Driver=") + link});
        if (!IniHasSection(odbcIni, QStringLiteral("LiteDsn")))
            AppendSection(odbcIni, QStringLiteral("LiteDsn"),
                          {QStringLiteral("Driver=Reports Lite"), QStringLiteral("Database=/data/lite.sqlite")});
        if (!IniHasSection(odbcIni, QStringLiteral("PgDsn")))
            AppendSection(odbcIni, QStringLiteral("PgDsn"),
                          {QStringLiteral("Driver=PostgreSQL Unicode"), QStringLiteral("Server=127.0.0.1"),
                           QStringLiteral("ConnSettings=SET search_path TO public")});
    }
    static QString s_sqliteLibrary;
};

QString DataSourceTest::s_sqliteLibrary;

TEST_F(DataSourceTest, KindsDriversAndPaths)
{
    struct Case
    {
        const char* text;
        const char* base;
        Kind kind;
        Family family;
        const char* sqlitePath;      // resolved, SQLite only
        const char* connectionText;  // what the report connects with
        const char* saveText;        // what the report file keeps
    };
    const Case cases[] = {
        {"", "", Kind::Empty, Family::None, "", "", ""},
        {"Driver=SQLite3;Database=../data/sales.sqlite", "/r/reports", Kind::Sqlite, Family::Sqlite,
         "/r/data/sales.sqlite", "Driver=SQLite3;Database=/r/data/sales.sqlite",
         "Driver=SQLite3;Database=../data/sales.sqlite"},
        {"Driver={SQLite3};Database=/abs/x.db", "/r", Kind::Sqlite, Family::Sqlite, "/abs/x.db",
         "Driver={SQLite3};Database=/abs/x.db", "Driver={SQLite3};Database=/abs/x.db"},
        {"Driver=SQLite3;Database=:memory:", "/r", Kind::Sqlite, Family::Sqlite, ":memory:",
         "Driver=SQLite3;Database=:memory:", "Driver=SQLite3;Database=:memory:"},
        // A server's database name is a name, not a path beside the report.
        {"Driver={PostgreSQL Unicode};Server=db;Database=sales;UID=me;PWD=secret", "/r", Kind::Postgres,
         Family::Postgres, "", "Driver={PostgreSQL Unicode};Server=db;Database=sales;UID=me;PWD=secret",
         "Driver={PostgreSQL Unicode};Server=db;Database=sales;UID=me"},
        // The SQLite ODBC driver registered under other names, directly or through a link.
        {"Driver={Reports Lite};Database=x.db", "/r", Kind::Sqlite, Family::Sqlite, "/r/x.db",
         "Driver={Reports Lite};Database=/r/x.db", "Driver={Reports Lite};Database=x.db"},
        // Backend= never takes a SQLite file out of the built-in sandbox.
        {"Driver=Reports Lite;Database=/a.db;Backend=odbc", "", Kind::Sqlite, Family::Sqlite, "/a.db",
         "Driver=Reports Lite;Database=/a.db;Backend=odbc", "Driver=Reports Lite;Database=/a.db;Backend=odbc"},
        {"Driver=Linked Lite;Database=/a.db", "", Kind::Sqlite, Family::Sqlite, "/a.db", "Driver=Linked Lite;Database=/a.db",
         "Driver=Linked Lite;Database=/a.db"},
        // DSNs: a SQLite one takes its file from odbc.ini; others connect as defined.
        {"DSN=LiteDsn", "/r", Kind::Sqlite, Family::Sqlite, "/data/lite.sqlite", "DSN=LiteDsn", "LiteDsn"},
        {"LiteDsn", "/r", Kind::Sqlite, Family::Sqlite, "/data/lite.sqlite", "LiteDsn", "LiteDsn"},
        {"DSN=PgDsn;UID=me;PWD=pw", "/r", Kind::Dsn, Family::Postgres, "", "DSN=PgDsn;UID=me;PWD=pw", "PgDsn"},
        {"PgDsn", "", Kind::Dsn, Family::Postgres, "", "PgDsn", "PgDsn"},
        // A bare path to a SQLite file, relative to the report.
        {"sales.sqlite", "/r/reports", Kind::Sqlite, Family::Sqlite, "/r/reports/sales.sqlite",
         "/r/reports/sales.sqlite", "sales.sqlite"},
        {"Provider=MSDASQL.1;Driver=SQLite3;Database=/a.sqlite", "", Kind::Sqlite, Family::Sqlite, "/a.sqlite",
         "Provider=MSDASQL.1;Driver=SQLite3;Database=/a.sqlite", "Provider=MSDASQL.1;Driver=SQLite3;Database=/a.sqlite"},
        {"regions.xml", "/r", Kind::XmlFile, Family::None, "", "regions.xml", "regions.xml"},
        {"http://u:pw@example.com/r.xml", "/r", Kind::Web, Family::None, "", "http://u:pw@example.com/r.xml",
         "http://u@example.com/r.xml"},
        {"HTTPS://example.com/r?x=1", "", Kind::Web, Family::None, "", "HTTPS://example.com/r?x=1",
         "HTTPS://example.com/r?x=1"},
        {"postgresql://me:pw@db:5433/sales?sslmode=require", "/r", Kind::Postgres, Family::Postgres, "",
         "postgresql://me:pw@db:5433/sales?sslmode=require", "postgresql://me@db:5433/sales?sslmode=require"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DataSource source = DataSource::Parse(QString::fromUtf8(c.text), QString::fromUtf8(c.base));
        EXPECT_TRUE(source.IsAccepted()) << source.Error().toStdString();
        EXPECT_EQ(source.Kind(), c.kind);
        EXPECT_EQ(source.Family(), c.family);
        EXPECT_EQ(source.SqlitePath(), QString::fromUtf8(c.sqlitePath));
        EXPECT_EQ(source.ConnectionText(), QString::fromUtf8(c.connectionText));
        EXPECT_EQ(source.SaveText(), QString::fromUtf8(c.saveText));
        // The saved text names the same kind of source again.
        EXPECT_EQ(DataSource::Parse(source.SaveText(), QString::fromUtf8(c.base)).Kind(), c.kind);
    }
}

TEST_F(DataSourceTest, AllowListRefusesKeysByName)
{
    struct Case
    {
        const char* text;
        const char* refusedKey; // empty: accepted
    };
    const Case cases[] = {
        {"DSN=PgDsn;ConnSettings=DELETE FROM regions", "ConnSettings"},
        {"Driver={PostgreSQL Unicode};Server=h;ConnSettings={DELETE FROM regions}", "ConnSettings"},
        {"Driver={PostgreSQL Unicode};Server=h;pqopt={options=-cdefault_transaction_read_only=off}", "pqopt"},
        {"Driver={PostgreSQL Unicode};Server=h;A6=x", "A6"},
        {"Driver=SQLite3;Database=/a.db;LoadExt=/tmp/x.so", "LoadExt"},
        {"Driver=Reports Lite;Database=/a.db;StepAPI=1", "StepAPI"},
        {"FileDSN=/tmp/x.dsn", "FileDSN"},
        {"Driver={PostgreSQL Unicode};Server=h;SaveFile=/tmp/x.dsn", "SaveFile"},
        {"Driver={PostgreSQL Unicode};Server=h;Setup=/tmp/x.so", "Setup"},
        {"Driver={PostgreSQL Unicode};Server=h;UseDeclareFetch=0", "UseDeclareFetch"},
        {"Driver=/tmp/evil.so;Database=x", "Driver"},
        {"Driver={./evil.so}", "Driver"},
        {"Driver=No Such Driver;Server=h", "Driver"},
        {"DSN=PgDsn;Driver=SQLite3", "DSN"},
        {"Driver=SQLite3;Database=/a;DATABASE=/b", "DATABASE"},
        {"Driver={PostgreSQL Unicode};Server=h;Backend=fast", "Backend"},
        {"Driver={PostgreSQL Unicode};Database={a}}b}", "Database"},
        {"Driver={PostgreSQL Unicode};Database={a}b;Server=h", "Database"},
        {"Driver={PostgreSQL Unicode};Database=dbname=x options=-cy", "Database"},
        {"Driver={PostgreSQL Unicode};Server=h;Jet OLEDB:Database Password=x", "Jet OLEDB:Database Password"},
        {"postgresql://db/sales?options=-cdefault_transaction_read_only%3Doff", "options"},
        // Accepted: the allow-listed keys of each family, and our Backend switch.
        {"Driver={PostgreSQL Unicode};Server=h;Port=5432;Database=d;Uid=u;Pwd=p;SSLmode=require;Backend=native", ""},
        {"Driver={PostgreSQL Unicode};Servername=h;Username=u;Password={a;b};Backend=ODBC", ""},
        {"Driver=SQLite3;Database=/a.db;Timeout=5000", ""},
        {"DSN=PgDsn;UID=u;PWD=p", ""},
        {"PgDsn", ""}, // its own ConnSettings is the user's choice in odbc.ini
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DataSource source = DataSource::Parse(QString::fromUtf8(c.text));
        const QString key = QString::fromUtf8(c.refusedKey);
        EXPECT_EQ(source.IsAccepted(), key.isEmpty()) << source.Error().toStdString();
        EXPECT_EQ(source.RefusedKey(), key);
        if (!key.isEmpty()) {
            EXPECT_TRUE(source.Error().contains(key)) << source.Error().toStdString();
            // A refused text is still saved as written, only without its password.
            EXPECT_FALSE(source.SaveText().contains(QLatin1String("Password="), Qt::CaseInsensitive));
        }
    }
    EXPECT_EQ(DataSource::Parse(QStringLiteral("Driver={PostgreSQL Unicode};Backend=Native")).Backend(), QStringLiteral("native"));
}

TEST_F(DataSourceTest, DriverStringShowTextAndRedaction)
{
    const DataSource pg = DataSource::Parse(
        QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h;Database={a;b};UID=me;PWD=s3cret;Backend=odbc"));
    ASSERT_TRUE(pg.IsAccepted()) << pg.Error().toStdString();
    // Backend= and Provider= are ours; the value with ';' stays one value.
    EXPECT_EQ(pg.DriverConnectionString(),
              QStringLiteral("Driver=PostgreSQL Unicode;Server=h;Database={a;b};UID=me;PWD=s3cret"));
    EXPECT_EQ(pg.DriverConnectionString(QStringLiteral("other"), QStringLiteral("typed;pw")),
              QStringLiteral("Driver=PostgreSQL Unicode;Server=h;Database={a;b};UID=other;PWD={typed;pw}"));
    EXPECT_EQ(pg.DisplayText(), QStringLiteral("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h;Database={a;b};UID=me;Backend=odbc"));
    EXPECT_EQ(pg.Redact(QStringLiteral("login failed with PWD=s3cret for s3cret")), QStringLiteral("login failed with  for ***"));

    const DataSource uri = DataSource::Parse(QStringLiteral("postgresql://me:p%40ss@db:5433/sales?sslmode=require"));
    ASSERT_TRUE(uri.IsAccepted()) << uri.Error().toStdString();
    EXPECT_TRUE(uri.DriverConnectionString().contains(
        QStringLiteral(";Server=db;Port=5433;Database=sales;UID=me;PWD=p@ss;SSLmode=require")))
        << uri.DriverConnectionString().toStdString();
    EXPECT_EQ(uri.DisplayText(), QStringLiteral("postgresql://db:5433/sales?sslmode=require"));

    const DataSource web = DataSource::Parse(QStringLiteral(" https://anna:pa%3Ass@example.com:8080/a.xml "));
    EXPECT_EQ(web.Kind(), Kind::Web);
    EXPECT_EQ(web.DisplayText(), QStringLiteral("https://example.com:8080/a.xml"));
    EXPECT_EQ(web.SaveText(), QStringLiteral("https://anna@example.com:8080/a.xml"));
    const QString message = web.Redact(
        QStringLiteral("Error transferring https://anna:pa:ss@example.com:8080/a.xml - server replied: Not Found"));
    EXPECT_FALSE(message.contains(QLatin1String("pa:ss")));
    EXPECT_FALSE(message.contains(QLatin1String("anna")));

    // Quoting for texts the program composes (the connection dialog's Database=).
    for (const QString& value : {QStringLiteral("/data/a;b.sqlite"), QStringLiteral(" lead"), QStringLiteral("plain")}) {
        const DataSource composed =
            DataSource::Parse(QStringLiteral("Driver=SQLite3;Database=") + DataSource::QuotedValue(value));
        EXPECT_EQ(composed.Value(QStringLiteral("Database")), value);
        EXPECT_EQ(composed.SqlitePath(), value);
    }
}

// PostgreSQL goes through the built-in libpq backend unless the text asks for the ODBC driver;
// nothing else does.
TEST_F(DataSourceTest, PostgresSourcesChooseLibpqUnlessAskedForOdbc)
{
    struct Case
    {
        const char* text;
        bool accepted;
        bool native;
    };
    const Case cases[] = {
        {"Driver={PostgreSQL Unicode};Server=db;Database=sales", true, true},
        {"Driver={PostgreSQL ANSI};Server=db;Database=sales", true, true},
        {"Driver={PostgreSQL Unicode};Server=db;Backend=native", true, true},
        {"Driver={PostgreSQL Unicode};Server=db;Backend=ODBC", true, false},
        {"DSN=PgDsn", true, true},
        {"PgDsn", true, true},
        {"DSN=PgDsn;Backend=odbc", true, false},
        {"postgresql://me@db/sales", true, true},
        {"postgres://me@db/sales?sslmode=require&backend=native", true, true},
        {"postgresql://me@db/sales?backend=odbc", true, false},
        {"postgresql://me@db/sales?backend=jdbc", false, true},
        {"Driver={PostgreSQL Unicode};Server=db;Backend=libpq", false, true},
        {"Driver=SQLite3;Database=/x.db", true, false},
        {"LiteDsn", true, false},
    };
    for (const Case& c : cases) {
        const DataSource source = DataSource::Parse(QString::fromUtf8(c.text));
        EXPECT_EQ(source.IsAccepted(), c.accepted) << c.text << ": " << source.Error().toStdString();
        EXPECT_EQ(source.UsesNativePostgres(), c.native) << c.text;
    }
    // The address keeps its choice when saved, and shows no password.
    const DataSource odbc = DataSource::Parse(QStringLiteral("postgresql://me:pw@db/sales?backend=odbc"));
    EXPECT_EQ(odbc.SaveText(), QStringLiteral("postgresql://me@db/sales?backend=odbc"));
    EXPECT_FALSE(odbc.DriverConnectionString().contains(QLatin1String("backend"), Qt::CaseInsensitive));
}

// A report's query text: an XML file or a web address is that source; anything else is SQL for
// the connection, an empty source, and nothing of it is looked up (no DSN of its name).
TEST_F(DataSourceTest, QueryTextNamesXmlOrWebWithoutLookups)
{
    struct Case
    {
        const char* text;
        Kind kind;
        const char* sourceText;
    };
    const Case cases[] = {
        {"http://x/a", Kind::Web, "http://x/a"},
        {"HTTPS://x/a", Kind::Web, "HTTPS://x/a"},
        {" /tmp/a.XML ", Kind::XmlFile, "/tmp/a.XML"},
        {"regions.xml\r\n", Kind::XmlFile, "regions.xml"},
        {"SELECT * FROM t WHERE name = 'a.xml'", Kind::Empty, ""},
        {"Driver=SQLite3;Database=a.xml", Kind::Empty, ""},
        {"postgresql://db/a.xml", Kind::Empty, ""},
        {"select 'http:'", Kind::Empty, ""},
        {"PgDsn", Kind::Empty, ""},
        {"", Kind::Empty, ""},
    };
    for (const Case& c : cases) {
        const DataSource source = DataSource::ParseQuery(QString::fromUtf8(c.text));
        EXPECT_EQ(source.Kind(), c.kind) << c.text;
        EXPECT_EQ(source.IsXmlOrWeb(), c.kind != Kind::Empty) << c.text;
        EXPECT_EQ(source.Text(), QString::fromUtf8(c.sourceText)) << c.text;
        EXPECT_TRUE(source.DriverName().isEmpty()) << c.text;
    }
}

// Values the program writes into a connection string read back whole, whatever they hold.
TEST_F(DataSourceTest, ComposedValuesAreQuotedAndReadBack)
{
    struct Case
    {
        const char* value;
        const char* quoted; // QuotedValue
        const char* braced; // BracedValue
    };
    const Case cases[] = {
        {"plain", "plain", "{plain}"},
        {"SQLite3", "SQLite3", "{SQLite3}"},
        {"PostgreSQL Unicode", "PostgreSQL Unicode", "{PostgreSQL Unicode}"},
        {"/data/a;b.sqlite", "{/data/a;b.sqlite}", "{/data/a;b.sqlite}"},
        {" lead", "{ lead}", "{ lead}"},
        {"trail ", "{trail }", "{trail }"},
        {"\tlead tab", "{\tlead tab}", "{\tlead tab}"},
        {"line break\n", "{line break\n}", "{line break\n}"},
        {"a}b", "{a}}b}", "{a}}b}"},
        {"{x}", "{{x}}}", "{{x}}}"},
        {"a=b", "a=b", "{a=b}"},
        {"", "", "{}"},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(DataSource::QuotedValue(value), QString::fromUtf8(c.quoted)) << c.value;
        EXPECT_EQ(DataSource::BracedValue(value), QString::fromUtf8(c.braced)) << c.value;
        EXPECT_EQ(DataSource::KeyText(QStringLiteral("Database"), value), "Database=" + QString::fromUtf8(c.quoted))
            << c.value;
        // Either form, between other parts, reads back as the value.
        for (const QString& written : {DataSource::QuotedValue(value), DataSource::BracedValue(value)}) {
            if (written.isEmpty())
                continue;
            const QString text = QStringLiteral("Driver=SQLite3;Database=") + written + QStringLiteral(";UID=me");
            EXPECT_EQ(DataSource::KeyValue(text, QStringLiteral("database")), value) << text.toStdString();
            EXPECT_EQ(DataSource::KeyValue(text, QStringLiteral("UID")), QStringLiteral("me")) << text.toStdString();
        }
    }
}

// Reading a key of a connection string as written: no look-ups, no allow-list.
TEST_F(DataSourceTest, KeysAreReadAsWritten)
{
    struct Case
    {
        const char* text;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"DSN=Sales;UID=anna", "DSN", "Sales"},
        {"dsn=Sales", "DSN", "Sales"},
        {"  DSN = Sales ; UID=anna;", "dsn", "Sales"},
        {"DSN={Sales;2003};UID=anna", "DSN", "Sales;2003"},
        {"DSN={Sa}}les}", "DSN", "Sa}les"},
        {"Driver={SQLite3};Database=/x.db;", "Driver", "SQLite3"},
        {"Driver= {PostgreSQL Unicode} ;Server=db", "driver", "PostgreSQL Unicode"},
        {"UID=anna;ConnSettings={SET x=1}", "ConnSettings", "SET x=1"},
        {"XDSN=Other;DSN=Sales", "DSN", "Sales"},
        {"DSN=Sales;DSN=Other", "DSN", "Sales"},
        {"UID=anna", "DSN", ""},
        {"Sales", "DSN", ""},
        {"", "DSN", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataSource::KeyValue(QString::fromUtf8(c.text), QString::fromUtf8(c.key)), QString::fromUtf8(c.value))
            << c.text;
    // Every part, in order, as written.
    const std::vector<DataSource::Key> keys = DataSource::ReadKeys(QStringLiteral(" Driver={SQLite3} ;Database={a;b};bare"));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].name, QStringLiteral("Driver"));
    EXPECT_EQ(keys[0].value, QStringLiteral("SQLite3"));
    EXPECT_EQ(keys[0].raw, QStringLiteral("Driver={SQLite3}"));
    EXPECT_EQ(keys[1].value, QStringLiteral("a;b"));
    EXPECT_EQ(keys[2].name, QStringLiteral("bare"));
    EXPECT_TRUE(keys[2].value.isEmpty());
}

} // namespace
