#include "core/report/queryfilewriter.h"
#include "core/report/sessionstate.h"
#include "support/reportfixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using tabulor::QueryFileWriter;
using tabulor::SavedColumn;
using tabulor::SavedConnection;
using tabulor::testing::ReportFixture;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString GoldenPath(const char* name)
{
    return QStringLiteral(TABULOR_SOURCE_DIR "/tabulor/tests/data/querywriter/") +
           QLatin1String(name);
}

// Compares with a golden file; TABULOR_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const QByteArray& actual, const char* name)
{
    const QString path = GoldenPath(name);
    if (qEnvironmentVariableIntValue("TABULOR_UPDATE_GOLDEN") == 1) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual);
    }
    const QByteArray expected = ReadAll(path);
    ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(actual).toStdString(), QString::fromUtf8(expected).toStdString());
}

// A report with every field of the layout set, as the window would hold it after running.
void FillReport(ReportFixture& f)
{
    auto& r = f.report;
    r.SetDataSourceName(
        "Driver={PostgreSQL Unicode};Server=db.example.com;Database=sales;UID=report;"
        "PWD={s3cr;et};Password=other");
    r.SetQueryTimeOut(45);
    r.SetReportTitle("Golden report");
    r.blnUseDataCache = true;
    r.blnViewSqlQuery = false;
    r.blnSaveQueryLocal = true;
    r.blnAutoDataSort = true;
    r.SetExportFilePath("/tmp");
    r.SetExportFileName("Golden export");
    r.strOpenResourceCommand = "<RUN xdg-open \"!C3#\">";
    r.strDDEProgram = "tabulor-dde-host";
    r.strDDEServer = "TabulorHost";
    r.strDDETopic = "Orders";
    r.strDDEItem = "OrderId";
    r.strDDEColName = "order_id";
    r.strDDECommand = "[Select]";
    r.SetDDETimeOut(7);
    r.strSqlSelect = "SELECT order_id, region, amount \r\n";
    r.strSqlFrom = "FROM order_lines\n\n   \n";
    r.strSqlWhere = "WHERE region = ':region' \r\n";
    r.strSqlOrderBy = "ORDER BY amount DESC";

    auto& g = f.grid;
    g.strDataSortingColumns = {"1+", "", "3-"};
    g.intTotalGroupingColumns = {1, 2, -1, -1, -1};
    g.intTotalValueColumns = {3, -1, -1, -1, -1, -1, -1, -1, -1, 9};
    g.intGridDoubleClickAction = 3;
    g.intGraphDoubleClickAction = 2;
    g.SetGraphItemsPerPage(20);
    g.intGraphLabelColumns = {2, -1, -1};
    g.intGraphValueColumns = {3, 4, -1, -1, -1};
    g.SetFixedColumns(2);
    g.blnGridLoaded = true;

    auto& p = f.params;
    auto& prompter = f.prompter;
    p.AddReportParameter(prompter, ":region", "Region", 8, "region = ':region'", "and",
                         QVariant("North"), "", "SELECT name FROM regions \r\nORDER BY name");
    p.AddReportParameter(prompter, ":min", "Minimum", 5, "amount >= :min", "", QVariant("10.5"),
                         "0.00", "");
    p.AddReportParameter(prompter, ":from", "From", 7, "order_date >= ':from'", "OR",
                         QVariant("05-Mar-2024"), "yyyy-mm-dd", "");
    p.AddReportParameter(prompter, ":to", "To", 7, "", "", QVariant("NULL"), "", "");
    p.AddReportParameter(prompter, ":disc", "Discounted", 11, "discount > 0", "", QVariant("Yes"),
                         "", "");
    p.Item(2).SetInputText("  12  "); // the user changed it: the current value is saved
    p.Item(1).SetParamCritical(true);
}

std::vector<SavedColumn> GoldenColumns()
{
    // Column 0 is the function-label column and is left out, so every list starts with "|".
    return {{false, "", 0, true},
            {true, " 0 ", 900, true},
            {true, "", 1500, false},
            {true, "#,##0.00", 1200, true}};
}

TEST(QueryFileWriter, QueryFileLayoutMatchesGolden)
{
    ReportFixture f;
    FillReport(f);
    QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);
    writer.SetColumns(GoldenColumns());
    const QString path = f.dir.filePath("golden.tqf");
    ASSERT_TRUE(writer.WriteFile(path));
    const QByteArray bytes = ReadAll(path);
    ExpectGolden(bytes, "full.tqf");
    // Every line ends with CR LF and no password reaches the file.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains("s3cr"));
    EXPECT_FALSE(bytes.contains("other"));
    EXPECT_TRUE(f.prompter.Prompts().empty());
}

TEST(QueryFileWriter, OpenConnectionGivesDataSourceAndTimeOuts)
{
    ReportFixture f;
    FillReport(f);
    QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);
    writer.SetConnection(SavedConnection{"", "DSN=Sales;UID=u;PWD=p", 12, 90});
    const QString text = writer.QueryFileText();
    EXPECT_TRUE(text.contains("\r\nDataSourceName=Sales\r\nConnectTimeOut=12 "
                              "second(s)\r\nQueryTimeOut=90 second(s)\r\n"));
}

TEST(QueryFileWriter, DataSourceNameNeverCarriesAPassword)
{
    struct Case
    {
        const char* dsn;
        const char* extended;
        const char* expected;
    };
    const Case cases[] = {
        {"SalesDSN", "DSN=SalesDSN;UID=a;PWD=b", "SalesDSN"},
        {"", "DSN=Other;UID=a;PWD=b", "Other"},
        {"", "Driver=SQLite3;Database=/data/x.sqlite", "Driver=SQLite3;Database=/data/x.sqlite"},
        {"", "Driver={PostgreSQL Unicode};Server=h;UID=u;PWD=secret",
         "Driver={PostgreSQL Unicode};Server=h;UID=u"},
        {"", "driver=x;password=secret;Server=h", "driver=x;Server=h"},
        {"", "Driver=x;PASSWORD = secret ;pwd={a;b}}c};Port=5", "Driver=x;Port=5"},
        {"", "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data Source=a.mdb",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"},
        {"Driver=SQLite3;Database=../sales.sqlite", "", "Driver=SQLite3;Database=../sales.sqlite"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        ReportFixture f;
        QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);
        writer.SetConnection(SavedConnection{c.dsn, c.extended, 30, 30});
        EXPECT_TRUE(writer.QueryFileText().contains("\r\nDataSourceName=" + QString(c.expected) + "\r\n"))
            << c.extended;
    }

    // Through the writer, from the report definition when no connection is open.
    ReportFixture f;
    f.report.SetDataSourceName("Driver=SQLite3;Database=x.sqlite;PWD=zz");
    QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);
    EXPECT_TRUE(
        writer.QueryFileText().contains("\r\nDataSourceName=Driver=SQLite3;Database=x.sqlite\r\n"));
}

// The window saves with the report's connection open: the SQLite path that connection holds was
// resolved beside the report, but the file keeps it relative, so the report folder can move.
TEST(QueryFileWriter, SaveKeepsRelativeSqlitePathOfOpenConnection)
{
    ReportFixture f;
    f.report.SetQueryFolder(f.dir.path());
    f.report.SetDataSourceName("Driver=SQLite3;Database=../sales.sqlite");
    const QString resolved = f.report.ConnectionDataSource();
    ASSERT_NE(resolved, f.report.strDataSourceName());
    QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);
    writer.SetConnection(SavedConnection{"", resolved, 30, 30});
    EXPECT_TRUE(writer.QueryFileText().contains("\r\nDataSourceName=Driver=SQLite3;Database=../sales.sqlite\r\n"));

    // A connection the user chose elsewhere is saved as it was opened.
    writer.SetConnection(SavedConnection{"", "Driver=SQLite3;Database=/data/other.sqlite", 30, 30});
    EXPECT_TRUE(writer.QueryFileText().contains("\r\nDataSourceName=Driver=SQLite3;Database=/data/other.sqlite\r\n"));
}

TEST(QueryFileWriter, PlainSqlFileHoldsPreparedSqlAndOneEmptyLine)
{
    ReportFixture f;
    FillReport(f);
    f.report.SetSqlQuery("SELECT 1 \r\nFROM t");
    QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);
    const QString path = f.dir.filePath("x.sql");
    ASSERT_TRUE(writer.WriteFile(path));
    EXPECT_EQ(ReadAll(path), QByteArray("SELECT 1 \r\nFROM t\r\n\r\n"));
}

TEST(QueryFileWriter, ColumnListsWithoutResultKeepPendingLists)
{
    ReportFixture f;
    f.grid.strColumnFormats = "0|0.00";
    f.grid.strColumnWidths = "100|200";
    f.grid.strColumnDuplicates = "Y|N";
    QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);
    QString text = writer.QueryFileText();
    EXPECT_TRUE(text.contains(
        "\r\nColumnFormats=0|0.00\r\nColumnWidths=100|200\r\nColumnDuplicates=Y|N\r\n"));

    // A result that is shown but not marked loaded: formats from it, no widths or duplicates.
    f.grid.strColumnFormats.clear();
    writer.SetColumns({{true, "0", 100, true}, {true, "0.0", 200, false}});
    text = writer.QueryFileText();
    EXPECT_TRUE(text.contains("\r\nColumnFormats=0|0.0\r\nColumnWidths=\r\nColumnDuplicates=\r\n"));
}

TEST(QueryFileWriter, SaveDialogNamesAndExtensions)
{
    QStandardPaths::setTestModeEnabled(true);
    ReportFixture f;
    FillReport(f);
    f.report.blnQueryFileFormat = true;
    f.report.SetSqlQuery("SELECT 1");
    QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);

    // A query file saved as "x.sql" becomes "x.sql.tqf" in the full layout.
    f.prompter.Script(QString(" " + f.dir.filePath("x.sql") + " "));
    auto written = writer.QueryFileSave();
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, f.dir.filePath("x.sql.tqf"));
    EXPECT_TRUE(ReadAll(*written).startsWith("[TABULOR-QUERY-FILE]\r\n"));
    EXPECT_FALSE(QFile::exists(f.dir.filePath("x.sql")));
    const auto& prompt = f.prompter.Prompts().back();
    EXPECT_EQ(prompt.title, "TABULOR: Save query file");
    EXPECT_EQ(prompt.text, "Golden report");
    EXPECT_EQ(prompt.details.value("mode").toString(), "save");
    EXPECT_EQ(
        prompt.details.value("filter").toString(),
        "Tabulor query file (*.tqf)|*.tqf|SQL query file (*.sql)|*.sql|All file type (*.*)|*.*");
    // SaveQueryLocal starts the dialog in the program's query folder.
    EXPECT_EQ(prompt.details.value("folder").toString(), tabulor::SessionState::QueryFolder());
    EXPECT_EQ(f.dialog.folder, f.dir.path());
    EXPECT_EQ(f.dialog.fileName, "x.sql.tqf");

    // A plain SQL report saved as "y.sql" is the SQL alone; without SaveQueryLocal the dialog
    // keeps its last folder.
    f.report.blnQueryFileFormat = false;
    f.report.blnSaveQueryLocal = false;
    f.prompter.Script(f.dir.filePath("y.sql"));
    written = writer.QueryFileSave();
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadAll(*written), QByteArray("SELECT 1\r\n\r\n"));
    EXPECT_EQ(f.prompter.Prompts().back().details.value("folder").toString(), f.dir.path());

    // Cancel and an empty name write nothing.
    const auto before = QDir(f.dir.path()).entryList(QDir::Files);
    f.prompter.Script(std::nullopt);
    EXPECT_FALSE(writer.QueryFileSave());
    f.prompter.Script(QString("   "));
    EXPECT_FALSE(writer.QueryFileSave());
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(f.prompter.Errors().empty());
}

TEST(QueryFileWriter, FailedWriteIsReportedAndLeavesNoFile)
{
    ReportFixture f;
    QueryFileWriter writer(f.report, f.grid, f.params, f.prompter, f.dialog);
    const QString path = f.dir.filePath("no/such/folder/x.tqf");
    EXPECT_FALSE(writer.WriteFile(path));
    ASSERT_EQ(f.prompter.Prompts().size(), 1u);
    EXPECT_EQ(f.prompter.Prompts().front().kind, "AppError");
    EXPECT_EQ(f.prompter.Prompts().front().details.value("procedure").toString(),
              "Tabulor.frmReport.QueryFileSave");
    EXPECT_FALSE(QFile::exists(path));
}

TEST(QueryFileWriter, SampleReportRoundTripsThroughReaderAndWriter)
{
    ReportFixture f;
    const auto loaded = f.Load(QStringLiteral(TABULOR_SOURCE_DIR "/examples/reports/sales.tqf"));
    ASSERT_TRUE(loaded);
    f.report.strSqlSelect = loaded->sqlText;
    QueryFileWriter first(f.report, f.grid, f.params, f.prompter, f.dialog);
    const QString once = first.QueryFileText();

    ReportFixture g;
    const auto reloaded = g.Load(g.WriteFile("again.tqf", once.toUtf8()));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->sqlText, loaded->sqlText);
    g.report.strSqlSelect = reloaded->sqlText;
    QueryFileWriter second(g.report, g.grid, g.params, g.prompter, g.dialog);
    // Nothing is lost or changed by a second round.
    EXPECT_EQ(second.QueryFileText(), once);
    EXPECT_EQ(g.params.Count(), 5);
    EXPECT_EQ(g.params.Item(1).ParamLookupSQL(), f.params.Item(1).ParamLookupSQL());
    EXPECT_EQ(g.params.Item(4).SqlCondition(), f.params.Item(4).SqlCondition());
    EXPECT_EQ(g.grid.strColumnWidths, f.grid.strColumnWidths);
    EXPECT_EQ(g.report.strDataSourceName(), "Driver=SQLite3;Database=../sales.sqlite");
}

} // namespace
