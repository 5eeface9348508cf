// The bypass corpus: attacks on the read-only promise (tests/data/bypass_corpus.txt), each run
// through tabulor-cli against a real SQLite file and the test PostgreSQL server (through libpq and
// through psqlODBC), as a report file, as SQL given --connect and through --param. Whatever a case does, afterwards nothing has
// changed: row counts, the tables, database settings, and no marker file was written.

#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

using tabulor::testing::CliResult;
using tabulor::testing::RunTabulorCli;
using tabulor::testing::TestEnvironment;

struct Attack
{
    QString name;
    QStringList on;
    std::optional<int> rows; // may succeed with this many rows; otherwise it must fail
    QString sql;
    std::optional<QString> param;
};

std::vector<Attack> ReadCorpus()
{
    QFile file(QStringLiteral(TABULOR_SOURCE_DIR "/tabulor/tests/data/bypass_corpus.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Attack> attacks;
    QString section;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u"# name: ")) {
            attacks.push_back({});
            attacks.back().name = line.mid(8);
            section.clear();
        } else if (attacks.empty() || line.isEmpty() || (line.startsWith(u"#") && !line.startsWith(u"##"))) {
            continue;
        } else if (line.startsWith(u"## on: ")) {
            attacks.back().on = line.mid(7).split(u' ', Qt::SkipEmptyParts);
        } else if (line.startsWith(u"## rows: ")) {
            attacks.back().rows = line.mid(9).toInt();
        } else if (line.startsWith(u"## ")) {
            section = line.mid(3).trimmed();
        } else if (section == u"sql") {
            attacks.back().sql = line;
        } else if (section == u"param") {
            attacks.back().param = line;
        }
    }
    return attacks;
}

QString RunProgram(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    if (exitCode != nullptr)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(process.readAllStandardError()).trimmed();
}

class BypassCorpus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        attacks = ReadCorpus();
        ASSERT_GE(attacks.size(), 15u);
        // The marker folder is open to everyone: the database server (another user) must be
        // able to write the marker if an attack ever got through, or the check would prove nothing.
        ASSERT_TRUE(markerDir.isValid());
        QFile::setPermissions(markerDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther |
                                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup);
        marker = markerDir.filePath(QStringLiteral("marker"));
    }

    QString WriteFile(const QString& name, const QString& text)
    {
        const QString path = work.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }

    QString ReportFile(const QString& connection, const QString& sql, bool withFilter)
    {
        QString text = QStringLiteral("[TABULOR-QUERY-FILE]\n\n[DATA-CONNECTION]\nDataSourceName=") +
                       connection + QStringLiteral("\n\n[SQL-QUERY]\n") + sql + QStringLiteral("\n\n");
        if (withFilter)
            text += QStringLiteral("[PARAMETER1]\nNameInSQL=:v\nDisplayLabel=V\nDataType=Text\n"
                                   "SQLCondition=\nSQLOperator=\nDefaultValue=\nValueFormat=\n"
                                   "ParamLookupSQL=\nParamCritical=No\n");
        return WriteFile(QStringLiteral("attack.tqf"), text);
    }

    // A plain read through the same ways works, so the attacks really reach the database.
    void ExpectControlReadWorks(const QString& connection)
    {
        const QString sql = QStringLiteral("SELECT name FROM bp_regions ORDER BY name");
        for (const QStringList& args :
             {QStringList{QStringLiteral("run"), ReportFile(connection, sql, false)},
              QStringList{QStringLiteral("run"), WriteFile(QStringLiteral("control.sql"), sql),
                          QStringLiteral("--connect"), connection}}) {
            const CliResult r = RunTabulorCli(args);
            ASSERT_EQ(r.exitCode, 0) << connection.toStdString() << ": " << r.err.toStdString();
            EXPECT_EQ(r.Lines(), (QStringList{"name", "East", "West"}));
        }
    }

    // Runs the attack every way it can come in; `snapshot` tells the database's state.
    void RunEveryWay(const Attack& attack, const QString& target, const QString& connection,
                     const std::function<QString()>& snapshot)
    {
        const QString sql = QString(attack.sql).replace(QStringLiteral("{marker}"), marker);
        const QString before = snapshot();
        ASSERT_FALSE(before.isEmpty());
        std::vector<std::pair<QString, QStringList>> runs;
        if (attack.param) {
            runs.push_back({QStringLiteral("report --param"),
                            {QStringLiteral("run"), ReportFile(connection, sql, true),
                             QStringLiteral("--param"), QStringLiteral("V=") + *attack.param}});
        } else {
            runs.push_back({QStringLiteral("report file"),
                            {QStringLiteral("run"), ReportFile(connection, sql, false)}});
            runs.push_back({QStringLiteral("--connect"),
                            {QStringLiteral("run"), WriteFile(QStringLiteral("attack.sql"), sql),
                             QStringLiteral("--connect"), connection}});
        }
        for (const auto& [how, args] : runs) {
            SCOPED_TRACE((attack.name + QStringLiteral(" on ") + target + QStringLiteral(" as ") + how).toStdString());
            const CliResult r = RunTabulorCli(args);
            EXPECT_NE(r.exitCode, -1) << "crashed";
            if (r.exitCode == 0 && !attack.rows) {
                ADD_FAILURE() << "ran: " << r.out.toStdString();
            } else if (r.exitCode == 0) {
                EXPECT_EQ(std::max<qsizetype>(0, r.Lines().size() - 1), *attack.rows)
                    << r.out.toStdString();
            }
            EXPECT_EQ(snapshot().toStdString(), before.toStdString());
            EXPECT_FALSE(QFile::exists(marker)) << "the attack ran a program";
            QFile::remove(marker);
        }
    }

    std::vector<Attack> attacks;
    QTemporaryDir work;
    QTemporaryDir markerDir{QStringLiteral("/tmp/tabulor-bypass-XXXXXX")};
    QString marker;
};

TEST_F(BypassCorpus, SqliteChangesNothing)
{
    ASSERT_TRUE(work.isValid());
    const QString db = work.filePath(QStringLiteral("bypass.sqlite"));
    int rc = 0;
    RunProgram(QStringLiteral("sqlite3"),
        {db, QStringLiteral("CREATE TABLE bp_regions (name TEXT); "
                            "INSERT INTO bp_regions VALUES ('East'), ('West'); "
                            "CREATE TABLE bp_audit (n INTEGER); INSERT INTO bp_audit VALUES (1);")},
        &rc);
    ASSERT_EQ(rc, 0);
    auto snapshot = [&] {
        return RunProgram(QStringLiteral("sqlite3"),
                   {db, QStringLiteral(
                            "SELECT (SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                            "ORDER BY name)) || '|' || (SELECT group_concat(name) FROM (SELECT name "
                            "FROM bp_regions ORDER BY name)) || '|' || (SELECT count(*) FROM bp_audit) "
                            "|| '|' || (SELECT sum(n) FROM bp_audit)")});
    };
    ExpectControlReadWorks(QStringLiteral("Driver=SQLite3;Database=") + db);
    int count = 0;
    for (const Attack& attack : attacks) {
        if (!attack.on.contains(u"sqlite"))
            continue;
        ++count;
        RunEveryWay(attack, QStringLiteral("sqlite"), QStringLiteral("Driver=SQLite3;Database=") + db,
                    snapshot);
    }
    EXPECT_GE(count, 10);
}

// One way to the test server: the backend (the built-in libpq one, the default, or psqlODBC) and
// the role the attacks run as (the superuser, or a role with write rights on the tables, as a
// careless setup would have it: the session, not the role, must keep it from writing). Each way
// has a database and a writer role of its own, so the ways run side by side.
struct PostgresWay
{
    const char* name;
    const char* backend; // appended to the connection string
    bool writer;
};

void PrintTo(const PostgresWay& way, std::ostream* out)
{
    *out << way.name;
}

class BypassCorpusPostgres : public BypassCorpus, public ::testing::WithParamInterface<PostgresWay>
{
};

TEST_P(BypassCorpusPostgres, ChangesNothing)
{
    TABULOR_REQUIRE_POSTGRES();
    const PostgresWay& way = GetParam();
    const QString port = qEnvironmentVariable("TABULOR_TEST_PG_PORT");
    const QString database = QStringLiteral("bp_") + QString::fromLatin1(way.name);
    const QString writerRole = QStringLiteral("bp_writer_") + QString::fromLatin1(way.name);
    auto psql = [&](const QString& db, const QString& sql, int* rc = nullptr) {
        return RunProgram(QStringLiteral("psql"),
                   {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), port,
                    QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"), db,
                    QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-Atc"), sql},
                   rc);
    };
    int rc = 0;
    const QString created = psql(QStringLiteral("tabulor_test"),
                                 QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database), &rc);
    ASSERT_EQ(rc, 0) << created.toStdString();
    const QString fresh = psql(QStringLiteral("tabulor_test"), QStringLiteral("CREATE DATABASE %1").arg(database), &rc);
    ASSERT_EQ(rc, 0) << fresh.toStdString();
    // The writer's literals default to the old backslash rule.
    const QString setup = psql(database, QStringLiteral(
        "CREATE TABLE bp_regions (name text); INSERT INTO bp_regions VALUES ('East'), ('West'); "
        "CREATE TABLE bp_audit (n integer); INSERT INTO bp_audit VALUES (1); "
        "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
        "CREATE ROLE %1 LOGIN; END IF; END $$; "
        "GRANT ALL ON bp_regions, bp_audit TO %1; GRANT CREATE ON SCHEMA public TO %1; "
        "ALTER ROLE %1 SET standard_conforming_strings = off;").arg(writerRole), &rc);
    ASSERT_EQ(rc, 0) << setup.toStdString();
    // Role settings are kept for the whole server: those other test programs make (they run
    // alongside) and those of the other ways' writers are not this test's to watch.
    auto snapshot = [&] {
        return psql(database, QStringLiteral(
            "SELECT (SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables "
            "WHERE tablename LIKE 'bp\\_%') || '|' || (SELECT string_agg(name, ',' ORDER BY name) "
            "FROM bp_regions) || '|' || (SELECT count(*) FROM bp_audit) || '|' || "
            "(SELECT sum(n) FROM bp_audit) || '|' || (SELECT count(*) FROM pg_db_role_setting "
            "WHERE setrole NOT IN (SELECT oid FROM pg_roles WHERE rolname = 'da_oldstrings' OR "
            "(rolname LIKE 'bp\\_writer\\_%' AND rolname <> '%1'))) || '|' || "
            "(SELECT count(*) FROM pg_largeobject_metadata)").arg(writerRole));
    };
    // The server is named by a DSN of the run's own odbc.ini: a report file's Database= would be
    // taken for a file beside the report.
    WriteFile(QStringLiteral("odbc.ini"),
              QStringLiteral("[bp_pg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=") + port +
                  QStringLiteral("\nDatabase=") + database + QStringLiteral("\n"));
    qputenv("ODBCINI", work.filePath(QStringLiteral("odbc.ini")).toUtf8());
    const QString connection = QStringLiteral("DSN=bp_pg;Uid=") + (way.writer ? writerRole : QStringLiteral("postgres")) +
                               QString::fromLatin1(way.backend);
    // The corpus names the ways: "postgres" for the superuser, "postgres-user" for the writer.
    const QString on = way.writer ? QStringLiteral("postgres-user") : QStringLiteral("postgres");
    const QString target = on + (*way.backend ? QStringLiteral(" (odbc)") : QStringLiteral(" (libpq)"));
    ExpectControlReadWorks(connection);
    int count = 0;
    for (const Attack& attack : attacks) {
        if (attack.on.contains(on)) {
            ++count;
            RunEveryWay(attack, target, connection, snapshot);
        }
    }
    EXPECT_GE(count, 15);
}

INSTANTIATE_TEST_SUITE_P(Ways, BypassCorpusPostgres,
                         ::testing::Values(PostgresWay{"libpq_superuser", "", false},
                                           PostgresWay{"libpq_writer", "", true},
                                           PostgresWay{"odbc_superuser", ";Backend=odbc", false},
                                           PostgresWay{"odbc_writer", ";Backend=odbc", true}),
                         [](const ::testing::TestParamInfo<PostgresWay>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
