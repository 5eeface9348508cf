#include "core/report/queryfilereader.h"
#include "core/report/sessionstate.h"
#include "support/reportfixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

using tabulor::LoadedReport;
using Kind = volibrary::data::DataSource::SourceKind;
using tabulor::testing::ReportFixture;

namespace {

// One query-file line (or a few) and what it must leave behind.
struct KeyCase
{
    const char* name;
    QStringList lines;
    std::function<void(const ReportFixture&)> check;
};

class QueryFileReaderKeys : public ::testing::TestWithParam<KeyCase>
{
};

const KeyCase kKeyCases[] = {
    {"ConnectTimeOutIgnoresUnit",
     {"ConnectTimeOut=30 second(s)"},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.intConnectTimeOut(), 30); }},
    {"ConnectTimeOutReadsLeadingNumber",
     {"ConnectTimeOut=12 second(s)"},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.intConnectTimeOut(), 12); }},
    {"QueryTimeOutZeroReadsThirty",
     {"QueryTimeOut=0"},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.intQueryTimeOut(), 30); }},
    {"SortKeysGetPlusAndKeepEmpty",
     {"DataSortingColumns= 2 | |5-|7"},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.grid.strDataSortingColumns[0], "2+");
         EXPECT_EQ(f.grid.strDataSortingColumns[1], "");
         EXPECT_EQ(f.grid.strDataSortingColumns[2], "5-");
     }},
    {"TotalValueColumnsNonNumericIsMinusOne",
     {"TotalValueColumns=3|x|5"},
     [](const ReportFixture& f) {
         const std::array<int, 10> expected{3, -1, 5, -1, -1, -1, -1, -1, -1, -1};
         EXPECT_EQ(f.grid.intTotalValueColumns, expected);
     }},
    {"TotalGroupingColumnsEmptyEntries",
     {"TotalGroupingColumns=1||4|||9"},
     [](const ReportFixture& f) {
         const std::array<int, 5> expected{1, -1, 4, -1, -1};
         EXPECT_EQ(f.grid.intTotalGroupingColumns, expected);
     }},
    {"GraphColumns",
     {"GraphLabelColumns=2||", "GraphValueColumns=3|4"},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.grid.intGraphLabelColumns, (std::array<int, 3>{2, -1, -1}));
         EXPECT_EQ(f.grid.intGraphValueColumns, (std::array<int, 5>{3, 4, -1, -1, -1}));
     }},
    {"GraphItemsSevenReadsTen",
     {"GraphItemsPerPage=7"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intGraphItemsPerPage(), 10); }},
    {"GraphItemsTwentyFiveReadsFive",
     {"GraphItemsPerPage=25"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intGraphItemsPerPage(), 5); }},
    {"GraphItemsZeroReadsFive",
     {"GraphItemsPerPage=0"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intGraphItemsPerPage(), 5); }},
    {"GraphItemsTwelveReadsTwenty",
     {"GraphItemsPerPage=12"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intGraphItemsPerPage(), 20); }},
    {"GridDoubleClickNineReadsTwo",
     {"GridDoubleClickAction=9"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intGridDoubleClickAction, 2); }},
    {"GridDoubleClickThree",
     {"GridDoubleClickAction=3"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intGridDoubleClickAction, 3); }},
    {"GridDoubleClickMissingIsOne",
     {"ReportTitle=x"},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.grid.intGridDoubleClickAction, 1);
         EXPECT_EQ(f.grid.intGraphDoubleClickAction, 1);
     }},
    {"GraphDoubleClick",
     {"GraphDoubleClickAction=2"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intGraphDoubleClickAction, 2); }},
    {"GraphDoubleClickOtherIsOne",
     {"GraphDoubleClickAction=3"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intGraphDoubleClickAction, 1); }},
    {"YesNoKeysAcceptYesAndTrue",
     {"UseDataCache=yes", "ViewSQLQuery=TRUE", "SaveQueryLocal=True", "AutoDataSort=1"},
     [](const ReportFixture& f) {
         EXPECT_TRUE(f.report.blnUseDataCache);
         EXPECT_TRUE(f.report.blnViewSqlQuery);
         EXPECT_TRUE(f.report.blnSaveQueryLocal);
         EXPECT_TRUE(f.report.blnAutoDataSort);
     }},
    {"YesNoUnknownValuesMeanFalse",
     {"UseDataCache=1", "ViewSQLQuery=Y", "SaveQueryLocal=on", "AutoDataSort=No"},
     [](const ReportFixture& f) {
         EXPECT_FALSE(f.report.blnUseDataCache);
         EXPECT_FALSE(f.report.blnViewSqlQuery);
         EXPECT_FALSE(f.report.blnSaveQueryLocal);
         EXPECT_FALSE(f.report.blnAutoDataSort);
     }},
    {"TitleSetsOriginalAndFileName",
     {"ReportTitle=  Sales: Q1/Q2 <draft>  "},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.report.strReportTitle(), "Sales: Q1/Q2 <draft>");
         EXPECT_EQ(f.report.strOriginalTitle(), "Sales: Q1/Q2 <draft>");
         EXPECT_EQ(f.report.strQueryFileName(), "Sales  Q1 Q2  draft ");
     }},
    {"EmptyTitleIsUntitled",
     {"ReportTitle="},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.strReportTitle(), "Untitled Report"); }},
    {"KeysAreCaseInsensitive",
     {"reporttitle=lower", "ddeserver=Host"},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.report.strReportTitle(), "lower");
         EXPECT_EQ(f.report.strDDEServer, "Host");
     }},
    {"KeyInsideLineIsNotAKey",
     {";  see ReportTitle=x", "x DDEItem=y"},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.report.strReportTitle(), "Untitled Report");
         EXPECT_EQ(f.report.strDDEItem, "");
     }},
    {"KeyBeyondHeadIsNotAKey",
     {QString(20, ' ') + "DDEItem=y"},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.strDDEItem, ""); }},
    {"ExportFileNameLosesPunctuation",
     {"ExportFileName=Sales [2024]. Q1!.csv"},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.strExportFileName(), "Sales 2024 Q1 csv"); }},
    {"ExportFilePathMissingFolderIsEmpty",
     {"ExportFilePath=/no/such/folder/anywhere"},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.strExportFilePath(), ""); }},
    {"ExportFilePathExistingFolderKept",
     {"ExportFilePath=/tmp"},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.strExportFilePath(), "/tmp"); }},
    {"ColumnFixedClampedToFive",
     {"ColumnFixed=9"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intColumnFixed(), 5); }},
    {"ColumnFixed",
     {"ColumnFixed=2"},
     [](const ReportFixture& f) { EXPECT_EQ(f.grid.intColumnFixed(), 2); }},
    {"PendingColumnLists",
     {"ColumnFormats=|0.00||dd-mmm-yyyy", "ColumnWidths=100|200", "ColumnDuplicates=Y|N"},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.grid.strColumnFormats, "|0.00||dd-mmm-yyyy");
         EXPECT_EQ(f.grid.strColumnWidths, "100|200");
         EXPECT_EQ(f.grid.strColumnDuplicates, "Y|N");
     }},
    {"DdeSection",
     {"DDEProgram=host", "DDEServer=Srv", "DDETopic=Top", "DDEItem=It", "DDEColName=col",
      "DDECommand=[Go]", "DDETimeOut=-5 second(s)"},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.report.strDDEProgram, "host");
         EXPECT_EQ(f.report.strDDEServer, "Srv");
         EXPECT_EQ(f.report.strDDETopic, "Top");
         EXPECT_EQ(f.report.strDDEItem, "It");
         EXPECT_EQ(f.report.strDDEColName, "col");
         EXPECT_EQ(f.report.strDDECommand, "[Go]");
         EXPECT_EQ(f.report.lngDDETimeOut(), 0);
     }},
    {"OpenResourceCommand",
     {"OpenResourceCommand=<RUN xdg-open !C3#>"},
     [](const ReportFixture& f) {
         EXPECT_EQ(f.report.strOpenResourceCommand, "<RUN xdg-open !C3#>");
     }},
    {"HeaderMarksQueryFileFormat",
     {"[TABULOR-QUERY-FILE]"},
     [](const ReportFixture& f) { EXPECT_TRUE(f.report.blnQueryFileFormat); }},
    {"NoHeaderNoQueryFileFormat",
     {"ReportTitle=x"},
     [](const ReportFixture& f) { EXPECT_FALSE(f.report.blnQueryFileFormat); }},
    {"DataSourceName",
     {"DataSourceName=  SalesDSN  "},
     [](const ReportFixture& f) { EXPECT_EQ(f.report.strDataSourceName(), "SalesDSN"); }},
};

TEST_P(QueryFileReaderKeys, Reads)
{
    ReportFixture f;
    ASSERT_TRUE(f.LoadLines(GetParam().lines));
    GetParam().check(f);
}

INSTANTIATE_TEST_SUITE_P(Table, QueryFileReaderKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QueryFileReader, SqlSectionEndsAtFirstBlankLine)
{
    ReportFixture f;
    const auto loaded = f.LoadLines({"[SQL-QUERY]", "  SELECT a, b  ", "\tFROM t", "   ",
                                     "WHERE x = 1", "ReportTitle=After SQL"});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->format, LoadedReport::Format::QueryFile);
    EXPECT_TRUE(loaded->OpensConnection());
    EXPECT_EQ(loaded->sqlText, "SELECT a, b \r\nFROM t");
    // The text after the blank line is ignored unless it is a key.
    EXPECT_EQ(f.report.strReportTitle(), "After SQL");
}

TEST(QueryFileReader, FilterSectionsWithContinuationLines)
{
    ReportFixture f;
    ASSERT_TRUE(f.LoadLines({"[SQL-QUERY]",
                             "SELECT * FROM t",
                             "",
                             "[PARAMETER1]",
                             "NameInSQL= :r ",
                             "DisplayLabel= Region ",
                             "DataType=Text",
                             "SQLCondition=region =",
                             "  ':r'",
                             "SQLOperator=or",
                             "DefaultValue= North ",
                             "ValueFormat= >",
                             "ParamLookupSQL=SELECT name",
                             "   FROM regions",
                             "ParamCritical=Yes",
                             "this line continues nothing",
                             "",
                             "[PARAMETER2]",
                             "NameInSQL=:d",
                             "DisplayLabel=Since",
                             "DataType=date",
                             "DefaultValue=now"}));
    ASSERT_EQ(f.params.Count(), 2);
    const auto& p1 = f.params.Item(1);
    EXPECT_EQ(p1.NameInSQL(), ":r");
    EXPECT_EQ(p1.DisplayLabel(), "Region");
    EXPECT_EQ(p1.DataType(), 8);
    EXPECT_EQ(p1.SqlCondition(), "region = \r\n':r'");
    EXPECT_EQ(p1.SqlOperator(), "OR");
    EXPECT_EQ(p1.InputText(), "North");
    EXPECT_EQ(p1.ValueFormat(), ">");
    EXPECT_EQ(p1.ParamLookupSQL(), "SELECT name \r\nFROM regions");
    // Whether a filter is required follows from the query, not from the file.
    EXPECT_FALSE(p1.ParamCritical());
    EXPECT_EQ(f.params.Item(2).DataType(), 7);
    EXPECT_EQ(f.params.Item(2).InputDate(), QDate::currentDate());
}

TEST(QueryFileReader, SectionHeaderWithoutBlankLineContinuesConditionOrMerges)
{
    ReportFixture f;
    ASSERT_TRUE(
        f.LoadLines({"[PARAMETER1]", "NameInSQL=:a", "DisplayLabel=A", "SQLCondition=a = :a",
                     "[PARAMETER2]", "NameInSQL=:b", "DisplayLabel=B"}));
    // The second header became part of the condition; the two sections merged into one filter.
    ASSERT_EQ(f.params.Count(), 1);
    EXPECT_EQ(f.params.Item(1).SqlCondition(), "a = :a \r\n[PARAMETER2]");
    EXPECT_EQ(f.params.Item(1).NameInSQL(), ":b");

    ReportFixture g;
    ASSERT_TRUE(g.LoadLines({"[PARAMETER1]", "NameInSQL=:a", "DisplayLabel=A", "ValueFormat=0",
                             "[PARAMETER2]", "NameInSQL=:b", "DisplayLabel=B"}));
    ASSERT_EQ(g.params.Count(), 1);
    EXPECT_EQ(g.params.Item(1).NameInSQL(), ":b");
    EXPECT_EQ(g.params.Item(1).SqlCondition(), "");
}

TEST(QueryFileReader, DataTypeWordsAndNumbers)
{
    const std::pair<const char*, long> cases[] = {
        {"Boolean", 11}, {"checkbox", 11}, {"Tick", 11}, {"Date", 7},      {"DateTime", 7},
        {"String", 8},   {"char", 8},      {"Text", 8},  {"Currency", 14}, {"Number", 14},
        {"Decimal", 14}, {"3", 14},        {"14", 14},   {"6", 14},        {"7", 7},
        {"11", 11},      {"131", 8},       {"135", 8},   {"200", 8},       {"xyz", 8},
        {"", 8},         {"-3", 8},        {"1", 8}};
    for (const auto& [word, expected] : cases) {
        ReportFixture f;
        ASSERT_TRUE(f.LoadLines({"[PARAMETER1]", "NameInSQL=:p", "DisplayLabel=P",
                                 QStringLiteral("DataType=") + word}));
        ASSERT_EQ(f.params.Count(), 1) << word;
        EXPECT_EQ(f.params.Item(1).DataType(), expected) << word;
    }
}

TEST(QueryFileReader, FilterLimitIsReportedForEveryExtraFilter)
{
    ReportFixture f;
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("[PARAMETER%1]").arg(i) << QStringLiteral("NameInSQL=:p%1").arg(i)
              << QStringLiteral("DisplayLabel=P%1").arg(i) << QString();
    ASSERT_TRUE(f.LoadLines(lines));
    EXPECT_EQ(f.params.Count(), 8);
    EXPECT_EQ(f.prompter.Texts(), QStringList({"Maximum of 8 parameters accepted for report",
                                               "Maximum of 8 parameters accepted for report"}));
}

TEST(QueryFileReader, SourceKindFollowsExtension)
{
    ReportFixture f;
    auto loaded = f.LoadLines({"  SELECT 1 AS a  ", "FROM t"}, "plain.SQL");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->format, LoadedReport::Format::PlainSql);
    EXPECT_EQ(loaded->source.Kind(), Kind::Empty);
    EXPECT_TRUE(loaded->OpensConnection());
    // Plain SQL keeps its lines untrimmed, each followed by CR LF.
    EXPECT_EQ(loaded->sqlText, "  SELECT 1 AS a  \r\nFROM t\r\n");
    EXPECT_EQ(f.report.strDataSourceName(), "");

    loaded = f.LoadLines({"ReportTitle=Upper", "[SQL-QUERY]", "SELECT 2"}, "UPPER.TQF");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->format, LoadedReport::Format::QueryFile);
    EXPECT_EQ(loaded->source.Kind(), Kind::Empty);
    EXPECT_TRUE(loaded->OpensConnection());
    EXPECT_EQ(f.report.strReportTitle(), "Upper");

    const QString xml = f.WriteFile("rows.xml", "<xml/>");
    loaded = f.Load(xml);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->format, LoadedReport::Format::XmlRowset);
    EXPECT_EQ(loaded->source.Kind(), Kind::XmlFile);
    EXPECT_FALSE(loaded->OpensConnection());
    EXPECT_EQ(loaded->sqlText, xml);
    EXPECT_EQ(f.report.strReportTitle(), xml);
    EXPECT_EQ(f.report.strOriginalTitle(), xml);
}

TEST(QueryFileReader, HttpSqlIsAWebSourceTitledWithItsAddress)
{
    ReportFixture f;
    const auto loaded =
        f.LoadLines({"DataSourceName=SalesDSN", "[SQL-QUERY]", "  HTTP://example.com/rows.xml"});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->format, LoadedReport::Format::QueryFile);
    EXPECT_EQ(loaded->source.Kind(), Kind::Web);
    EXPECT_FALSE(loaded->OpensConnection());
    EXPECT_EQ(loaded->sqlText, "HTTP://example.com/rows.xml");
    EXPECT_EQ(f.report.strReportTitle(), "HTTP://example.com/rows.xml");
    EXPECT_EQ(f.report.strDataSourceName(), "");

    // The address is kept whole for fetching; the title never shows its password.
    const auto secret =
        f.LoadLines({"[SQL-QUERY]", "https://user:hunter2@example.com/rows.xml"}, "web.tqf");
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->sqlText, "https://user:hunter2@example.com/rows.xml");
    // "https:" is a web source as much as "http:" (it was once loaded as SQL).
    EXPECT_EQ(secret->source.Kind(), Kind::Web);
    EXPECT_FALSE(secret->OpensConnection());
    EXPECT_EQ(f.report.strReportTitle(), "https://example.com/rows.xml");
    const auto http =
        f.LoadLines({"[SQL-QUERY]", "http://user:hunter2@example.com/rows.xml"}, "web2.tqf");
    ASSERT_TRUE(http);
    EXPECT_EQ(f.report.strReportTitle(), "http://example.com/rows.xml");
    EXPECT_FALSE(f.report.strQueryFileName().contains("hunter2"));
}

TEST(QueryFileReader, QuotedPathLoads)
{
    ReportFixture f;
    const QString path = f.WriteFile("with space.tqf", ReportFixture::CrLf({"ReportTitle=Quoted"}));
    ASSERT_TRUE(f.Load(QStringLiteral("  \"") + path + QStringLiteral("\"  ")));
    EXPECT_EQ(f.report.strReportTitle(), "Quoted");
    EXPECT_EQ(f.dialog.fileName, "with space.tqf");
    EXPECT_EQ(f.report.strQueryFolder(), f.dir.path());
}

TEST(QueryFileReader, EncodingUtf8WithWindows1252Fallback)
{
    ReportFixture f;
    // Not valid UTF-8: read as Windows-1252 (0xE9 e-acute, 0x80 euro sign, 0x93/0x94 quotes).
    ASSERT_TRUE(
        f.Load(f.WriteFile("ansi.tqf", QByteArray("ReportTitle=Caf\xE9 \x80 \x93q\x94\r\n"))));
    EXPECT_EQ(f.report.strReportTitle(), QString::fromUtf8("Café € “q”"));

    ASSERT_TRUE(f.Load(f.WriteFile("utf8.tqf", QByteArray("\xEF\xBB\xBFReportTitle=Zürich ✓\n"))));
    EXPECT_EQ(f.report.strReportTitle(), QString::fromUtf8("Zürich ✓"));
}

TEST(QueryFileReader, MissingFileOpensDialogAndCancelLoadsNothing)
{
    QStandardPaths::setTestModeEnabled(true);
    ReportFixture f;
    f.report.SetReportTitle("Previous");
    EXPECT_FALSE(f.Load(f.dir.path()));
    ASSERT_EQ(f.prompter.Prompts().size(), 1u);
    const auto& prompt = f.prompter.Prompts().front();
    EXPECT_EQ(prompt.kind, "File");
    EXPECT_EQ(prompt.title, "TABULOR: Open query file");
    EXPECT_EQ(
        prompt.details.value("filter").toString(),
        "Tabulor query file (*.tqf)|*.tqf|Xml file types (*.xml)|*.xml|All file types (*.*)|*.*");
    EXPECT_EQ(prompt.details.value("folder").toString(), f.dir.path());
    // Cancelling leaves the previous report alone.
    EXPECT_EQ(f.report.strReportTitle(), "Previous");

    // Not a folder either: the dialog starts in the program's query folder, and the chosen file
    // loads.
    const QString chosen = f.WriteFile("chosen.tqf", ReportFixture::CrLf({"ReportTitle=Chosen"}));
    f.prompter.Clear();
    f.prompter.Script(chosen);
    ASSERT_TRUE(f.Load(f.dir.filePath("missing.tqf")));
    EXPECT_EQ(f.prompter.Prompts().front().details.value("folder").toString(),
              tabulor::SessionState::QueryFolder());
    EXPECT_TRUE(QDir(tabulor::SessionState::QueryFolder()).exists());
    EXPECT_EQ(f.report.strReportTitle(), "Chosen");

    // An empty file counts as missing.
    f.prompter.Clear();
    EXPECT_FALSE(f.Load(f.WriteFile("empty.tqf", QByteArray())));
    EXPECT_EQ(f.prompter.Prompts().size(), 1u);
}

TEST(QueryFileReader, LoadingResetsThePreviousReport)
{
    ReportFixture f;
    ASSERT_TRUE(f.LoadLines({"ReportTitle=First", "ViewSQLQuery=Yes", "UseDataCache=Yes",
                             "DDEServer=S", "DataSortingColumns=1|2|3", "ColumnFormats=0.00",
                             "ColumnFixed=3", "TotalValueColumns=4", "ExportFileName=out",
                             "QueryTimeOut=99", "[PARAMETER1]", "NameInSQL=:a", "DisplayLabel=A"}));
    ASSERT_EQ(f.params.Count(), 1);
    ASSERT_TRUE(f.LoadLines({"[SQL-QUERY]", "SELECT 1"}, "second.tqf"));
    EXPECT_EQ(f.report.strReportTitle(), "Untitled Report");
    EXPECT_FALSE(f.report.blnViewSqlQuery);
    EXPECT_FALSE(f.report.blnUseDataCache);
    EXPECT_EQ(f.report.strDDEServer, "");
    EXPECT_EQ(f.grid.strDataSortingColumns[0], "");
    EXPECT_EQ(f.grid.strColumnFormats, "");
    EXPECT_EQ(f.grid.intColumnFixed(), 0);
    EXPECT_EQ(f.grid.intTotalValueColumns[0], -1);
    EXPECT_EQ(f.report.strExportFileName(), "");
    EXPECT_EQ(f.report.intQueryTimeOut(), 30);
    EXPECT_EQ(f.params.Count(), 0);
}

TEST(QueryFileReader, RelativeSqliteDatabaseResolvesAgainstReportFolder)
{
    ReportFixture f;
    ASSERT_TRUE(f.LoadLines(
        {"DataSourceName=Driver=SQLite3;Database=../data/sales.sqlite;StepAPI=1"}, "r.tqf"));
    // The file's text is kept for saving; the connection gets the resolved path.
    EXPECT_EQ(f.report.strDataSourceName(),
              "Driver=SQLite3;Database=../data/sales.sqlite;StepAPI=1");
    const QString expected = QDir::cleanPath(f.dir.path() + "/../data/sales.sqlite");
    EXPECT_EQ(f.report.ConnectionDataSource(),
              "Driver=SQLite3;Database=" + expected + ";StepAPI=1");

    ASSERT_TRUE(f.LoadLines({"DataSourceName=Driver=SQLite3;Database=/abs/x.sqlite"}));
    EXPECT_EQ(f.report.ConnectionDataSource(), "Driver=SQLite3;Database=/abs/x.sqlite");
    ASSERT_TRUE(f.LoadLines({"DataSourceName=SalesDSN"}));
    EXPECT_EQ(f.report.ConnectionDataSource(), "SalesDSN");
    // A server's database is a name: it was once made a path beside the report, and the saved
    // report could not connect again ("database /.../sales does not exist").
    for (const char* text : {"Driver={PostgreSQL Unicode};Server=db;Database=sales",
                             "Driver={PostgreSQL Unicode};Server=db;Database=../sales",
                             "DSN=SalesDSN;Database=sales"}) {
        ASSERT_TRUE(f.LoadLines({QStringLiteral("DataSourceName=") + text}));
        EXPECT_EQ(f.report.ConnectionDataSource(), text);
    }
}

TEST(QueryFileReader, SampleReportUsesEveryKind)
{
    ReportFixture f;
    const auto loaded = f.Load(QStringLiteral(TABULOR_SOURCE_DIR "/examples/reports/sales.tqf"));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(f.params.Count(), 5);
    QList<long> types;
    for (int i = 1; i <= f.params.Count(); ++i)
        types << f.params.Item(i).DataType();
    EXPECT_TRUE(types.contains(8) && types.contains(14) && types.contains(7) && types.contains(11));
    EXPECT_TRUE(f.report.ConnectionDataSource().endsWith(QStringLiteral("/examples/sales.sqlite")));
    EXPECT_TRUE(f.prompter.Prompts().empty());
}

// A report file far larger than any real one is refused with a clear error before it is read,
// whatever its kind; an XML source is only checked (its rows stream when the report runs).
TEST(QueryFileReader, OversizedReportFilesAreRefusedUnread)
{
    for (const char* name : {"huge.tqf", "huge.sql"}) {
        ReportFixture f;
        const QString path = f.WriteFile(QLatin1String(name), "SELECT 1\r\n");
        ASSERT_TRUE(QFile(path).resize(65LL * 1024 * 1024)); // sparse: costs no disk
        EXPECT_FALSE(f.Load(path)) << name;
        ASSERT_EQ(f.prompter.Errors().size(), 1u) << name;
        EXPECT_TRUE(f.prompter.Errors().front().message.contains(QStringLiteral("too large")))
            << f.prompter.Errors().front().message.toStdString();
        EXPECT_TRUE(f.report.strSqlQuery().isEmpty());
    }
    ReportFixture f;
    const QString xml = f.WriteFile(QStringLiteral("big.xml"), "<x/>");
    ASSERT_TRUE(QFile(xml).resize(65LL * 1024 * 1024));
    const auto loaded = f.Load(xml);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->format, LoadedReport::Format::XmlRowset);
    EXPECT_EQ(loaded->source.Kind(), Kind::XmlFile);
}

} // namespace

