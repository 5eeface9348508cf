/*
 * Drives tabulor-cli run as a child process and checks its rows, exit codes and error text against
 * the same questions put straight to the sample SQLite database through AskSampleDatabase. RunCli
 * adds the "run" command and starts in examples/reports, so report names like sales.tqf resolve
 * there. The CliRun fixture writes ad-hoc .sql files and small report files into a per-test
 * temporary directory. PostgreSQL cases run only when a PostgreSQL connection string is
 * configured. The later tests watch a live process through /proc to send signals or impose a
 * memory limit mid-fetch.
 */
#include "support/clirunner.h"
#include "support/testenvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <gtest/gtest.h>

namespace {

using tabulor::testing::TestEnvironment;

using tabulor::testing::CliResult;

// Each call prefixes the "run" command and uses examples/reports as working directory, so relative
// report names resolve there.
CliResult RunCli(const QStringList& args)
{
    return tabulor::testing::RunTabulorCli(QStringList{"run"} + args,
                                           TestEnvironment::SourceDir() + "/examples/reports");
}

// The same question asked of the sample database directly.
int SqliteCount(const QString& sql)
{
    return tabulor::testing::AskSampleDatabase(sql).toInt();
}

QString SampleConnection()
{
    // Connection string that --connect uses to point a report at the sample SQLite file.
    return "Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath();
}

class CliRun : public ::testing::Test
{
protected:
    // Writes the text as UTF-8 into the fixture's temporary directory and returns the full path,
    // which callers pass straight to the CLI.
    QString WriteSql(const QString& name, const QString& sql)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sql.toUtf8());
        return path;
    }
    // A report with its own data source and query time-out (a .sql file always gets 30 s).
    QString WriteReport(const QString& name, const QString& dataSource, int queryTimeOut, const QString& sql)
    {
        // The report uses CRLF line ends and puts the data source and time-out in
        // [DATA-CONNECTION]; for example queryTimeOut 2 becomes "QueryTimeOut=2 second(s)".
        return WriteSql(name, QStringLiteral("[TABULOR-QUERY-FILE]\r\n[DATA-CONNECTION]\r\n"
                                             "DataSourceName=%1\r\nQueryTimeOut=%2 second(s)\r\n\r\n"
                                             "[REPORT-SETTINGS]\r\nReportTitle=Endless\r\n\r\n"
                                             "[SQL-QUERY]\r\n%3\r\n\r\n")
                                  .arg(dataSource)
                                  .arg(queryTimeOut)
                                  .arg(sql));
    }
    QTemporaryDir dir;
};

// A recursive query without an end: rows would arrive until memory runs out.
constexpr const char* kEndless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                 "SELECT n, printf('%0400d', n) AS pad FROM r";
// PostgreSQL form of kEndless, with lpad in place of printf; every row still carries a
// 400-character pad, so memory grows quickly while rows arrive.
constexpr const char* kEndlessPostgres = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                                         "SELECT n, lpad(n::text, 400, '0') AS pad FROM r";

TEST_F(CliRun, QueryFileWithDefaultFilterValues)
{
    const CliResult r = RunCli({"sales.tqf"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.Lines();
    ASSERT_FALSE(lines.isEmpty());
    // The first output line is the header, the column labels joined by tabs; every later line is
    // one data row.
    EXPECT_EQ(lines[0], "Order\tRegion\tCustomer\tCategory\tProduct\tOrder date\tQuantity\tUnit "
                        "price\tAmount\tE-mail\tWeb site\tContract");
    // The "Amount at least" filter starts at 100, so its condition applies.
    EXPECT_EQ(lines.size() - 1,
              SqliteCount("SELECT COUNT(*) FROM order_lines WHERE quantity >= 1 AND amount >= 100"));
    // Formats of the report apply: amounts with two decimals and thousands separators.
    for (const QString& line : lines.mid(1, 50))
        EXPECT_TRUE(line.split(u'\t').value(8).contains(u'.')) << line.toStdString();
}

TEST_F(CliRun, FiltersByNameOrLabel)
{
    const CliResult r = RunCli({"sales.tqf", "--param", "Region=East", "--param",
                                "amount at least=500", "--param", ":from_date=2024-06-01"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.Lines();
    // Subtracting one for the header leaves the row count, which must match the same filters asked
    // of the database directly.
    EXPECT_EQ(lines.size() - 1,
              SqliteCount("SELECT COUNT(*) FROM order_lines WHERE quantity >= 1 AND region = "
                          "'East' AND amount >= 500 AND order_date >= '2024-06-01'"));
    ASSERT_GT(lines.size(), 1);
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split(u'\t');
        ASSERT_EQ(cells.value(1), "East");
        // Order dates print as yyyy-mm-dd, so a plain string comparison orders them like the dates
        // themselves.
        ASSERT_GE(cells.value(5), "2024-06-01");
    }
    // A value cannot leave the literal its placeholder stands in.
    const CliResult injected = RunCli({"sales.tqf", "--param", "Region=x' OR '1'='1"});
    // The quote in the value stays part of the region text: the run succeeds, but only the header
    // line comes back, because no region has that name.
    EXPECT_EQ(injected.exitCode, 0);
    EXPECT_EQ(injected.Lines().size(), 1);
}

TEST_F(CliRun, PlainSqlAndXmlSources)
{
    // A plain SQL file names no database: without --connect the window would ask, the CLI stops.
    const CliResult asked = RunCli({"orders.sql"});
    // Exit code 4 is the connection class, the same one the later connection cases expect.
    EXPECT_EQ(asked.exitCode, 4);
    EXPECT_TRUE(asked.err.contains("The report data connection (ADO) is closed or invalid."));

    const CliResult r = RunCli({"orders.sql", "--connect", SampleConnection()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.Lines().size() - 1,
              SqliteCount("SELECT COUNT(*) FROM orders WHERE order_date >= '2024-01-01'"));

    const CliResult xml = RunCli({"regions.xml"});
    ASSERT_EQ(xml.exitCode, 0) << xml.err.toStdString();
    EXPECT_TRUE(xml.Lines().value(0).startsWith("Region id\tRegion\t"));
    EXPECT_GT(xml.Lines().size(), 1);
}

TEST_F(CliRun, OutputFileHoldsWhatStandardOutputShows)
{
    const QString out = dir.filePath("result.tsv");
    // With --out the rows go only to the file; standard output must stay empty.
    const CliResult toFile = RunCli({"orders.sql", "--connect", SampleConnection(), "--out", out});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    EXPECT_TRUE(toFile.out.isEmpty());
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must match, character for character, a second run that writes to standard output,
    // so the two paths share one format.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              RunCli({"orders.sql", "--connect", SampleConnection()}).out);
}

TEST_F(CliRun, ExitCodesAndMessages)
{
    struct Case
    {
        const char* name;
        QStringList args;
        int exitCode;
        const char* stderrHas;
    };
    // A SELECT followed by a DELETE statement on later lines, which the query guard must refuse
    // before anything runs.
    const QString refused = WriteSql("refused.sql", "SELECT order_id FROM orders;\nDELETE\nFROM orders\n");
    const QString twoStatements = WriteSql("two.sql", "SELECT 1 AS x FROM orders; SELECT 2 AS y FROM orders");
    const QString broken = WriteSql("broken.sql", "SELECT (order_id FROM orders\n");
    const QString failing = WriteSql("failing.sql", "SELECT no_such_column FROM orders\n");
    const QString sandboxed = WriteSql("sandboxed.sql", "SELECT load_extension('/tmp/x.so') FROM orders\n");
    const QString unfilled = WriteSql("unfilled.sql", "SELECT order_id FROM orders WHERE order_id = :q\n");
    const QString unfilledMark = WriteSql("unfilled-mark.sql", "SELECT order_id FROM orders WHERE order_id = ?\n");
    // By the expected codes, 2 marks a usage mistake, 3 a query refused before running, 4 a
    // connection failure, 5 a failure while running and 6 a missing required filter value; each
    // case also names a fragment of its standard error.
    const Case cases[] = {
        {"missing report", {"/no/such/report.tqf"}, 2, "cannot read report"},
        {"no report", {}, 2, "usage: tabulor-cli run"},
        {"unknown option", {"sales.tqf", "--bogus"}, 2, "unknown option"},
        {"unknown format", {"sales.tqf", "--format", "pdf"}, 2, "unknown format 'pdf'"},
        {"file format to stdout", {"sales.tqf", "--format", "xlsx"}, 2, "give it with --out PATH"},
        {"unknown filter", {"sales.tqf", "--param", "nosuch=1"}, 2, "no filter 'nosuch'"},
        {"bad date", {"sales.tqf", "--param", ":from_date=someday"}, 2, "wants a date"},
        {"guard", {refused, "--connect", SampleConnection()}, 3,
         "Read-only queries that contain the SELECT keyword are permissible."},
        {"second statement", {twoStatements, "--connect", SampleConnection()}, 3,
         "(Reserved keywords like: ALTER, DELETE, DROP, INSERT, RENAME or UPDATE will halt query execution.)"},
        {"syntax", {broken, "--connect", SampleConnection()}, 3, "Un-matched braces in the query"},
        {"connection", {"orders.sql", "--connect", "Driver=SQLite3;Database=/no/such/dir/x.db"}, 4,
         "closed or invalid"},
        {"query fails", {failing, "--connect", SampleConnection()}, 5, "no_such_column"},
        {"sandbox", {sandboxed, "--connect", SampleConnection()}, 5, ""},
        // A placeholder without a value would have run as NULL and printed no rows.
        {"unfilled placeholder", {unfilled, "--connect", SampleConnection()}, 5, "placeholder :q"},
        {"unfilled mark", {unfilledMark, "--connect", SampleConnection()}, 5, "placeholder ?"},
        {"required value", {"sales.tqf", "--param", ":min_quantity="}, 6,
         "\"Quantity at least\" ... must have a value."},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.stderrHas))) << c.name << ": " << r.err.toStdString();
        // A failing run must leave standard output empty, so a partial table can never be taken
        // for a result.
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.out.isEmpty()) << c.name;
        }
    }
}

// A source named with --connect is the one the rows must come from: when it cannot be opened the
// run fails with the database's own reason (never a password), and never reads the report's
// own source instead.
TEST_F(CliRun, FailingConnectSourceEndsTheRunWithItsReason)
{
    struct Case
    {
        QString name;
        QString connect;
        QString stderrHas;
    };
    // The SQLite case is always present; PostgreSQL adds three cases for each connection path,
    // seven in all.
    std::vector<Case> cases = {
        {"missing SQLite file", "Driver=SQLite3;Database=/no/such/dir/x.db", "/no/such/dir/x.db"},
    };
    const QString pg = TestEnvironment::PostgresConnectionString();
    if (!pg.isEmpty()) {
        const QString port = qEnvironmentVariable("TABULOR_TEST_PG_PORT");
        const QString server = "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + port;
        // An empty suffix takes the default path, labelled libpq; ";Backend=odbc" takes the ODBC
        // driver, labelled psqlODBC.
        for (const QString& backend : {QString(), QStringLiteral(";Backend=odbc")}) {
            const QString path = backend.isEmpty() ? "libpq" : "psqlODBC";
            // Nothing is expected to listen on port 1, so the connection is refused before any
            // login.
            cases.push_back({path + ": port closed",
                             "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Database=tabulor_test;Uid=postgres" + backend,
                             "refused"});
            cases.push_back({path + ": unknown database", server + ";Database=no_such_db_here;Uid=postgres" + backend,
                             "no_such_db_here"});
            cases.push_back({path + ": wrong password",
                             server + ";Database=tabulor_test;Uid=tabulor_pw;Pwd=Wr0ngSecret" + backend,
                             "password authentication failed"});
        }
    }
    for (const Case& c : cases) {
        const CliResult r = RunCli({"sales.tqf", "--connect", c.connect});
        EXPECT_EQ(r.exitCode, 4) << c.name.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.name.toStdString() << ": the report's own source was read";
        EXPECT_TRUE(r.err.contains(c.stderrHas, Qt::CaseInsensitive)) << c.name.toStdString() << ": " << r.err.toStdString();
        // The generic ODBC "Data source name not found" text would hide the real cause, so it must
        // not be what the run reports.
        EXPECT_FALSE(r.err.contains("Data source name not found")) << c.name.toStdString() << ": " << r.err.toStdString();
        // The wrong password from the connection string must not be echoed into the error text.
        EXPECT_FALSE(r.err.contains("Wr0ngSecret")) << c.name.toStdString();
    }
}

TEST_F(CliRun, CommonTableExpressionsRunOnBothDatabases)
{
    const QString sql = WriteSql("cte.sql", "WITH big AS (SELECT region_id FROM regions WHERE region_id > 4)\n"
                                            "SELECT COUNT(*) AS n FROM big\n");
    const CliResult r = RunCli({sql, "--connect", SampleConnection()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // In the sample database two regions have an id above 4, so the single row reads 2.
    EXPECT_EQ(r.Lines(), (QStringList{"n", "2"}));

    TABULOR_REQUIRE_POSTGRES();
    const QString pg = WriteSql("cte-pg.sql", "WITH s AS (SELECT g FROM generate_series(1, 4) AS g)\n"
                                              "SELECT SUM(g) AS total FROM s\n");
    const CliResult p = RunCli({pg, "--connect", TestEnvironment::PostgresConnectionString()});
    ASSERT_EQ(p.exitCode, 0) << p.err.toStdString();
    // generate_series(1, 4) gives 1+2+3+4 = 10.
    EXPECT_EQ(p.Lines(), (QStringList{"total", "10"}));
}

TEST_F(CliRun, UnfilledPlaceholderOnPostgresIsAnError)
{
    TABULOR_REQUIRE_POSTGRES();
    const QString sql = WriteSql("unfilled-pg.sql", "SELECT g AS n FROM generate_series(1, 3) AS g WHERE g = :q\n");
    const CliResult r = RunCli({sql, "--connect", TestEnvironment::PostgresConnectionString()});
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.err.contains("placeholder :q")) << r.err.toStdString();
}

TEST_F(CliRun, PostgresThroughAHostConnectionString)
{
    TABULOR_REQUIRE_POSTGRES();
    const QString sql = WriteSql("series.sql", "SELECT g AS n, g * 0.5 AS half FROM generate_series(1, 3) AS g\n");
    const CliResult r = RunCli({sql, "--connect", TestEnvironment::PostgresConnectionString()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The half column prints 1 rather than 1.0 for 2 * 0.5, so whole numbers carry no trailing
    // decimals.
    EXPECT_EQ(r.Lines(), (QStringList{"n\thalf", "1\t0.5", "2\t1", "3\t1.5"}));
}

// The query time-out bounds the whole fetch, on both databases: the run stops with the error and
// writes nothing.
TEST_F(CliRun, EndlessResultStopsAtTheQueryTimeOut)
{
    struct Case
    {
        const char* name;
        QString dataSource;
        const char* sql;
    };
    std::vector<Case> cases{{"SQLite", SampleConnection(), kEndless}};
    if (!TestEnvironment::PostgresConnectionString().isEmpty())
        cases.push_back({"PostgreSQL", TestEnvironment::PostgresConnectionString(), kEndlessPostgres});
    for (const Case& c : cases) {
        // The report always names the SQLite sample with a 2-second time-out; --connect then
        // chooses the database actually queried. Each loop pass rewrites the same file.
        const QString report = WriteReport("endless.tqf", SampleConnection(), 2, QString::fromLatin1(c.sql));
        QElapsedTimer clock;
        clock.start();
        const CliResult r = RunCli({report, "--connect", c.dataSource});
        // Sixty seconds leaves room for start-up while still failing a run that ignores the
        // 2-second limit.
        EXPECT_LT(clock.elapsed(), 60000) << c.name;
        EXPECT_EQ(r.exitCode, 5) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Query timeout expired: "))) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
}

// A field of /proc/<pid>/status ("SigCgt", "VmRSS"): the text after the colon, or empty once the
// process is gone.
QByteArray ProcessStatus(qint64 pid, const QByteArray& field)
{
    // Linux only: a missing status file, as for an ended process, gives an empty result.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Matching on the name plus its colon keeps one field from matching another whose name
        // merely starts the same way.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

// Waits until the program catches SIGINT and SIGTERM (its stop handlers are in place) and then
// until its memory has grown by 64 MB: rows are arriving. False when that does not happen within
// two minutes or the program ends first.
bool WaitForArrivingRows(const QProcess& cli)
{
    const qint64 pid = cli.processId();
    const auto caught = [pid] {
        bool ok = false;
        // SigCgt is a hex mask with bit signo-1 set for each caught signal; SIGINT 2 and SIGTERM
        // 15 give bits 1 and 14, mask 0x4002.
        const qulonglong mask = ProcessStatus(pid, "SigCgt").toULongLong(&ok, 16);
        const qulonglong both = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
        return ok && (mask & both) == both;
    };
    // VmRSS reads like "123456 kB"; the first word is the resident size in kilobytes, and 0 once
    // the field is gone.
    const auto residentKb = [pid] { return ProcessStatus(pid, "VmRSS").split(' ').value(0).toLongLong(); };
    // One deadline covers both waits, so the two phases together take at most two minutes.
    QDeadlineTimer deadline(120000);
    while (!caught()) {
        if (deadline.hasExpired() || cli.state() != QProcess::Running)
            return false;
        QThread::msleep(10);
    }
    const qint64 start = residentKb();
    // 64 * 1024 kB is 64 MB of growth past the size measured once the handlers were in place.
    while (residentKb() < start + 64 * 1024) {
        if (deadline.hasExpired() || cli.state() != QProcess::Running)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Ctrl+C and SIGTERM stop a run cleanly: a message, the shell's exit code for the signal, and no
// output that could pass for a complete result.
TEST_F(CliRun, SignalsStopARunCleanly)
{
    // A 300-second time-out keeps the time-out from ending the run, so only the signal can stop
    // it.
    const QString report = WriteReport("endless.tqf", SampleConnection(), 300, QString::fromLatin1(kEndless));
    const QString out = dir.filePath("out.tsv");
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const bool toFile : {false, true}) {
            // Removing the file first means the check below sees only what this run left behind.
            QFile::remove(out);
            QProcess cli;
            QStringList args{"run", report};
            if (toFile)
                args << "--out" << out;
            cli.start(TestEnvironment::BinaryDir() + "/bin/tabulor-cli", args);
            ASSERT_TRUE(cli.waitForStarted());
            // The signal is sent only after rows are arriving, so the message must report a
            // nonzero row count.
            ASSERT_TRUE(WaitForArrivingRows(cli)) << QString::fromUtf8(cli.readAllStandardError()).toStdString();
            ASSERT_EQ(::kill(pid_t(cli.processId()), signal), 0);
            ASSERT_TRUE(cli.waitForFinished(30000));
            const QString err = QString::fromUtf8(cli.readAllStandardError());
            EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit) << signal;
            // The shell convention is 128 plus the signal number: 130 for SIGINT, 143 for SIGTERM.
            EXPECT_EQ(cli.exitCode(), 128 + signal) << err.toStdString();
            // Stopped in the middle of the fetch, with rows loaded.
            const QRegularExpression message(QStringLiteral("stopped by signal %1 after [1-9][0-9]* rows").arg(signal));
            EXPECT_TRUE(err.contains(message)) << err.toStdString();
            EXPECT_TRUE(cli.readAllStandardOutput().isEmpty()) << signal;
            EXPECT_FALSE(QFile::exists(out)) << signal;
        }
    }
}

// Memory running out (an address-space limit here) ends the run with a clear error.
TEST_F(CliRun, OutOfMemoryIsAClearError)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build (make test-asan) reserves terabytes of address space at start.
    GTEST_SKIP() << "a program built with the address sanitizer cannot start under an address-space limit";
#endif
    const QString report = WriteReport("endless.tqf", SampleConnection(), 300, QString::fromLatin1(kEndless));
    QProcess shell;
    // About 700 MB of address space: the program's libraries and threads fit, the rows do not.
    shell.start("bash", {"-c", "ulimit -v 700000 && exec \"$0\" run \"$1\"",
                         TestEnvironment::BinaryDir() + "/bin/tabulor-cli", report});
    ASSERT_TRUE(shell.waitForFinished(120000));
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit) << err.toStdString();
    // Exit code 5 matches the other failures while running, with no rows written to standard
    // output.
    EXPECT_EQ(shell.exitCode(), 5) << err.toStdString();
    const QRegularExpression message(QStringLiteral("not enough memory: [1-9][0-9]* rows loaded"));
    EXPECT_TRUE(err.contains(message)) << err.toStdString();
    EXPECT_TRUE(shell.readAllStandardOutput().isEmpty());
}

} // namespace
