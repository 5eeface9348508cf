// Runs the built tabulor-cli program end to end.
#include "support/clirunner.h"
#include "support/qtprinters.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using CliRun = tabulor::testing::CliResult;

CliRun Cli(const QStringList& args)
{
    return tabulor::testing::RunTabulorCli(args);
}

QString Sample(const char* name)
{
    return QStringLiteral(TABULOR_SOURCE_DIR "/examples/reports/") + QLatin1String(name);
}

QString WriteReport(const QTemporaryDir& dir, const QString& name, const QStringList& lines)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write((lines.join("\r\n") + "\r\n").toUtf8());
    return path;
}

class TabulorCli : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_tabulorcli";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            static QCoreApplication app(argc, argv);
    }
    QTemporaryDir m_dir;
};

TEST_F(TabulorCli, HelpListsOneCommandPerLine)
{
    const CliRun run = Cli({"help"});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split('\n');
    for (const char* command : {"info", "save", "help"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
            return l.startsWith(QStringLiteral("  ") + command + ' ');
        })) << command;
    }
}

// The sort and report function options are listed once, in the run command's part.
TEST_F(TabulorCli, HelpListsTheSortAndFunctionOptionsOnce)
{
    const CliRun help = Cli({"help"});
    EXPECT_EQ(help.exitCode, 0);
    const QStringList lines = help.out.split('\n');
    for (const char* option : {"--sort RULE ", "--group COLS ", "--values COLS ", "--subtotals ",
                               "--rollup ", "--group-function F ", "--function F "}) {
        EXPECT_EQ(lines.filter(QStringLiteral("    ") + option).size(), 1) << option;
    }
    const qsizetype run = lines.indexOf(QRegularExpression(QStringLiteral("  run REPORT .*")));
    const qsizetype sort = lines.indexOf(
        QStringLiteral("    --sort RULE          up to three, e.g. --sort 2+ --sort 0- (column, + or -)"));
    const qsizetype print = lines.indexOf(QRegularExpression(QStringLiteral("  print REPORT .*")));
    EXPECT_GE(run, 0);
    EXPECT_GT(sort, run);
    EXPECT_GT(print, sort);
}

TEST_F(TabulorCli, InfoPrintsFieldsByName)
{
    const CliRun run = Cli({"info", Sample("sales.tqf")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    for (const char* line :
         {"[c_typReportDefinition]", "strReportTitle=Sales orders by region",
          "strDataSourceName=Driver=SQLite3;Database=../sales.sqlite", "intConnectTimeOut=15",
          "[c_typGridSettings]", "strDataSortingColumns=1+|3+|5-", "intColumnFixed=1",
          "[clsTabulorParam 5]", "DataType=11", "strDDEServer=TabulorHost"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(line) + '\n')) << line;

    for (const char* name : {"orders.sql", "regions.xml"}) {
        const CliRun other = Cli({"info", Sample(name)});
        EXPECT_EQ(other.exitCode, 0) << name;
    }
    EXPECT_TRUE(Cli({"info", Sample("regions.xml")}).out.contains("kind=XML source\n"));
}

TEST_F(TabulorCli, InfoJsonUsesFieldNamesAsKeys)
{
    const CliRun run = Cli({"info", "--json", Sample("sales.tqf")});
    ASSERT_EQ(run.exitCode, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(root["c_typReportDefinition"]["strReportTitle"].toString(), "Sales orders by region");
    EXPECT_EQ(root["c_typReportDefinition"]["blnAutoDataSort"].toBool(), true);
    EXPECT_EQ(root["c_typGridSettings"]["intTotalValueColumns"].toArray().size(), 10);
    EXPECT_EQ(root["c_typGridSettings"]["intGraphItemsPerPage"].toInt(), 10);
    const QJsonArray filters = root["filters"].toArray();
    ASSERT_EQ(filters.size(), 5);
    EXPECT_EQ(filters[0]["NameInSQL"].toString(), ":region");
    EXPECT_EQ(filters[1]["DataType"].toInt(), 14);
    EXPECT_EQ(filters[3]["Value"], QJsonValue());
}

TEST_F(TabulorCli, NeverConnectsAndNeverPrintsAPassword)
{
    const QString db = m_dir.filePath("would-be-created.sqlite");
    const QString report = WriteReport(
        m_dir, "secret.tqf",
        {"[TABULOR-QUERY-FILE]",
         "DataSourceName=Driver=SQLite3;Database=" + db + ";PWD=hunter2;Password=swordfish",
         "ReportTitle=Secret", "[SQL-QUERY]", "SELECT 1 FROM t"});
    const QString web =
        WriteReport(m_dir, "web.tqf", {"[SQL-QUERY]", "http://user:hunter2@example.com/rows.xml"});
    const QString out = m_dir.filePath("out.tqf");
    for (const QStringList& args :
         {QStringList{"info", report}, QStringList{"info", "--json", report},
          QStringList{"save", report, out}, QStringList{"info", web},
          QStringList{"info", "--json", web}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(run.out.contains("hunter2") || run.err.contains("hunter2"))
            << args.join(' ').toStdString();
        EXPECT_FALSE(run.out.contains("swordfish")) << args.join(' ').toStdString();
    }
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.contains(
        "\r\nDataSourceName=Driver=SQLite3;Database=" + QFile::encodeName(db) + "\r\n"));
    EXPECT_FALSE(bytes.contains("hunter2"));
    // No connection was opened: SQLite would have created the database file.
    EXPECT_FALSE(QFile::exists(db));
}

TEST_F(TabulorCli, SaveWritesLayoutByExtension)
{
    const QString tqf = m_dir.filePath("copy.tqf");
    ASSERT_EQ(Cli({"save", Sample("sales.tqf"), tqf}).exitCode, 0);
    // The copy describes the same report.
    const CliRun original = Cli({"info", Sample("sales.tqf")});
    CliRun copy = Cli({"info", tqf});
    ASSERT_EQ(copy.exitCode, 0);
    const auto withoutPaths = [](QString text) {
        // The copy holds the query as the window saves it: its clauses joined, so only the
        // white space between them may differ.
        const qsizetype sql = text.indexOf("sqlText=");
        const qsizetype sqlEnd =
            text.indexOf(QRegularExpression(QStringLiteral("\n(?=[A-Za-z]+=|\n)")), sql);
        if (sql >= 0 && sqlEnd > sql)
            text.replace(sql, sqlEnd - sql, text.mid(sql, sqlEnd - sql).simplified());
        QStringList lines = text.split('\n');
        lines.removeIf([](const QString& l) {
            // DefaultValue is the filter's current value when saved ("NULL" becomes empty); the
            // Value lines compare the values themselves.
            return l.startsWith("path=") || l.startsWith("strQueryFolder=") ||
                   l.startsWith("connection=") || l.startsWith("DefaultValue=");
        });
        return lines;
    };
    EXPECT_EQ(withoutPaths(copy.out).join('\n').toStdString(),
              withoutPaths(original.out).join('\n').toStdString());

    const QString sql = m_dir.filePath("copy.sql");
    ASSERT_EQ(Cli({"save", Sample("orders.sql"), sql}).exitCode, 0);
    QFile file(sql);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("SELECT o.order_id, o.order_date"));
    EXPECT_TRUE(bytes.endsWith("ORDER BY o.order_date DESC, o.order_id\r\n\r\n"));
}

// The window prepares the query when it loads a report, which marks every filter whose
// placeholder occurs in the query critical; a saved copy says so as the window's Save does.
TEST_F(TabulorCli, SaveWritesParamCriticalAsTheWindowDoes)
{
    const QString tqf = m_dir.filePath("copy.tqf");
    ASSERT_EQ(Cli({"save", Sample("sales.tqf"), tqf}).exitCode, 0);
    QFile file(tqf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList critical;
    QString name;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith("NameInSQL="))
            name = line.mid(10);
        else if (line.startsWith("ParamCritical="))
            critical << name + '=' + line.mid(14);
    }
    // Only :min_quantity stands in the sample's query; the others only in their conditions.
    EXPECT_EQ(critical, (QStringList{":region=No", ":min_amount=No", ":min_quantity=Yes",
                                     ":from_date=No", ":discounted=No"}));
}

// Saving keeps the query's line structure: a "--" comment ends at its line break, so the saved
// copy, reopened and run, returns the rows the report returns. Every case runs as a query file
// and as a plain SQL file.
TEST_F(TabulorCli, SavedCopyRunsToTheSameRows)
{
    struct Case
    {
        const char* name;
        const char* sql;
        int lastOrder; // the query returns orders 1 to lastOrder
    };
    const Case cases[] = {
        {"line comments",
         "SELECT order_id, quantity -- the order and its size\n"
         "FROM orders -- every order\n"
         "WHERE order_id <= 2 -- only the first two\n"
         "ORDER BY order_id",
         2},
        {"leading line comment",
         "-- The first orders\n"
         "SELECT order_id FROM orders\n"
         "WHERE order_id <= 3\n"
         "ORDER BY order_id",
         3},
        {"block comments",
         "SELECT order_id /* FROM nowhere */\n"
         "FROM orders /* over\n"
         "-- two lines */ WHERE order_id <= 4 /* -- */\n"
         "ORDER BY order_id",
         4},
        {"quoted dashes",
         "SELECT order_id, '--' AS dashes\n"
         "FROM orders\n"
         "WHERE order_id <> '-- no comment' -- a real one\n"
         "AND order_id <= 5\n"
         "ORDER BY order_id",
         5},
    };
    const QString connection =
        QStringLiteral("Driver=SQLite3;Database=") + tabulor::testing::TestEnvironment::SampleDatabasePath();
    int n = 0;
    for (const Case& c : cases) {
        const QStringList sql = QString::fromUtf8(c.sql).split(u'\n');
        const int expected =
            tabulor::testing::AskSampleDatabase(
                QStringLiteral("SELECT COUNT(*) FROM orders WHERE order_id <= %1").arg(c.lastOrder))
                .toInt();
        ASSERT_EQ(expected, c.lastOrder);
        for (const QString& extension : {QStringLiteral(".tqf"), QStringLiteral(".sql")}) {
            SCOPED_TRACE(std::string(c.name) + ' ' + extension.toStdString());
            const bool queryFile = extension == u".tqf";
            const QString source = WriteReport(
                m_dir, QStringLiteral("report%1").arg(++n) + extension,
                queryFile ? QStringList{"[TABULOR-QUERY-FILE]", "DataSourceName=" + connection,
                                        "ReportTitle=Comments", "[SQL-QUERY]"} + sql
                          : sql);
            const QString copy = m_dir.filePath(QStringLiteral("copy%1").arg(n) + extension);
            const auto run = [&](const QString& report) {
                QStringList args{"run", report};
                if (!queryFile)
                    args << "--connect" << connection;
                return Cli(args);
            };
            const CliRun original = run(source);
            ASSERT_EQ(original.exitCode, 0) << original.err.toStdString();
            EXPECT_EQ(original.Lines().size() - 1, expected);

            const CliRun saved = Cli({"save", source, copy});
            ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
            EXPECT_EQ(saved.err, QString()) << "the query must split without a syntax warning";

            const CliRun reopened = run(copy);
            ASSERT_EQ(reopened.exitCode, 0) << reopened.err.toStdString();
            EXPECT_EQ(reopened.out, original.out);
        }
    }
}

TEST_F(TabulorCli, SaveKeepsUtf8TextBesideAStrayWindows1252Line)
{
    // A UTF-8 report with one line pasted from an old Windows-1252 file (0xE9 e-acute).
    const QString source = m_dir.filePath("mixed.tqf");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[TABULOR-QUERY-FILE]\r\nReportTitle=Zürich ✓ Ünïcödé\r\n\r\n[SQL-QUERY]\r\n"
                   "SELECT 'Caf\xE9' AS name\r\n\r\n");
    }
    const QString copy = m_dir.filePath("copy.tqf");
    ASSERT_EQ(Cli({"save", source, copy}).exitCode, 0);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("ReportTitle=Zürich ✓ Ünïcödé\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("SELECT 'Café' AS name")) << bytes.toStdString();
}

TEST_F(TabulorCli, ExitCodesAndOneLineErrors)
{
    struct Case
    {
        QStringList args;
        int exitCode;
    };
    const QString missing = m_dir.filePath("missing.tqf");
    const QString empty = WriteReport(m_dir, "empty.tqf", {});
    QFile(empty).resize(0);
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"info"}, 2},
        {{"info", "a.tqf", "b.tqf"}, 2},
        {{"info", missing}, 2},
        {{"info", empty}, 2},
        {{"info", m_dir.path()}, 2},
        {{"save", Sample("sales.tqf")}, 2},
        {{"save", missing, m_dir.filePath("x.tqf")}, 2},
        {{"save", Sample("sales.tqf"), m_dir.filePath("no/such/folder/x.tqf")}, 1},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("tabulor-cli: ")) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// Output that cannot be written (a full disk here) fails every command that writes it.
TEST_F(TabulorCli, AFailedWriteNeverExitsZero)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this system";
    const QList<QStringList> commands = {
        {"help"},
        {"--help"},
        {"info", Sample("sales.tqf")},
        {"info", Sample("sales.tqf"), "--json"},
        {"run", Sample("sales.tqf")},
    };
    for (const QStringList& args : commands) {
        QProcess cli;
        cli.setStandardOutputFile(QStringLiteral("/dev/full"));
        cli.start(QStringLiteral(TABULOR_BINARY_DIR "/bin/tabulor-cli"), args);
        ASSERT_TRUE(cli.waitForFinished(120000)) << args.join(' ').toStdString();
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit) << args.join(' ').toStdString();
        EXPECT_NE(cli.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError()).startsWith(QStringLiteral("tabulor-cli: ")))
            << args.join(' ').toStdString();
    }
}

} // namespace

