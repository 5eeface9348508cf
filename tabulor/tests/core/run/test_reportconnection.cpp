#include "core/run/reportconnection.h"
#include "core/report/reportdefinition.h"

#include "support/recordingsink.h"
#include "support/scriptedprompter.h"
#include "support/testenvironment.h"

#include <volibrary/data/connection.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tabulor;
using tabulor::testing::RecordingSink;
using tabulor::testing::TestEnvironment;
using volibrary::testing::ScriptedPrompter;

class ReportConnectionTest : public ::testing::Test
{
protected:
    QString Sample() const
    {
        return QStringLiteral("Driver=SQLite3;Database=") + TestEnvironment::SampleDatabasePath();
    }
    QString Missing() const
    {
        return QStringLiteral("Driver=SQLite3;Database=") + dir.path() + QStringLiteral("/none.db");
    }
    QStringList ConnectionPrompts() const
    {
        QStringList modes;
        for (const auto& p : prompter.Prompts()) {
            if (p.kind == u"ConnectionString")
                modes << QString::number(p.details.value("promptMode").toInt()) + u':' + p.text;
        }
        return modes;
    }

    QTemporaryDir dir;
    c_typReportDefinition report;
    RecordingSink sink;
    ScriptedPrompter prompter;
    ProgressPacer pacer{sink};
    const int watching = (sink.Watch(pacer), 0);
    ReportConnection connection{report, sink, pacer, prompter};
};

TEST_F(ReportConnectionTest, ReusesTheSameSourceAndReplacesAnother)
{
    sink.ShowActivity("before");
    ASSERT_TRUE(connection.OpenAdoConnection(Sample(), false));
    EXPECT_EQ(connection.OpenCount(), 1);
    // The database panel shows the file's name only, between single spaces.
    EXPECT_EQ(sink.databasePanel, " sales.sqlite ");
    EXPECT_EQ(sink.userPanel, " --- ");
    EXPECT_TRUE(sink.activities.contains("Opening database..."));
    EXPECT_EQ(sink.Activity(), "before"); // the remembered status comes back
    EXPECT_EQ(sink.popups.value(0), "Opening database...");

    // Same string in other letter case: reused, nothing opened.
    ASSERT_TRUE(connection.OpenAdoConnection(Sample().toUpper().replace("DRIVER=SQLITE3", "Driver=SQLite3").replace(TestEnvironment::SampleDatabasePath().toUpper(), TestEnvironment::SampleDatabasePath()), false));
    EXPECT_EQ(connection.OpenCount(), 1);

    // A copy of the database under another name is another source.
    const QString copy = dir.filePath("copy.sqlite");
    ASSERT_TRUE(QFile::copy(TestEnvironment::SampleDatabasePath(), copy));
    ASSERT_TRUE(connection.OpenAdoConnection("Driver=SQLite3;Database=" + copy, false));
    EXPECT_EQ(connection.OpenCount(), 2);
    EXPECT_EQ(sink.databasePanel, " copy.sqlite ");

    // useGiven opens afresh even for the same string.
    ASSERT_TRUE(connection.OpenAdoConnection("Driver=SQLite3;Database=" + copy, true));
    EXPECT_EQ(connection.OpenCount(), 3);
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(ReportConnectionTest, HostStringWinsOverTheReportsSource)
{
    report.SetConnectionString(Sample());
    ASSERT_TRUE(connection.OpenAdoConnection(Missing(), false));
    EXPECT_EQ(connection.Connection()->ConnectionString(), Sample());
    // With a host string every call opens a fresh connection.
    ASSERT_TRUE(connection.OpenAdoConnection(Missing(), false));
    EXPECT_EQ(connection.OpenCount(), 2);
}

TEST_F(ReportConnectionTest, UnknownSourceIsRetriedThenCompletedThroughTheDialog)
{
    prompter.Script(Sample());
    ASSERT_TRUE(connection.OpenAdoConnection(Missing(), false));
    // Two retries with the given string, then the dialog in "always prompt" mode.
    EXPECT_EQ(ConnectionPrompts(), QStringList{"1:" + Missing()});
    // The dialog is told why: the driver's answer about the missing file.
    const QString reason = prompter.Prompts().back().details.value("reason").toString();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(sink.activities.count("Resolving database connection..."), 2);
    EXPECT_TRUE(sink.activities.contains("Select a database connection..."));
    EXPECT_EQ(connection.Connection()->ConnectionString(), Sample());
    EXPECT_TRUE(prompter.Errors().empty());
}

TEST_F(ReportConnectionTest, DialogIsAskedAgainUntilCancelledWithoutAnErrorWindow)
{
    prompter.Script(Missing()); // a second bad answer: asked again
    // the third prompt is unscripted: cancelled
    EXPECT_FALSE(connection.OpenAdoConnection(Missing(), true));
    EXPECT_EQ(ConnectionPrompts().size(), 2);
    EXPECT_TRUE(prompter.Errors().empty());
    EXPECT_FALSE(connection.IsOpen());
    // useGiven: no retries with other strings; every new try resolves the given string again.
    EXPECT_EQ(sink.activities.count("Resolving database connection..."), 3);
}

TEST_F(ReportConnectionTest, FailingHostStringFallsBackToTheGivenOne)
{
    report.SetConnectionString(Missing());
    ASSERT_TRUE(connection.OpenAdoConnection(Sample(), false));
    EXPECT_EQ(connection.Connection()->ConnectionString(), Sample());
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(ReportConnectionTest, PostgresPanelsShowUserAndCatalog)
{
    TABULOR_REQUIRE_POSTGRES();
    const QString pg = TestEnvironment::PostgresConnectionString();
    ASSERT_TRUE(connection.OpenAdoConnection(pg, false));
    EXPECT_EQ(sink.userPanel, " " + report.strDbUserName + " ");
    EXPECT_FALSE(report.strDbUserName.isEmpty());
    EXPECT_FALSE(report.strDatabaseName.isEmpty());
    EXPECT_EQ(sink.databasePanel, " " + report.strDatabaseName + " ");
}

TEST_F(ReportConnectionTest, FailedLoginIsCompletedThroughTheDialog)
{
    TABULOR_REQUIRE_POSTGRES();
    const QString pg = TestEnvironment::PostgresConnectionString();
    // An unknown role is a failed login (SQLSTATE 28000): the dialog asks to complete it.
    QString wrongUser = pg;
    wrongUser.replace(QRegularExpression("(?i)(uid|username)=[^;]*"), "Uid=no_such_role");
    if (wrongUser == pg)
        wrongUser += ";Uid=no_such_role";
    prompter.Script(pg);
    ASSERT_TRUE(connection.OpenAdoConnection(wrongUser, true));
    EXPECT_EQ(ConnectionPrompts(), QStringList{"2:" + wrongUser});
    EXPECT_TRUE(prompter.Errors().empty());
}

// tabulor-cli's --connect: the named source is the only one ever opened, also where the
// report's own would be (a reconnect with the data source name), and its failure is reported
// with the driver's reason, without a retry or the dialog.
TEST_F(ReportConnectionTest, FinalHostStringIsTheOnlySourceTried)
{
    report.SetConnectionString(Missing());
    connection.SetHostStringFinal(true);
    for (const bool useGiven : {false, true}) {
        prompter.Clear();
        EXPECT_FALSE(connection.OpenAdoConnection(Sample(), useGiven)) << useGiven;
        EXPECT_FALSE(connection.IsOpen());
        EXPECT_EQ(connection.OpenCount(), 0);
        EXPECT_TRUE(ConnectionPrompts().isEmpty());
        ASSERT_EQ(prompter.Errors().size(), 1u);
        EXPECT_TRUE(prompter.Errors()[0].message.contains("none.db")) << prompter.Errors()[0].message.toStdString();
        EXPECT_TRUE(connection.LastErrorMessage().contains("none.db"));
    }
}

// The reasons PostgreSQL gives for a failed connection reach the user (the dialog and the
// last error), on both paths, without the password.
TEST_F(ReportConnectionTest, PostgresFailuresGiveTheServersReason)
{
    TABULOR_REQUIRE_POSTGRES();
    const QString port = qEnvironmentVariable("TABULOR_TEST_PG_PORT");
    const QString server = "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + port;
    struct Case
    {
        QString name;
        QString source;
        QString reason;
    };
    for (const QString& backend : {QString(), QStringLiteral(";Backend=odbc")}) {
        const std::vector<Case> cases = {
            {"port closed", "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Database=tabulor_test;Uid=postgres",
             "refused"},
            {"unknown database", server + ";Database=no_such_db_here;Uid=postgres", "no_such_db_here"},
            {"wrong password", server + ";Database=tabulor_test;Uid=tabulor_pw;Pwd=Wr0ngSecret",
             "password authentication failed"},
        };
        for (const Case& c : cases) {
            // The source given (a report's own), or a host string with a plain SQL file that
            // names no source of its own.
            for (const bool fromHost : {false, true}) {
                const std::string name = (c.name + backend).toStdString() + (fromHost ? " (host)" : "");
                prompter.Clear();
                report.SetConnectionString(fromHost ? c.source + backend : QString());
                // The dialog is not answered: cancelled.
                EXPECT_FALSE(connection.OpenAdoConnection(fromHost ? QString() : c.source + backend, !fromHost)) << name;
                ASSERT_FALSE(prompter.Prompts().empty()) << name;
                const QString reason = prompter.Prompts().front().details.value("reason").toString();
                for (const QString& shown : {reason, connection.LastErrorMessage()}) {
                    EXPECT_TRUE(shown.contains(c.reason, Qt::CaseInsensitive)) << name << ": " << shown.toStdString();
                    EXPECT_FALSE(shown.contains("Data source name not found")) << name << ": " << shown.toStdString();
                    EXPECT_FALSE(shown.contains("Wr0ngSecret")) << name;
                }
            }
        }
    }
}

// A PostgreSQL role that is a superuser or may replicate can act outside the rolled-back
// transaction: each connection made with one says so once; other roles get no notice.
TEST_F(ReportConnectionTest, UnrestrictedPostgresRolesAreNamed)
{
    TABULOR_REQUIRE_POSTGRES();
    QProcess psql;
    psql.start("psql", {"-h", "127.0.0.1", "-p", qEnvironmentVariable("TABULOR_TEST_PG_PORT"), "-U", "postgres",
                        "-d", "tabulor_test", "-Atqc",
                        "DO $$BEGIN CREATE ROLE tabulor_plain LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$;"
                        "DO $$BEGIN CREATE ROLE tabulor_repl LOGIN REPLICATION; EXCEPTION WHEN duplicate_object THEN NULL; END$$;"});
    ASSERT_TRUE(psql.waitForFinished(30000));
    ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();

    QString base = TestEnvironment::PostgresConnectionString();
    base.remove(QRegularExpression("(?i);?(uid|username)=[^;]*"));
    const QString notice = "connected as a superuser: read-only cannot be guaranteed";
    const struct
    {
        const char* role;
        QString expected;
    } cases[] = {{"postgres", notice}, {"tabulor_repl", notice}, {"tabulor_plain", QString()}};
    for (const QString& backend : {QString(), QStringLiteral(";Backend=odbc")}) {
        for (const auto& c : cases) {
            sink.connectionNotices.clear();
            ASSERT_TRUE(connection.OpenAdoConnection(base + ";Uid=" + c.role + backend, true))
                << c.role << backend.toStdString() << ": " << connection.LastErrorMessage().toStdString();
            EXPECT_EQ(sink.connectionNotices, QStringList{c.expected}) << c.role << backend.toStdString();
        }
    }
}

TEST(ReportConnectionPanels, Texts)
{
    EXPECT_EQ(ReportConnection::UserPanelText(""), " --- ");
    EXPECT_EQ(ReportConnection::UserPanelText("ann"), " ann ");
    EXPECT_EQ(ReportConnection::DatabasePanelText("C:\\data\\sales.mdb"), " sales.mdb ");
    EXPECT_EQ(ReportConnection::DatabasePanelText("/srv/db/x.sqlite"), " x.sqlite ");
    EXPECT_EQ(ReportConnection::DatabasePanelText(""), " --- ");
}

} // namespace
