#include "core/run/activitysink.h"
#include "core/report/reportdefinition.h"
#include "core/report/gridsettings.h"
#include "core/grid/textmeasurer.h"
#include "core/grid/columninfo.h"
#include "core/run/gridrowsink.h"
#include "core/run/gridloader.h"
#include "core/run/reportsaving.h"
#include "core/run/progresspacer.h"
#include "core/run/queryexecutor.h"
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "core/grid/resultsgrid.h"

#include "support/recordingsink.h"
#include "support/scriptedprompter.h"
#include "support/testenvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/field.h>
#include <volibrary/data/rowblock.h>

#include <volibrary/data/dataerror.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace tabulor;
using tabulor::testing::RecordingSink;
using tabulor::testing::TestEnvironment;
using volibrary::testing::ScriptedPrompter;

// What the last run read its rows from, in a word: "cache", "XML", "database" or "nothing".
std::string LastRead(ReportSession& session)
{
    switch (session.Executor().LastRead()) {
    case QueryExecutor::Read::Nothing:
        return "nothing";
    case QueryExecutor::Read::Cache:
        return "cache";
    case QueryExecutor::Read::Source:
        return session.Report().QuerySource().IsXmlOrWeb() ? "XML" : "database";
    }
    return {};
}

// A small database with every kind of column, NULLs and texts with line breaks and tabs.
const char* kSchema = R"(
CREATE TABLE items (id INTEGER, name VARCHAR(40), amount NUMERIC(12,2), made DATE, note TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)
INSERT INTO items SELECT i, 'item ' || i, i * 1.5, date('2024-01-01', '+' || i || ' days'),
    CASE WHEN i = 1 THEN 'one' || char(13, 10) || 'two' || char(9) || 'three' || char(10) || 'four'
         WHEN i = 2 THEN NULL ELSE 'n' || i END FROM n;
CREATE TABLE empty (id INTEGER, label VARCHAR(10));
)";

class QueryExecutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        database = dir.filePath("items.db");
        QProcess sqlite;
        sqlite.start("sqlite3", {database});
        ASSERT_TRUE(sqlite.waitForStarted());
        sqlite.write(kSchema);
        sqlite.closeWriteChannel();
        ASSERT_TRUE(sqlite.waitForFinished());
        ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
        session.SetCacheFolder(dir.path());
        ASSERT_TRUE(session.OpenAdoConnection("Driver=SQLite3;Database=" + database, false));
    }

    ResultsGrid& Grid() { return session.ResultsGridModel(); }

    QTemporaryDir dir;
    QString database;
    RecordingSink sink;
    ScriptedPrompter prompter;
    ReportSession session{sink, prompter};
    const int watching = (sink.Watch(session), 0);
};

TEST_F(QueryExecutionTest, LoadsTypedColumnsInBlocksOfAHundred)
{
    sink.activities.clear();
    ASSERT_EQ(session.PrepareAndRunQuery("SELECT id, name AS Name, amount, made, note FROM items "
                                         "ORDER BY id", false, true),
              ReportSession::PrepareResult::Executed);
    ResultsGrid& grid = Grid();
    EXPECT_EQ(session.Executor().LastError(), 0) << session.Executor().LastErrorMessage().toStdString();
    ASSERT_EQ(grid.Rows(), 251);
    ASSERT_EQ(grid.Cols(), 6);
    EXPECT_EQ(grid.TextMatrix(0, 1), "Name");
    EXPECT_EQ(grid.TextMatrix(0, 5), "(Function)");
    EXPECT_EQ(grid.ColWidth(5), 0);
    EXPECT_EQ(grid.ColData(5), 1);
    EXPECT_EQ(grid.ColAlignment(5), 3);
    EXPECT_EQ(grid.ColData(0), 0);

    // 250 rows arrive as blocks of 100, 100 and 50; the last progress says 100 percent.
    EXPECT_EQ(session.Executor().LastBlocks(), 3);
    const QStringList progress = sink.activities.filter("Collected: ");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), "Collected: 100%");
    EXPECT_EQ(sink.recordStatus, "Records: 250");
    EXPECT_TRUE(sink.resultCommandsEnabled);
    EXPECT_TRUE(!sink.queryRunning);
    EXPECT_EQ(session.Report().lngRecordCount, 250);

    // Line breaks and tabs shown on one line; NULL as an empty cell.
    EXPECT_EQ(grid.TextMatrix(1, 4), "one; two; three; four");
    EXPECT_EQ(grid.TextMatrix(2, 4), "");
    EXPECT_EQ(grid.TextMatrix(3, 4), "n3");
    EXPECT_EQ(grid.TextMatrix(250, 1), "item 250");
    EXPECT_EQ(grid.TextMatrix(1, 2), "1.5"); // "General Number"
    EXPECT_EQ(grid.TextMatrix(2, 2), "3");

    const ColumnInfoList& info = session.ColumnInfo();
    ASSERT_EQ(info.size(), 6u);
    EXPECT_EQ(info[0].dataKind, DataKind::Number);
    EXPECT_EQ(info[0].strFormat, "General Number");
    EXPECT_EQ(grid.ColAlignment(0), 6);
    EXPECT_EQ(info[1].dataKind, DataKind::Text);
    EXPECT_EQ(info[1].lngMaxLength, 40);
    EXPECT_EQ(info[1].strColumnName, "Name");
    EXPECT_EQ(info[3].dataKind, DataKind::Date);
    EXPECT_EQ(info[3].strFormat, "");
    EXPECT_EQ(info[4].lngMaxLength, 255);
    EXPECT_EQ(info[5].strColumnName, "Function");
    // A header narrower than 500 twips at 1.5 times its width is 500 wide.
    EXPECT_EQ(grid.ColWidth(0), 500);
    for (int row = 1; row < grid.Rows(); ++row)
        ASSERT_EQ(grid.RowData(row), 0);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_TRUE(session.Grid().blnGridLoaded);
    EXPECT_TRUE(prompter.Errors().empty());
}

TEST_F(QueryExecutionTest, NoRecordsShowsHeaderAndOneEmptyRow)
{
    session.PrepareAndRunQuery("SELECT id, label FROM empty", false, true);
    ResultsGrid& grid = Grid();
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 2), "(Function)");
    EXPECT_EQ(grid.ColWidth(2), 0);
    EXPECT_EQ(sink.recordStatus, "Records: 0");
    EXPECT_FALSE(sink.resultCommandsEnabled);
}

TEST_F(QueryExecutionTest, CacheHitDoesNotTouchTheDatabase)
{
    session.Report().blnUseDataCache = true;
    session.PrepareAndRunQuery("SELECT id, name FROM items WHERE id <= 5", false, true);
    EXPECT_EQ(LastRead(session), "database");
    EXPECT_TRUE(session.DataCacheValid());
    ASSERT_TRUE(QFile::exists(session.Executor().CacheFilePath()));

    // The database goes away; a refresh still shows the rows, from the cache file.
    session.Connection().Close();
    ASSERT_TRUE(QFile::remove(database));
    sink.activities.clear();
    EXPECT_EQ(session.Refresh(), ReportSession::PrepareResult::Executed);
    EXPECT_EQ(LastRead(session), "cache");
    EXPECT_TRUE(sink.activities.contains("Fetching cached information..."));
    EXPECT_EQ(Grid().Rows(), 6);
    EXPECT_EQ(Grid().TextMatrix(5, 1), "item 5");
    EXPECT_EQ(sink.recordStatus, "Records: 5");

    // Without the cache switch the same refresh needs the database (and reports its absence).
    session.Report().blnUseDataCache = false;
    session.Refresh();
    EXPECT_EQ(LastRead(session), "database");
    EXPECT_NE(session.Executor().LastError(), 0);
    EXPECT_FALSE(QFile::exists(session.Executor().CacheFilePath()));
}

// A session takes its locale when it is made and hands it to its parts: the grid reads cells in it
// and the data layer writes dates in its general date form. Sessions of one process, made one
// after the other for different locales, each keep their own (none is fixed by the first).
TEST_F(QueryExecutionTest, EachSessionFetchesDatesInItsOwnLocale)
{
    struct Case
    {
        const char* locale;
        const char* made;
    };
    const Case cases[] = {
        {"en_GB", "02/01/2024"},
        {"C", "2024-01-02"},
        {"da_DK", "02.01.2024"},
        {"en_GB", "02/01/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        RecordingSink ownSink;
        ScriptedPrompter ownPrompter;
        ReportSession own{ownSink, ownPrompter, locale};
        EXPECT_EQ(own.TextCodec().Locale(), locale);
        EXPECT_EQ(own.ResultsGridModel().TextCodec().Locale(), locale);
        EXPECT_EQ(own.Parameters().Locale(), locale);
        ASSERT_TRUE(own.OpenAdoConnection("Driver=SQLite3;Database=" + database, false));
        EXPECT_EQ(own.PrepareAndRunQuery("SELECT id, made FROM items WHERE id = 1", true, true),
                  ReportSession::PrepareResult::Executed);
        ASSERT_EQ(own.Report().lngRecordCount, 1);
        EXPECT_EQ(own.ResultsGridModel().TextMatrix(1, 1), QString::fromLatin1(c.made));
        // The cell reads back as that date in the session's codec.
        const auto read = own.ResultsGridModel().TextCodec().ReadDate(QStringView(own.ResultsGridModel().TextMatrix(1, 1)));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->date, QDate(2024, 1, 2));
    }
}

TEST_F(QueryExecutionTest, SavedFormatsAndWidthsAreKeptAndExtraWidthsIgnored)
{
    // The file gave the date column a format and listed more widths than the result has data
    // columns (id, name, amount, made, note).
    session.Grid().strColumnFormats = "|||dd-mmm-yyyy";
    session.Grid().strColumnWidths = "1000|1100|1200|1300|1400|1500|1600";
    session.PrepareAndRunQuery("SELECT id, name, amount, made, note FROM items ORDER BY id", false, true);
    ResultsGrid& grid = Grid();
    ASSERT_EQ(grid.Cols(), 6);
    EXPECT_EQ(grid.ColWidth(4), 1400);
    // The "(Function)" column stays hidden whatever the list says.
    EXPECT_EQ(grid.ColWidth(5), 0);
    // The date column shows its dates as they came, and keeps the format for the next save.
    EXPECT_EQ(grid.TextMatrix(1, 3), "2024-01-02");
    EXPECT_EQ(session.ColumnInfo()[3].strKeptFormat, "dd-mmm-yyyy");
    // A refresh keeps it too.
    session.PrepareAndRunQuery("SELECT id, name, amount, made, note FROM items ORDER BY id", false, true);
    EXPECT_EQ(session.ColumnInfo()[3].strKeptFormat, "dd-mmm-yyyy");

    const QString saved = dir.filePath("saved.tqf");
    prompter.Script(saved);
    ASSERT_TRUE(tabulor::QueryFileSave(session, prompter));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("ColumnFormats=General Number||General Number|dd-mmm-yyyy|")) << text.toStdString();
}

TEST_F(QueryExecutionTest, ClearingPopUpGoesWhenTheGridIsEmpty)
{
    session.PrepareAndRunQuery("SELECT id, name FROM items", false, true);
    ASSERT_EQ(Grid().Rows(), 251);
    sink.popups.clear();
    ASSERT_TRUE(session.ClearResults(false));
    // Shown while clearing, hidden once done (not left up for its rows/1000 x 0.1 s).
    EXPECT_EQ(sink.popups, QStringList{"Clearing information..."});
    EXPECT_FALSE(session.Pacer().PopupVisible());
    EXPECT_EQ(Grid().Rows(), 2);
}

TEST_F(QueryExecutionTest, AutomaticSubTotalsFollowTheLoadSignal)
{
    // Whoever subscribes to the load runs after it, for every load (here: a step counting rows).
    QList<long> seen;
    QObject::connect(&session.Events(), &SessionEvents::ResultLoaded, [&](long rows) { seen << rows; });
    session.PrepareAndRunQuery("SELECT id FROM items WHERE id <= 7", false, true);
    session.Refresh();
    EXPECT_EQ(seen, (QList<long>{7, 7}));
    EXPECT_EQ(sink.loadedRows.last(), 7);
}

TEST_F(QueryExecutionTest, CacheIsUsedOnlyForTheQueryThatWroteIt)
{
    // Window A caches its query; window B (same work folder, same cache file name here, as two
    // windows shared one file before) writes the rows of another query over it.
    session.Report().blnUseDataCache = true;
    session.PrepareAndRunQuery("SELECT id, name FROM items WHERE id <= 5", false, true);
    ASSERT_TRUE(session.DataCacheValid());
    {
        RecordingSink otherSink;
        ScriptedPrompter otherPrompter;
        ReportSession other{otherSink, otherPrompter};
        other.SetCacheFolder(dir.path());
        ASSERT_TRUE(other.OpenAdoConnection("Driver=SQLite3;Database=" + database, false));
        other.PrepareAndRunQuery("SELECT made, note FROM items WHERE id > 240", false, true);
        ASSERT_EQ(other.Executor().CacheFilePath(), session.Executor().CacheFilePath());
    }
    // A's cache no longer holds A's query: A's refresh asks the database and shows A's rows.
    EXPECT_FALSE(session.DataCacheValid());
    EXPECT_EQ(session.Refresh(), ReportSession::PrepareResult::Executed);
    EXPECT_EQ(LastRead(session), "database");
    EXPECT_EQ(Grid().Rows(), 6);
    EXPECT_EQ(Grid().TextMatrix(0, 1), "name");
    EXPECT_EQ(Grid().TextMatrix(5, 1), "item 5");
    EXPECT_TRUE(session.DataCacheValid());
}

TEST_F(QueryExecutionTest, DamagedCacheIsDiscardedAndTheDatabaseAsked)
{
    session.Report().blnUseDataCache = true;
    session.PrepareAndRunQuery("SELECT id, name FROM items WHERE id <= 5", false, true);
    const QString path = session.Executor().CacheFilePath();
    ASSERT_TRUE(session.DataCacheValid());
    // Damage the rows, not the header: the file still claims to hold this query.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_TRUE(file.seek(size - 20));
    ASSERT_EQ(file.write("XXXXXXXX"), 8);
    file.close();
    ASSERT_TRUE(session.DataCacheValid());

    for (int refresh = 0; refresh < 2; ++refresh) {
        EXPECT_EQ(session.Refresh(), ReportSession::PrepareResult::Executed);
        EXPECT_EQ(session.Executor().LastError(), 0) << session.Executor().LastErrorMessage().toStdString();
        EXPECT_TRUE(prompter.Prompts().empty());
        EXPECT_EQ(Grid().Rows(), 6);
        EXPECT_EQ(Grid().TextMatrix(5, 1), "item 5");
        // The first refresh found the damage and fetched anew; the second reads the new cache.
        EXPECT_EQ(LastRead(session), refresh == 0 ? "database" : "cache");
    }
}

// The connection is alive and the database refused the query: it would refuse it again, so it
// is neither reopened nor run again.
TEST_F(QueryExecutionTest, ProviderErrorOnALiveConnectionShowsTheErrorWindowAtOnce)
{
    const int opened = session.Connection().OpenCount();
    session.PrepareAndRunQuery("SELECT nosuchcolumn FROM items", false, true);
    EXPECT_EQ(session.Executor().LastReconnects(), 0);
    EXPECT_EQ(session.Connection().OpenCount(), opened);
    ASSERT_EQ(prompter.Errors().size(), 1u);
    EXPECT_EQ(prompter.Errors()[0].procedureName, "Tabulor.frmReport.ExecuteQueries");
    EXPECT_EQ(sink.Activity(), "An error occured while processing your database query.");
    EXPECT_EQ(Grid().Rows(), 2);
    EXPECT_EQ(sink.recordStatus, "Records: 0");
    EXPECT_TRUE(!sink.queryRunning);
}

TEST_F(QueryExecutionTest, RefusedAndBrokenQueriesRunNothing)
{
    session.PrepareAndRunQuery("SELECT id FROM items WHERE id < 3", false, true);
    const QString before = session.Report().strSqlQuery();
    EXPECT_EQ(session.PrepareAndRunQuery("DELETE\nFROM items", false, true),
              ReportSession::PrepareResult::Refused);
    EXPECT_EQ(session.Report().strSqlQuery(), before);
    EXPECT_EQ(Grid().Rows(), 3); // the grid stays as it was
    EXPECT_EQ(sink.Activity(), "Database query stopped! Read-only based queries are permissible (error).");
    EXPECT_EQ(session.PrepareAndRunQuery("SELECT id FROM items; DROP TABLE items", false, true),
              ReportSession::PrepareResult::Refused);
    EXPECT_EQ(session.PrepareAndRunQuery("SELECT (id FROM items", false, true),
              ReportSession::PrepareResult::SyntaxError);
    EXPECT_EQ(session.Report().strSqlSelect, "SELECT id ");
    const QStringList texts = prompter.Texts();
    EXPECT_TRUE(texts.filter("Read-only queries that contain the SELECT keyword").size() == 2);
    EXPECT_TRUE(texts.filter("Un-matched braces in the query").size() == 1);
}

// The query time-out bounds the whole fetch: a result without end, and a next row that never
// comes, stop at the time-out with the rows that arrived kept and the error shown.
TEST_F(QueryExecutionTest, EndlessResultsStopAtTheQueryTimeOut)
{
    const struct
    {
        const char* name;
        const char* sql;
        bool rowsArrive;
    } cases[] = {
        {"rows without end",
         "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r", true},
        // The first block never fills: the fetch sits in the database until it is interrupted.
        {"next row never comes",
         "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r "
         "WHERE n = 1 OR n < 0",
         false},
        {"first row never comes",
         "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r WHERE n < 0",
         false},
    };
    for (const auto& c : cases) {
        prompter.Clear();
        session.Report().SetQueryTimeOut(1);
        QElapsedTimer clock;
        clock.start();
        session.PrepareAndRunQuery(QString::fromLatin1(c.sql), false, true);
        EXPECT_LT(clock.elapsed(), 20000) << c.name;
        EXPECT_EQ(session.Executor().LastError(), volibrary::data::DataError::Timeout) << c.name;
        const long loaded = session.Report().lngRecordCount;
        EXPECT_EQ(loaded > 0, c.rowsArrive) << c.name;
        EXPECT_EQ(session.Executor().LastErrorMessage(),
                  QStringLiteral("Query timeout expired: %1 rows loaded").arg(loaded))
            << c.name;
        ASSERT_EQ(Grid().Rows(), std::max(loaded, 1L) + 1) << c.name;
        if (loaded > 0) {
            EXPECT_EQ(Grid().TextMatrix(1, 0), "1") << c.name;
            EXPECT_EQ(Grid().TextMatrix(int(loaded), 0), QString::number(loaded)) << c.name;
        }
        ASSERT_EQ(prompter.Errors().size(), 1u) << c.name;
    }
}

// Memory running out during a load (here under an address-space limit, in a child process of
// this test) keeps the rows that loaded and says how many.
TEST_F(QueryExecutionTest, OutOfMemoryKeepsTheRowsLoaded)
{
    constexpr const char* ChildVariable = "TABULOR_TEST_MEMORY_CHILD";
    if (!qEnvironmentVariableIsSet(ChildVariable)) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=QueryExecutionTest.OutOfMemoryKeepsTheRowsLoaded")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    // Room for about 300 MB more than the process uses now.
    QFile statm(QStringLiteral("/proc/self/statm"));
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    const rlim_t used = rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
    const rlimit limit{used + (rlim_t(300) << 20), used + (rlim_t(300) << 20)};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);

    session.Report().SetQueryTimeOut(600);
    session.PrepareAndRunQuery("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                               "SELECT n, printf('%0400d', n) AS pad FROM r",
                               false, true);
    const long loaded = session.Report().lngRecordCount;
    EXPECT_GT(loaded, 1000);
    EXPECT_EQ(session.Executor().LastError(), 7);
    EXPECT_EQ(session.Executor().LastErrorMessage(),
              QStringLiteral("not enough memory: %1 rows loaded").arg(loaded));
    ASSERT_EQ(Grid().Rows(), loaded + 1);
    EXPECT_EQ(Grid().TextMatrix(int(loaded), 0), QString::number(loaded));
    EXPECT_EQ(Grid().TextMatrix(int(loaded), 1).size(), 400);
    EXPECT_EQ(sink.recordStatus, QStringLiteral("Records: %1").arg(loaded));
}

TEST_F(QueryExecutionTest, EmptyQueryIsAnInvalidStatement)
{
    session.ExecuteQueries("   ", false);
    ASSERT_EQ(prompter.Errors().size(), 1u);
    EXPECT_EQ(prompter.Errors()[0].number, 3219);
    EXPECT_EQ(prompter.Errors()[0].message, "Illegal operation - SQL query statement is invalid.");
}

TEST_F(QueryExecutionTest, DdeColumnIsFoundInAnyLetterCase)
{
    session.Report().strDDEColName = "NAME";
    session.PrepareAndRunQuery("SELECT id, name FROM items WHERE id = 1", false, true);
    EXPECT_EQ(session.Report().lngDDEValueColumn, 1);
}

TEST_F(QueryExecutionTest, PendingFormatsWidthsAndDuplicatesApplyToTheNextLoad)
{
    session.Grid().strColumnFormats = "0.00||dd-mmm-yyyy";
    session.Grid().strColumnWidths = "700| |2000";
    session.Grid().strColumnDuplicates = "Y|N|0";
    session.PrepareAndRunQuery("SELECT id, name, made FROM items WHERE id = 1", false, true);
    const ColumnInfoList& info = session.ColumnInfo();
    EXPECT_EQ(Grid().TextMatrix(1, 0), "1.00");
    EXPECT_EQ(Grid().TextMatrix(1, 2), "2024-01-02"); // date columns lose their format
    EXPECT_EQ(Grid().ColWidth(0), 700);
    EXPECT_EQ(Grid().ColWidth(2), 2000);
    EXPECT_FALSE(info[0].blnHideDuplicates);
    EXPECT_TRUE(info[1].blnHideDuplicates);
    EXPECT_TRUE(info[2].blnHideDuplicates);
    EXPECT_TRUE(session.Grid().strColumnFormats.isEmpty());
    EXPECT_TRUE(session.Grid().strColumnDuplicates.isEmpty());
    EXPECT_EQ(session.Grid().strColumnWidths, "700| |2000"); // widths stay for later loads
}

class PostgresExecutionTest : public ::testing::Test
{
protected:
    RecordingSink sink;
    ScriptedPrompter prompter;
    ReportSession session{sink, prompter};
    const int watching = (sink.Watch(session), 0);
};

TEST_F(PostgresExecutionTest, TypesFormatsNullsAndBlocks)
{
    TABULOR_REQUIRE_POSTGRES();
    ASSERT_TRUE(session.OpenAdoConnection(TestEnvironment::PostgresConnectionString(), false));
    session.PrepareAndRunQuery(
        "SELECT * FROM (VALUES (1, 12.50::numeric(12,2), DATE '2024-03-05', true, "
        "'a' || chr(13) || chr(10) || 'b' || chr(9) || 'c', NULL::text, 2.5::float8, "
        "'x'::varchar(20))) AS t(id, amount, day, flag, note, nothing, ratio, code)",
        false, true);
    ResultsGrid& grid = session.ResultsGridModel();
    EXPECT_EQ(session.Executor().LastError(), 0) << session.Executor().LastErrorMessage().toStdString();
    ASSERT_EQ(grid.Rows(), 2);
    ASSERT_EQ(grid.Cols(), 9);
    const ColumnInfoList& info = session.ColumnInfo();
    EXPECT_EQ(info[0].dataKind, DataKind::Number);
    EXPECT_EQ(info[1].dataKind, DataKind::Number);
    EXPECT_EQ(grid.TextMatrix(1, 1), "12.5");
    EXPECT_EQ(info[2].dataKind, DataKind::Date);
    EXPECT_EQ(info[3].dataKind, DataKind::Text);
    EXPECT_EQ(info[3].lngMaxLength, 10);
    EXPECT_EQ(grid.TextMatrix(1, 4), "a; b; c");
    EXPECT_EQ(grid.TextMatrix(1, 5), "");
    EXPECT_EQ(grid.TextMatrix(1, 6), "2.5");
    EXPECT_EQ(info[7].lngMaxLength, 20);
    EXPECT_EQ(sink.recordStatus, "Records: 1");

    session.PrepareAndRunQuery("SELECT g AS n FROM generate_series(1, 250) AS g", false, true);
    EXPECT_EQ(session.Executor().LastBlocks(), 3);
    EXPECT_EQ(grid.Rows(), 251);
    EXPECT_EQ(grid.TextMatrix(250, 0), "250");
    EXPECT_EQ(sink.activities.filter("Collected: ").last(), "Collected: 100%");
}

TEST_F(PostgresExecutionTest, StatementWithoutRowsGivesAnEmptyTwoByTwoGrid)
{
    TABULOR_REQUIRE_POSTGRES();
    ASSERT_TRUE(session.OpenAdoConnection(TestEnvironment::PostgresConnectionString(), false));
    session.ExecuteQueries("SET statement_timeout = 0", false);
    EXPECT_EQ(session.Executor().LastError(), 0) << session.Executor().LastErrorMessage().toStdString();
    EXPECT_EQ(session.ResultsGridModel().Rows(), 2);
    EXPECT_EQ(session.ResultsGridModel().Cols(), 2);
    EXPECT_EQ(sink.recordStatus, "Records: 0");
}

TEST_F(PostgresExecutionTest, TheDatabaseRefusesWritesTheGuardCannotSee)
{
    TABULOR_REQUIRE_POSTGRES();
    ASSERT_TRUE(session.OpenAdoConnection(TestEnvironment::PostgresConnectionString(), false));
    // CREATE is none of the guard's keywords; the read-only session stops it.
    session.ExecuteQueries("CREATE TABLE tabulor_probe(x int)", false);
    EXPECT_NE(session.Executor().LastError(), 0);
    ASSERT_FALSE(prompter.Errors().empty());
}

// The grid takes a block only in the shape of the fields it was given; a block of another width
// is refused, not cut to the smaller count.
TEST(GridRowSinkShape, ABlockOfAnotherWidthIsRefused)
{
    tabulor::ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    tabulor::ColumnInfoList columns;
    tabulor::c_typGridSettings settings;
    tabulor::c_typReportDefinition report;
    tabulor::ActivitySink sink;
    tabulor::ProgressPacer pacer(sink);
    tabulor::AverageCharTextMeasurer measurer;
    tabulor::GridLoader loader(grid, columns, settings, report, measurer, pacer);
    tabulor::GridRowSink rows(loader, -1, nullptr);
    auto blockOf = [](int columns) {
        volibrary::data::RowBlock block(columns);
        for (int c = 0; c < columns; ++c)
            block.Append(c, "v");
        block.EndRow();
        return block;
    };
    EXPECT_THROW(rows.Rows(blockOf(2)), volibrary::data::DataError) << "rows before the fields";
    rows.Begin({volibrary::data::Field("a", volibrary::data::AdoType::VarWChar, 10),
                volibrary::data::Field("b", volibrary::data::AdoType::VarWChar, 10)});
    for (int width : {1, 3})
        EXPECT_THROW(rows.Rows(blockOf(width)), volibrary::data::DataError) << width;
    EXPECT_TRUE(rows.Rows(blockOf(2)));
    rows.End();
    loader.Finish();
    EXPECT_EQ(loader.RowsLoaded(), 1);
}

// PostgreSQL on both paths (libpq and psqlODBC): a query the server refuses on a live connection
// reaches the server once, as its log shows; a connection that was lost is reopened and the
// query run once more.
class QueryExecutionPostgres : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        TABULOR_REQUIRE_POSTGRES();
        source = TestEnvironment::PostgresConnectionString() + (GetParam() == "odbc" ? ";Backend=odbc" : "");
        ASSERT_TRUE(session.OpenAdoConnection(source, false)) << session.Connection().LastErrorMessage().toStdString();
    }

    // Lines of the test server's log that report an error and name `marker`.
    static int ServerErrorsNaming(const QString& marker)
    {
        QFile log(qEnvironmentVariable("TABULOR_RUN_DIR") + "/pg/pg.log");
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n'))
            if (line.contains("ERROR:") && line.contains(marker.toUtf8()))
                ++count;
        return count;
    }

    ResultsGrid& Grid() { return session.ResultsGridModel(); }

    QString source;
    RecordingSink sink;
    ScriptedPrompter prompter;
    ReportSession session{sink, prompter};
};

TEST_P(QueryExecutionPostgres, RefusedQueryReachesTheServerOnce)
{
    const QString marker = QStringLiteral("nosuchcolumn_%1_%2").arg(QString::fromStdString(GetParam())).arg(::getpid());
    ASSERT_EQ(ServerErrorsNaming(marker), 0);
    const int opened = session.Connection().OpenCount();
    session.PrepareAndRunQuery("SELECT " + marker + " FROM pg_class", false, true);
    EXPECT_NE(session.Executor().LastError(), 0);
    ASSERT_EQ(prompter.Errors().size(), 1u);
    EXPECT_TRUE(prompter.Errors()[0].message.contains(marker)) << prompter.Errors()[0].message.toStdString();
    EXPECT_EQ(session.Executor().LastReconnects(), 0);
    EXPECT_EQ(session.Connection().OpenCount(), opened);
    EXPECT_EQ(ServerErrorsNaming(marker), 1);
}

TEST_P(QueryExecutionPostgres, LostConnectionIsReopenedAndTheQueryRunAgain)
{
    session.PrepareAndRunQuery("SELECT pid FROM pg_stat_activity WHERE pid = pg_backend_pid()", false, true);
    ASSERT_EQ(session.Executor().LastError(), 0) << session.Executor().LastErrorMessage().toStdString();
    const QString pid = Grid().TextMatrix(1, 0);
    ASSERT_FALSE(pid.isEmpty()) << Grid().Rows() << " rows, " << sink.Activity().toStdString();
    QProcess psql;
    psql.start("psql", {"-h", "127.0.0.1", "-p", qEnvironmentVariable("TABULOR_TEST_PG_PORT"), "-U", "postgres",
                        "-d", "tabulor_test", "-Atqc", "SELECT pg_terminate_backend(" + pid + ", 10000)"});
    ASSERT_TRUE(psql.waitForFinished(30000));
    ASSERT_EQ(psql.readAllStandardOutput().trimmed(), "t") << psql.readAllStandardError().toStdString();

    const int opened = session.Connection().OpenCount();
    session.PrepareAndRunQuery("SELECT 41 + 1 AS answer FROM pg_class WHERE relname = 'pg_class'", false, true);
    EXPECT_EQ(session.Executor().LastError(), 0) << session.Executor().LastErrorMessage().toStdString();
    EXPECT_TRUE(prompter.Errors().empty());
    EXPECT_EQ(session.Executor().LastReconnects(), 1);
    EXPECT_EQ(session.Connection().OpenCount(), opened + 1);
    EXPECT_EQ(Grid().TextMatrix(1, 0), "42");
}

INSTANTIATE_TEST_SUITE_P(Paths, QueryExecutionPostgres, ::testing::Values("native", "odbc"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
