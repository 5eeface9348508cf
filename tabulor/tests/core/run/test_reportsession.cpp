/*
 * Tests ReportSession end to end against the sample database and the example reports: loading a
 * report, preparing its filtered SQL, refreshing, caching results and clearing them. Each test
 * gets a fresh session built over a RecordingSink and a ScriptedPrompter. The sink watches the
 * session, so status texts, activities and panel focus can be read back. The prompter answers
 * dialogs with the values scripted beforehand and cancels any prompt left unscripted. SetUp points
 * the data cache at a temporary folder and sets the network user name that the session variables
 * test reads back.
 */
#include "core/filters/filtervalue.h"
#include "core/run/queryexecutor.h"
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "core/grid/resultsgrid.h"

#include "support/recordingsink.h"
#include "support/scriptedprompter.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tabulor;
using tabulor::testing::RecordingSink;
using tabulor::testing::TestEnvironment;
using volibrary::testing::ScriptedPrompter;

class ReportSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cache files written by a run land in the temporary folder and go away with it, so tests
        // never share a cache.
        session.SetCacheFolder(dir.path());
        SqlSessionVariables variables;
        variables.networkUserName = "ann";
        // "ann" is what the @NET_UID placeholder turns into in
        // SessionVariablesAndAskingBeforeClearing.
        session.SetSessionVariables(variables);
    }
    QString Sample(const char* name) const
    {
        // Example reports are read in place from the source tree; only broken.tqf is written, into
        // the temporary folder.
        return TestEnvironment::SourceDir() + "/examples/reports/" + name;
    }

    // Members are built in declaration order, so the folder, sink and prompter exist before the
    // session that takes references to them.
    QTemporaryDir dir;
    RecordingSink sink;
    ScriptedPrompter prompter;
    ReportSession session{sink, prompter};
    // The comma expression registers the sink as the session's watcher during construction, once
    // the session exists; the stored 0 is never read.
    const int watching = (sink.Watch(session), 0);
};

TEST_F(ReportSessionTest, ReportWithFiltersIsPreparedAndWaitsForRefresh)
{
    ASSERT_EQ(session.LoadReport(Sample("sales.tqf")), ReportSession::LoadResult::Loaded);
    EXPECT_EQ(session.LastPrepareResult(), ReportSession::PrepareResult::Prepared);
    EXPECT_GE(sink.filterPanelFocused, 1);
    EXPECT_EQ(session.Report().lngRecordCount, 0);
    // Filters are numbered from 1, so Item(1) and Item(3) are the first and third of the five.
    EXPECT_EQ(session.Parameters().Count(), 5);
    // Only the filter whose placeholder is in the base query is critical (the file's flag is not
    // carried over).
    EXPECT_FALSE(session.Parameters().Item(1).ParamCritical());
    EXPECT_TRUE(session.Parameters().Item(3).ParamCritical());
    EXPECT_EQ(sink.Activity(), "Click on the 'Refresh' toolbar button to start your query.");
    // The look-up SQL carries the current value in place of the placeholder.
    EXPECT_TRUE(session.LookupSql(1).contains("WHERE name LIKE '%'"));

    ASSERT_EQ(session.Refresh(), ReportSession::PrepareResult::Executed);
    EXPECT_EQ(session.Executor().LastError(), 0) << session.Executor().LastErrorMessage().toStdString();
    // The unfiltered count is kept so the filtered run below can be shown to return fewer rows.
    const long all = session.Report().lngRecordCount;
    EXPECT_GT(all, 0);

    // A filter change rebuilds the prepared SQL, empties the grid and invalidates the cache.
    EXPECT_TRUE(session.DataCacheValid());
    session.Value(1).SetText("East");
    EXPECT_FALSE(session.DataCacheValid());
    // An emptied grid still has two rows, a header and one blank row, which is also what
    // ClearResults leaves.
    EXPECT_EQ(session.ResultsGridModel().Rows(), 2);
    EXPECT_EQ(sink.recordStatus, "Records: 0");
    EXPECT_TRUE(session.Report().strSqlQuery().contains("region = 'East'"));
    EXPECT_TRUE(session.LookupSql(1).contains("LIKE 'East%'"));
    ASSERT_EQ(session.Refresh(), ReportSession::PrepareResult::Executed);
    EXPECT_GT(session.Report().lngRecordCount, 0);
    EXPECT_LT(session.Report().lngRecordCount, all);
    // Row 0 is the header, so data rows start at 1; column 1 holds the region.
    for (int row = 1; row < session.ResultsGridModel().Rows(); ++row)
        ASSERT_EQ(session.ResultsGridModel().TextMatrix(row, 1), "East");
}

TEST_F(ReportSessionTest, MissingRequiredValueStopsTheRefreshWithTheList)
{
    ASSERT_EQ(session.LoadReport(Sample("sales.tqf")), ReportSession::LoadResult::Loaded);
    // Filter 3 is the critical one, so emptying it must block the refresh.
    session.Value(3).SetText("");
    // Prompts raised during loading are dropped, so only the refresh's message is counted.
    prompter.Clear();
    EXPECT_EQ(session.Refresh(), ReportSession::PrepareResult::MissingValues);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].title, "TABULOR: Invalid filter value(s)");
    // The message lists each filter lacking a value by its label, marked with an arrow.
    EXPECT_TRUE(prompter.Prompts()[0].text.contains("--->  \"Quantity at least\"   ...   must have a value."));
    EXPECT_EQ(session.Report().lngRecordCount, 0);
}

TEST_F(ReportSessionTest, ReportWithoutFiltersRunsAtOnceAndCachesItsResult)
{
    // A plain SQL file names no database: the connection dialog completes it.
    prompter.Script("Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath());
    // Without filters, loading goes straight on to execution, as LastPrepareResult shows next.
    ASSERT_EQ(session.LoadReport(Sample("orders.sql")), ReportSession::LoadResult::Loaded);
    EXPECT_EQ(session.LastPrepareResult(), ReportSession::PrepareResult::Executed);
    EXPECT_TRUE(sink.activities.contains("Select a database connection..."));
    EXPECT_GT(session.Report().lngRecordCount, 0);
    // The comment line before SELECT is dropped by the split.
    EXPECT_TRUE(session.Report().strSqlSelect.startsWith("SELECT o.order_id"));
    // A successful run leaves its result in a cache file inside the temporary folder.
    EXPECT_TRUE(QFile::exists(session.Executor().CacheFilePath()));
}

TEST_F(ReportSessionTest, ConnectionThatCannotOpenIsReportedAsTheLoadsError)
{
    // Unscripted: the connection dialog is cancelled.
    EXPECT_EQ(session.LoadReport(Sample("orders.sql")), ReportSession::LoadResult::ConnectionFailed);
    ASSERT_EQ(prompter.Errors().size(), 1u);
    // A connection that never opens shows up as error 3709 with this fixed text, once.
    EXPECT_EQ(prompter.Errors()[0].number, 3709);
    EXPECT_EQ(prompter.Errors()[0].message, "The report data connection (ADO) is closed or invalid. "
                                            "Tabulor is unable to complete this query.");
    EXPECT_EQ(sink.Activity(), "An error occured while loading query definition file:  [orders.sql]");
}

TEST_F(ReportSessionTest, LoadThatFailsTheSplitLeavesNoRunnableQuery)
{
    // Report A runs; report B's SQL cannot be split: B's title must not come with A's query.
    ASSERT_EQ(session.LoadReport(Sample("sales.tqf")), ReportSession::LoadResult::Loaded);
    ASSERT_FALSE(session.Report().strSqlSelect.isEmpty());
    const QString broken = dir.filePath("broken.tqf");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[TABULOR-QUERY-FILE]\r\n[DATA-CONNECTION]\r\nDataSourceName=Driver=SQLite3;Database=" +
                TestEnvironment::SampleDatabasePath() +
                "\r\n\r\n[REPORT-SETTINGS]\r\nReportTitle=B\r\n\r\n[SQL-QUERY]\r\n"
                "SELECT (region FROM regions\r\n\r\n").toUtf8());
    file.close();
    // The load's own result is ignored; LastPrepareResult and the cleared clauses show what
    // happened.
    session.LoadReport(broken);
    EXPECT_EQ(session.LastPrepareResult(), ReportSession::PrepareResult::SyntaxError);
    EXPECT_EQ(session.Report().strReportTitle(), "B");
    const c_typReportDefinition& report = session.Report();
    // Every clause and the joined query must be empty, so nothing of report A can be run under B's
    // title.
    for (const QString& clause : {report.strSqlSelect, report.strSqlFrom, report.strSqlWhere,
                                  report.strSqlGroupBy, report.strSqlHaving, report.strSqlOrderBy,
                                  report.strSqlQuery()})
        EXPECT_TRUE(clause.isEmpty()) << clause.toStdString();
    // A refresh runs nothing of report A.
    session.Refresh();
    EXPECT_EQ(session.Report().lngRecordCount, 0);
    EXPECT_EQ(session.ResultsGridModel().Rows(), 2);
}

TEST_F(ReportSessionTest, CancelledOpenKeepsTheReportItsResultsAndFormats)
{
    ASSERT_TRUE(session.OpenAdoConnection("Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath(), false));
    // The query runs unflattened through the connection opened above, filling the grid and the
    // record count.
    session.PrepareAndRunQuery("SELECT region_id, name FROM regions", false, true);
    const long records = session.Report().lngRecordCount;
    ASSERT_GT(records, 0);
    // A column format is set so the test can show that the cancelled open leaves it unchanged.
    session.Grid().strColumnFormats = "0.00|";
    const QString sql = session.Report().strSqlQuery();
    // The status is cleared here, so the check at the end proves the session wrote it again after
    // the cancel.
    sink.recordStatus.clear();
    // The open dialog is cancelled (unscripted file prompt).
    EXPECT_EQ(session.LoadReport(dir.path()), ReportSession::LoadResult::Cancelled);
    EXPECT_EQ(session.Report().lngRecordCount, records);
    // One header row plus one row for each record.
    EXPECT_EQ(session.ResultsGridModel().Rows(), int(records) + 1);
    EXPECT_EQ(session.Grid().strColumnFormats, "0.00|");
    EXPECT_EQ(session.Report().strSqlQuery(), sql);
    EXPECT_EQ(sink.recordStatus, QStringLiteral("Records: %1").arg(records));
}

// However a query text reaches the database — as it stands (a report file, a host's SQLQuery) or
// put onto one line first — a "--" comment still ends at its line break, a block comment is a
// space and a quoted "--" stays a value.
TEST_F(ReportSessionTest, CommentsKeepTheirMeaningWhetherOrNotTheQueryIsFlattened)
{
    ASSERT_TRUE(session.OpenAdoConnection("Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath(), false));
    struct Case
    {
        const char* name;
        const char* sql;
        long rows; // orders 1 to rows
    };
    const Case cases[] = {
        {"line comments",
         "SELECT order_id, '-' AS mark -- the order\r\nFROM orders -- every order\r\n"
         "WHERE order_id <= 2 -- only two\r\nORDER BY order_id",
         2},
        {"leading line comment", "-- The first orders\nSELECT order_id, '-' AS mark FROM orders\n"
                                 "WHERE order_id <= 3\nORDER BY order_id", 3},
        {"block comments", "SELECT order_id, '-' AS mark /* FROM nowhere */\nFROM orders /* over\n"
                           "-- two lines */ WHERE order_id <= 4 /* -- */\nORDER BY order_id", 4},
        {"quoted dashes", "SELECT order_id, '--' AS mark\nFROM orders\n"
                          "WHERE order_id <> '-- no comment' -- a real one\nAND order_id <= 5\n"
                          "ORDER BY order_id", 5},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        // The mark in the first data row shows the quoted literal came through whole: "--" in the
        // quoted dashes case, "-" in the others.
        const QString mark = sql.contains(u"'--' AS") ? QStringLiteral("--") : QStringLiteral("-");
        for (const bool noFlatten : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (noFlatten ? " as it stands" : " flattened"));
            session.PrepareAndRunQuery(sql, noFlatten, true);
            EXPECT_EQ(session.LastPrepareResult(), ReportSession::PrepareResult::Executed);
            // The WHERE bound in each case limits the result to that many orders.
            EXPECT_EQ(session.Report().lngRecordCount, c.rows);
            EXPECT_EQ(session.ResultsGridModel().TextMatrix(1, 1), mark);
        }
        // The executor flattens a query it is handed the same way.
        SCOPED_TRACE(std::string(c.name) + " executed flattened");
        // The executor path gets the raw text and must flatten it itself, with the same result.
        session.ExecuteQueries(sql, false);
        EXPECT_EQ(session.Report().lngRecordCount, c.rows);
        EXPECT_EQ(session.ResultsGridModel().TextMatrix(1, 1), mark);
    }
}

TEST_F(ReportSessionTest, XmlSourceRunsWithoutAConnection)
{
    ASSERT_EQ(session.LoadReport(Sample("regions.xml")), ReportSession::LoadResult::Loaded);
    EXPECT_EQ(session.Executor().LastRead(), QueryExecutor::Read::Source);
    EXPECT_EQ(session.Report().QuerySource().Kind(), volibrary::data::DataSource::SourceKind::XmlFile);
    // An XML source is read straight from its file, so no database connection is ever opened.
    EXPECT_EQ(session.Connection().Connection(), nullptr);
    EXPECT_GT(session.Report().lngRecordCount, 0);
    // Row 0 holds the column captions taken from the XML.
    EXPECT_EQ(session.ResultsGridModel().TextMatrix(0, 1), "Region");
}

TEST_F(ReportSessionTest, SessionVariablesAndAskingBeforeClearing)
{
    ASSERT_TRUE(session.OpenAdoConnection("Driver=SQLite3;Database=" + TestEnvironment::SampleDatabasePath(), false));
    // The quoted @NET_UID is replaced with the session's network user name, so the single row
    // reads "ann".
    session.PrepareAndRunQuery("SELECT '@NET_UID' AS who FROM regions WHERE region_id = 1", false, true);
    EXPECT_EQ(session.ResultsGridModel().TextMatrix(1, 0), "ann");

    // Function rows below the records are counted beside them.
    session.ResultsGridModel().AddItem("Sum");
    session.ResultsGridModel().AddItem("Count");
    // Two function rows follow one record, so the status reports them separately from the record
    // count.
    session.SetRecordCount(1);
    EXPECT_EQ(sink.recordStatus, "Records: 1     Functions: 2");
    // A negative count is shown as zero and disables the commands that need results.
    session.SetRecordCount(-5);
    EXPECT_EQ(sink.recordStatus, "Records: 0");
    EXPECT_FALSE(sink.resultCommandsEnabled);
    // One record is restored so that ClearResults has something to ask about.
    session.SetRecordCount(1);

    prompter.Script(volibrary::MessageResult::No);
    // Answering No keeps everything and makes ClearResults return false.
    EXPECT_FALSE(session.ClearResults(true));
    EXPECT_EQ(session.Report().lngRecordCount, 1);
    EXPECT_EQ(prompter.Prompts().back().text, "Clear query details now?");
    prompter.Script(volibrary::MessageResult::Yes);
    EXPECT_TRUE(session.ClearResults(true));
    EXPECT_EQ(session.ResultsGridModel().Rows(), 2);
    EXPECT_EQ(session.ResultsGridModel().Cols(), 2);
    // A cleared grid goes back to two rows and two columns, with -1 as the data of column 0.
    EXPECT_EQ(session.ResultsGridModel().ColData(0), -1);
    EXPECT_EQ(sink.recordStatus, "Records: 0");
}

} // namespace
