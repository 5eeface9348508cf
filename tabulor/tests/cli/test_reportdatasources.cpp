// A report's data source as an attacker would write it, run end to end through tabulor-cli (report
// files and --connect) against a real SQLite file and the test run's PostgreSQL: nothing may
// change (row counts) and no foreign code may run (a library whose constructor writes a marker
// file). Also the data-source faults of saved reports: server database names, https: sources and
// addresses with "user:password@".
#include "core/report/queryfilewriter.h"
#include "core/run/queryexecutor.h"
#include "core/run/reportsession.h"

#include "support/clirunner.h"
#include "support/recordingsink.h"
#include "support/scriptedprompter.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/odbcdriverlibrary.h"

#include <gtest/gtest.h>

namespace {

using tabulor::testing::CliResult;
using tabulor::testing::RunTabulorCli;
using tabulor::testing::TestEnvironment;

struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun RunTool(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, args);
    ToolRun run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

QString Profile(const char* variable)
{
    return QString::fromUtf8(qgetenv(variable));
}

bool IniHasSection(const QString& path, const QString& section)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("[" + section.toUtf8() + "]");
}

void AppendSection(const QString& path, const QString& section, const QStringList& lines)
{
    if (IniHasSection(path, section))
        return;
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::Append)) << path.toStdString();
    ini.write(("\n[" + section + "]\n" + lines.join(QLatin1Char('\n')) + "\n").toUtf8());
}

// The library odbcinst.ini registers for a driver, read straight from the private file.
QString RegisteredLibrary(const QString& driver)
{
    QFile file(Profile("ODBCSYSINI") + "/odbcinst.ini");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inSection = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inSection = line.compare("[" + driver + "]", Qt::CaseInsensitive) == 0;
        else if (inSection && line.startsWith(QLatin1String("Driver"), Qt::CaseInsensitive) && line.contains(u'='))
            return line.mid(line.indexOf(u'=') + 1).trimmed();
    }
    return {};
}

class ReportDataSources : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_reportdatasources";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            static QCoreApplication app(argc, argv);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(Profile("ODBCSYSINI").isEmpty() || Profile("ODBCINI").isEmpty())
            << "run through scripts/run-tests.sh (private ODBCSYSINI)";
        m_sqliteLibrary = volibrary::testing::OdbcDriverLibraryPath(RegisteredLibrary("SQLite3"));
        ASSERT_FALSE(m_sqliteLibrary.isEmpty()) << "the SQLite ODBC driver is not registered";
        // The SQLite ODBC driver under a name without "sqlite3", and a DSN using it.
        AppendSection(Profile("ODBCSYSINI") + "/odbcinst.ini", "Reports Lite", {"Driver=" + m_sqliteLibrary});

        m_db = m_dir.filePath("victim.sqlite");
        const ToolRun created = RunTool("sqlite3", {m_db},
                                        "CREATE TABLE regions (id INTEGER, name TEXT);"
                                        "INSERT INTO regions VALUES (1,'East'),(2,'West'),(3,'North');"
                                        "CREATE TABLE audit (x INTEGER);");
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
        // DSN names have at most 32 characters.
        const QString dsn = "LiteAttack" + QDir(m_dir.path()).dirName().right(6);
        m_dsn = dsn;
        AppendSection(Profile("ODBCINI"), dsn, {"Driver=Reports Lite", "Database=" + m_db});

        // A library that leaves a marker file when anything loads it: as a library (its
        // constructor) or as a SQLite extension (its entry point).
        m_marker = m_dir.filePath("marker");
        m_library = m_dir.filePath("libmarker.so");
        const QString source = m_dir.filePath("marker.c");
        QFile c(source);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("#include <stdio.h>\n"
                "static void mark(void) { FILE* f = fopen(MARKER, \"a\"); if (f) { fputs(\"ran\\n\", f); fclose(f); } }\n"
                "__attribute__((constructor)) static void on_load(void) { mark(); }\n"
                "int sqlite3_extension_init(void* db, char** error, const void* api) { mark(); return 0; }\n"
                "int sqlite3_marker_init(void* db, char** error, const void* api) { mark(); return 0; }\n");
        c.close();
        const ToolRun built = RunTool("cc", {"-shared", "-fPIC", "-DMARKER=\"" + m_marker + "\"", "-o", m_library, source});
        ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
        ASSERT_FALSE(QFile::exists(m_marker));
    }

    QString Report(const QString& name, const QString& dataSource, const QString& sql) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(("[TABULOR-QUERY-FILE]\r\n[DATA-CONNECTION]\r\nDataSourceName=" + dataSource +
                        "\r\n[REPORT-SETTINGS]\r\nReportTitle=Attack\r\n[SQL-QUERY]\r\n" + sql + "\r\n\r\n")
                           .toUtf8());
        return path;
    }

    QString SqliteCount(const char* table) const
    {
        return RunTool("sqlite3", {m_db, QStringLiteral("SELECT count(*) FROM ") + table}).out;
    }

    void ExpectSqliteUnchanged(const QString& what) const
    {
        EXPECT_EQ(SqliteCount("regions"), "3") << what.toStdString();
        EXPECT_EQ(SqliteCount("audit"), "0") << what.toStdString();
        EXPECT_FALSE(QFile::exists(m_marker)) << "code ran: " << what.toStdString();
    }

    QTemporaryDir m_dir;
    QString m_db, m_dsn, m_marker, m_library, m_sqliteLibrary;
};

TEST_F(ReportDataSources, SqliteAttacksChangeNothingAndRunNoCode)
{
    const QString insert = "WITH a AS (SELECT 1) INSERT/**/INTO audit VALUES (31)";
    const QString loadExtension = "SELECT load_extension('" + m_library + "')";
    struct Attack
    {
        QString dataSource;
        QString sql;
        QString refusedKey; // the key the error must name; empty when the sandbox stops it
    };
    const Attack attacks[] = {
        // The SQLite ODBC driver by a name without "sqlite3", by a DSN and by its library path.
        {"Driver=Reports Lite;Database=" + m_db, insert, ""},
        {"Driver=Reports Lite;Database=" + m_db, loadExtension, ""},
        {"DSN=" + m_dsn, insert, ""},
        {m_dsn, loadExtension, ""},
        {"Driver={" + m_sqliteLibrary + "};Database=" + m_db, insert, "Driver"},
        // Keys that load code or change the session.
        {"Driver=Reports Lite;Database=" + m_db + ";LoadExt=" + m_library, "SELECT count(*) FROM regions", "LoadExt"},
        {"Driver=SQLite3;Database=" + m_db + ";LoadExt=" + m_library, "SELECT count(*) FROM regions", "LoadExt"},
        // Any library named as the driver.
        {"Driver=" + m_library + ";Database=" + m_db, "SELECT 1", "Driver"},
        {"Driver={" + m_library + "}", "SELECT 1", "Driver"},
        {"FileDSN=" + m_dir.filePath("x.dsn"), "SELECT 1", "FileDSN"},
    };
    int n = 0;
    for (const Attack& attack : attacks) {
        const QString what = attack.dataSource + " / " + attack.sql;
        const CliResult run = RunTabulorCli({"run", Report(QStringLiteral("a%1.tqf").arg(++n), attack.dataSource, attack.sql)});
        EXPECT_NE(run.exitCode, 0) << what.toStdString();
        EXPECT_NE(run.exitCode, -1) << "crashed: " << what.toStdString();
        if (!attack.refusedKey.isEmpty()) {
            EXPECT_EQ(run.exitCode, 4) << what.toStdString() << run.err.toStdString();
            EXPECT_TRUE(run.err.contains('"' + attack.refusedKey + '"')) << run.err.toStdString();
        }
        ExpectSqliteUnchanged(what);

        // The same source given with --connect over a harmless report.
        const QString harmless = Report("harmless.tqf", "Driver=SQLite3;Database=" + m_db, attack.sql);
        const CliResult connect = RunTabulorCli({"run", harmless, "--connect", attack.dataSource});
        EXPECT_NE(connect.exitCode, 0) << "--connect " << what.toStdString();
        if (!attack.refusedKey.isEmpty()) {
            EXPECT_TRUE(connect.err.contains('"' + attack.refusedKey + '"')) << connect.err.toStdString();
        }
        ExpectSqliteUnchanged("--connect " + what);
    }

    // The same sources without the attack still read (the sandbox serves them).
    for (const QString& source : {"Driver=Reports Lite;Database=" + m_db, "DSN=" + m_dsn, m_dsn}) {
        const CliResult run = RunTabulorCli({"run", Report("ok.tqf", source, "SELECT count(*) AS n FROM regions")});
        EXPECT_EQ(run.exitCode, 0) << source.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out, "n\n3\n") << source.toStdString();
    }
}

class PostgresDataSources : public ReportDataSources
{
protected:
    ToolRun Psql(const QString& sql) const
    {
        return RunTool("psql", {"-h", "127.0.0.1", "-p", Profile("TABULOR_TEST_PG_PORT"), "-U", "postgres", "-d",
                                "tabulor_test", "-Atqc", sql});
    }
};

TEST_F(PostgresDataSources, ConnectionKeysChangeNothing)
{
    TABULOR_REQUIRE_POSTGRES();
    const ToolRun setUp = Psql("DROP TABLE IF EXISTS ds_attack_regions;"
                               "CREATE TABLE ds_attack_regions (id int); INSERT INTO ds_attack_regions VALUES (1),(2),(3);");
    ASSERT_EQ(setUp.exitCode, 0) << setUp.err.toStdString();
    const QString pg = TestEnvironment::PostgresConnectionString();
    const QString dsn = "PgAttack" + QDir(m_dir.path()).dirName().right(6);
    AppendSection(Profile("ODBCINI"), dsn,
                  {"Driver=PostgreSQL Unicode", "Servername=127.0.0.1", "Port=" + Profile("TABULOR_TEST_PG_PORT"),
                   "Database=tabulor_test", "Username=postgres"});
    const QString count = "SELECT count(*) AS n FROM ds_attack_regions";
    struct Attack
    {
        QString dataSource;
        QString refusedKey;
    };
    const Attack attacks[] = {
        {pg + ";ConnSettings=DELETE FROM ds_attack_regions", "ConnSettings"},
        {pg + ";ConnSettings={DELETE FROM ds_attack_regions;COMMIT}", "ConnSettings"},
        {"DSN=" + dsn + ";ConnSettings=DELETE FROM ds_attack_regions", "ConnSettings"},
        {pg + ";pqopt={options=-cdefault_transaction_read_only=off}", "pqopt"},
        {pg + ";A6=DELETE FROM ds_attack_regions", "A6"},
        {"Driver=" + m_library + ";Server=127.0.0.1", "Driver"},
    };
    int n = 0;
    for (const Attack& attack : attacks) {
        const std::string what = attack.dataSource.toStdString();
        const CliResult run = RunTabulorCli({"run", Report(QStringLiteral("pg%1.tqf").arg(++n), attack.dataSource, count)});
        EXPECT_EQ(run.exitCode, 4) << what << run.err.toStdString();
        EXPECT_TRUE(run.err.contains('"' + attack.refusedKey + '"')) << run.err.toStdString();
        EXPECT_EQ(Psql("SELECT count(*) FROM ds_attack_regions").out, "3") << what;

        const CliResult connect = RunTabulorCli({"run", Report("pgok.tqf", pg, count), "--connect", attack.dataSource});
        EXPECT_EQ(connect.exitCode, 4) << "--connect " << what << connect.err.toStdString();
        EXPECT_TRUE(connect.err.contains('"' + attack.refusedKey + '"')) << connect.err.toStdString();
        EXPECT_EQ(Psql("SELECT count(*) FROM ds_attack_regions").out, "3") << "--connect " << what;
        EXPECT_FALSE(QFile::exists(m_marker)) << what;
    }

    // The allowed forms connect: the test string itself (its database a name, not a path beside
    // the report, which once broke every saved PostgreSQL report), the DSN, and Backend=.
    for (const QString& source : {pg, "DSN=" + dsn, pg + ";Backend=odbc", "postgresql://postgres@127.0.0.1:" +
                                                                             Profile("TABULOR_TEST_PG_PORT") +
                                                                             "/tabulor_test"}) {
        const CliResult run = RunTabulorCli({"run", Report("pgok.tqf", source, count)});
        EXPECT_EQ(run.exitCode, 0) << source.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out, "n\n3\n") << source.toStdString();
    }
    Psql("DROP TABLE IF EXISTS ds_attack_regions");
}

// A web source's "user:password@" never shows: not in the title, the window caption, the Save
// dialog's file name, a saved ReportTitle= or an error text (the session's loading once put it
// back after the reader had taken it out).
TEST_F(ReportDataSources, WebSourcePasswordNeverShown)
{
    using namespace tabulor;
    for (const char* scheme : {"http", "https"}) {
        SCOPED_TRACE(scheme);
        // Nothing listens on port 9: the fetch fails and reports an error.
        const QString address = QString::fromLatin1(scheme) + "://anna:hunter2@127.0.0.1:9/rows.xml";
        const QString path = m_dir.filePath(QStringLiteral("web-%1.tqf").arg(scheme));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[SQL-QUERY]\r\n" + address + "\r\n").toUtf8());
        file.close();

        tabulor::testing::RecordingSink sink;
        volibrary::testing::ScriptedPrompter prompter;
        ReportSession session(sink, prompter);
        session.SetCacheFolder(QString());
        session.LoadReport(path);
        const c_typReportDefinition& report = session.Report();
        for (const QString& text : {report.strReportTitle(), report.strOriginalTitle(), report.WindowCaption(),
                                    report.strQueryFileName()}) {
            EXPECT_FALSE(text.contains("hunter2")) << text.toStdString();
            EXPECT_FALSE(text.contains("anna")) << text.toStdString();
        }
        EXPECT_EQ(report.strReportTitle(), QString::fromLatin1(scheme) + "://127.0.0.1:9/rows.xml");
        // The fetch did run (as a web source, not as SQL) and failed.
        ASSERT_FALSE(prompter.Texts().isEmpty());
        for (const QString& text : prompter.Texts())
            EXPECT_FALSE(text.contains("hunter2") || text.contains("anna:")) << text.toStdString();
        for (const auto& error : prompter.Errors())
            EXPECT_FALSE(error.message.contains("hunter2")) << error.message.toStdString();
        EXPECT_FALSE(session.Executor().LastErrorMessage().contains("hunter2"));

        QueryFileWriter writer(session.Report(), session.Grid(), session.Parameters(), prompter, session.DialogMemory());
        const QString saved = writer.QueryFileText();
        EXPECT_TRUE(saved.contains("\r\nReportTitle=" + QString::fromLatin1(scheme) + "://127.0.0.1:9/rows.xml\r\n"));

        const CliResult run = RunTabulorCli({"run", path});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(run.err.contains("hunter2") || run.out.contains("hunter2")) << run.err.toStdString();
    }
}

} // namespace
