// The data layer against the real PostgreSQL server of the test run, on both of its paths: the
// built-in libpq backend (the default) and psqlODBC (Backend=odbc). Every test of the Postgres
// fixture runs on both.

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/rowsink.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QString>

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace volibrary::data;

namespace {

QString PgConnectionString()
{
    return QString::fromUtf8(qgetenv("TABULOR_TEST_PG_CONNSTR"));
}

// Writes through plain ODBC (autocommit): the data layer itself refuses to.
void ExecWritable(const QString& sql)
{
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const QByteArray cs = PgConnectionString().toUtf8();
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)cs.constData(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    const QByteArray text = sql.toUtf8();
    const SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)text.constData(), SQL_NTS);
    EXPECT_TRUE(SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) << sql.toStdString();
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// The two ways to PostgreSQL; the test run's connection string names the Unicode driver.
QString SourceFor(const std::string& path)
{
    return path == "odbc" ? PgConnectionString() + QStringLiteral(";Backend=odbc") : PgConnectionString();
}

class Postgres : public ::testing::TestWithParam<std::string>
{
protected:
    static void SetUpTestSuite()
    {
        if (PgConnectionString().isEmpty())
            return;
        ExecWritable(QStringLiteral(
            "DROP TABLE IF EXISTS da_types; DROP TABLE IF EXISTS da_target;"
            "CREATE TABLE da_types (id integer, small smallint, big bigint, amount numeric(12,2), price money,"
            " ratio real, score double precision, flag boolean, day date, at_time time, stamp timestamp,"
            " code char(4), name varchar(40), notes text, raw bytea);"
            "INSERT INTO da_types VALUES (1, 2, 9000000000, 1234.50, 12.34, 0.5, 3.25, true, '2024-02-29', '13:45:10',"
            " '2024-02-29 13:45:10', 'AB', 'Zürich – 東京', repeat('x', 100000), '\\x00ff10'::bytea);"
            "INSERT INTO da_types VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
            "INSERT INTO da_types VALUES (3, -1, -5, -0.75, 0, 1e20, -2.5e-7, false, '1999-12-31', '00:00:00',"
            " '1999-12-31 00:00:00', 'C', '', 'short', ''::bytea);"
            "CREATE TABLE da_target (n integer);"));
    }

    void SetUp() override
    {
        if (PgConnectionString().isEmpty()) {
            if (qgetenv("TABULOR_REQUIRE_POSTGRES") == "1")
                FAIL() << "TABULOR_TEST_PG_CONNSTR is empty but PostgreSQL is required";
            GTEST_SKIP() << "no PostgreSQL server in this run";
        }
        cn.SetConnectionTimeout(10);
        cn.Open(Source());
        ASSERT_EQ(cn.Property(QStringLiteral("Provider Name")).toString(),
                  IsOdbc() ? QStringLiteral("unixODBC") : QStringLiteral("libpq"));
    }

    static bool IsOdbc() { return GetParam() == "odbc"; }
    static QString Source() { return SourceFor(GetParam()); }

    std::unique_ptr<Recordset> Query(const QString& sql)
    {
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(sql);
        return cmd.Execute();
    }

    int TargetRows()
    {
        return Query(QStringLiteral("SELECT count(*) FROM da_target"))->Value(0).toInt();
    }

    Connection cn;
};

TEST_P(Postgres, TypesValuesAndNulls)
{
    auto rs = Query(QStringLiteral("SELECT * FROM da_types ORDER BY id"));
    ASSERT_EQ(rs->RecordCount(), 3);
    const std::vector<std::pair<QString, int>> expectedTypes = {
        {"id", 3}, {"small", 2}, {"big", 20}, {"amount", 131}, {"price", 6}, {"ratio", 4}, {"score", 5},
        {"flag", 11}, {"day", 133}, {"at_time", 134}, {"stamp", 135}, {"code", 129}, {"name", 200},
        {"notes", 201}, {"raw", 205}};
    ASSERT_EQ(rs->FieldCount(), int(expectedTypes.size()));
    for (int i = 0; i < rs->FieldCount(); ++i) {
        EXPECT_EQ(rs->Fields()[i].Name(), expectedTypes[i].first);
        const int type = rs->Fields()[i].Type();
        // psqlODBC Unicode reports text as wide types: either family is right.
        const int expected = expectedTypes[i].second;
        const bool textFamily = expected == 129 || expected == 200 || expected == 201;
        if (textFamily)
            EXPECT_TRUE(type == expected || type == expected + (expected == 129 ? 1 : 2)) << i << " " << type;
        else
            EXPECT_EQ(type, expected) << rs->Fields()[i].Name().toStdString();
        EXPECT_LE(rs->Fields()[i].DefinedSize(), MaxDefinedSize);
    }
    EXPECT_EQ(rs->Fields()[12].DefinedSize(), 40);
    EXPECT_EQ(rs->Fields()[13].DefinedSize(), 255) << "unbounded text must not report a driver's 65536-ish size";

    const QStringList first = {"1", "2", "9000000000", "1234.50", "12.34", "0.5", "3.25", "True", "2024-02-29",
                               "13:45:10", "2024-02-29 13:45:10", "AB  ", QString::fromUtf8("Zürich – 東京")};
    for (int i = 0; i < first.size(); ++i)
        EXPECT_EQ(rs->Value(i), first[i]) << i;
    EXPECT_EQ(rs->Value(13), QString(100000, QLatin1Char('x'))) << "long text is completed piecewise";
    EXPECT_EQ(rs->Value(14), QStringLiteral("00FF10"));

    rs->MoveNext();
    for (int i = 1; i < rs->FieldCount(); ++i) {
        EXPECT_TRUE(rs->IsNull(i)) << i;
        EXPECT_EQ(rs->Value(i), QString()) << i;
    }
    rs->MoveNext();
    EXPECT_EQ(rs->Value(QStringLiteral("flag")), QStringLiteral("False"));
    EXPECT_EQ(rs->Value(QStringLiteral("ratio")), QStringLiteral("1e+20"));
    EXPECT_EQ(rs->Value(QStringLiteral("score")), QStringLiteral("-2.5e-07"));
    EXPECT_EQ(rs->Value(QStringLiteral("stamp")), QStringLiteral("1999-12-31"));
    EXPECT_FALSE(rs->IsNull(12));
    EXPECT_EQ(rs->Value(12), QString());
}

TEST_P(Postgres, ZeroRowsAndStatementsWithoutRows)
{
    auto empty = Query(QStringLiteral("SELECT id, name FROM da_types WHERE id < 0"));
    EXPECT_EQ(empty->State(), ObjectState::Open);
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->FieldCount(), 2);
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());

    auto none = Query(QStringLiteral("SET search_path TO public"));
    EXPECT_EQ(none->State(), ObjectState::Closed);
}

// Doubles are read from the driver's text and character columns as raw UTF-8; both must give
// exactly the text of the native reading, also for values that take the driver's own way
// (infinities, NaN, texts longer than the bound buffer) in the middle of a row array.
TEST_P(Postgres, DoublesAndTextsKeepTheirExactText)
{
    const QString longText = QString(3000, QChar(0xE9));
    auto rs = Query(QStringLiteral(
        "SELECT n, d, t, c FROM (VALUES"
        " (1, 'NaN'::float8, E'line1\\nline2'::text, 'ab'::char(3)),"
        " (2, 'Infinity', 'Z\u00FCrich \u2013 \u6771\u4EAC', NULL),"
        " (3, '-Infinity', repeat('\u00E9', 3000), 'x'),"
        " (4, 1e-5, '', ''),"
        " (5, 0.1::float8 + 0.2, NULL, NULL),"
        " (6, '-0', 'x', NULL),"
        " (7, 5e-324, 'tab\there', NULL),"
        " (8, 1.7976931348623157e308, 'y', NULL),"
        " (9, 1234567.125, 'z', NULL),"
        " (10, 1e15, 'w', NULL),"
        " (11, NULL, 'v', NULL),"
        " (12, -2.5e-7, 'u', NULL)"
        ") AS v(n, d, t, c) ORDER BY n"));
    struct Row
    {
        QString d;
        QString t;
    };
    const std::vector<Row> expected = {
        {"NaN", "line1\nline2"}, {"Infinity", QString::fromUtf8("Z\u00FCrich \u2013 \u6771\u4EAC")},
        {"-Infinity", longText}, {"0.00001", ""}, {"0.30000000000000004", QString()}, {"0", "x"},
        {"5e-324", "tab\there"}, {"1.7976931348623157e+308", "y"}, {"1234567.125", "z"},
        {"1e+15", "w"}, {QString(), "v"}, {"-2.5e-07", "u"}};
    ASSERT_EQ(rs->RecordCount(), long(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i, rs->MoveNext()) {
        EXPECT_EQ(rs->Value(1), expected[i].d) << "row " << i + 1;
        EXPECT_EQ(rs->IsNull(1), expected[i].d.isNull()) << "row " << i + 1;
        EXPECT_EQ(rs->Value(2), expected[i].t) << "row " << i + 1;
        EXPECT_EQ(rs->IsNull(2), expected[i].t.isNull()) << "row " << i + 1;
        if (i == 0) {
            EXPECT_EQ(rs->Value(3), QStringLiteral("ab "));
        }
    }

    // A driver set to turn line feeds into CR LF still does so for character columns. Such a
    // driver setting is the program's own: a connection string may not carry it.
    Connection converting;
    EXPECT_THROW(converting.Open(Source() + QStringLiteral(";LFConversion=1")), DataError);
    if (!IsOdbc())
        return;
    converting.SetProgramKey(QStringLiteral("LFConversion"), QStringLiteral("1"));
    converting.Open(Source());
    Command cmd;
    cmd.SetActiveConnection(&converting);
    cmd.SetCommandText(QStringLiteral("SELECT E'a\\nb'::text, 'plain'::text"));
    auto lines = cmd.Execute();
    EXPECT_EQ(lines->Value(0), QStringLiteral("a\r\nb"));
    EXPECT_EQ(lines->Value(1), QStringLiteral("plain"));
}

// Numerics keep every digit the server sends, however long (the type allows a thousand digits
// and more), bound in a row array or read on the driver's own way.
TEST_P(Postgres, NumericsKeepEveryDigit)
{
    const QString big = QStringLiteral("1") + QString(130, u'0');
    const QString negative = QStringLiteral("-1") + QString(200, u'0') + QStringLiteral(".25");
    const QString fraction = QStringLiteral("0.") + QString(150, u'0') + QStringLiteral("1");
    const QString cents = QStringLiteral("1234567890123456789012345678.90");
    struct Case
    {
        QString sql;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("'%1'::numeric").arg(big), big},
        {QStringLiteral("'%1'::numeric").arg(negative), negative},
        {QStringLiteral("'%1'::numeric").arg(fraction), fraction},
        {QStringLiteral("'%1'::numeric(30,2)").arg(cents), cents},
        {QStringLiteral("'%1'::numeric(140,0)").arg(big), big},
        {QStringLiteral("'NaN'::numeric"), QStringLiteral("NaN")},
    };
    for (const Case& c : cases) {
        // Twice in one result: once alone, once beside rows that make the driver use row arrays.
        auto rs = Query(QStringLiteral("SELECT %1 FROM generate_series(1, 3)").arg(c.sql));
        ASSERT_EQ(rs->RecordCount(), 3) << c.sql.toStdString();
        for (int row = 0; row < 3; ++row, rs->MoveNext())
            EXPECT_EQ(rs->Value(0), c.expected) << c.sql.toStdString();
    }
}

TEST_P(Postgres, ManyRowsStreamInBlocksWithExactCount)
{
    auto rs = Query(QStringLiteral("SELECT g, 'row ' || g FROM generate_series(1, 25000) g"));
    EXPECT_EQ(rs->RecordCount(), 25000);
    rs->SetAbsolutePosition(25000);
    EXPECT_EQ(rs->Value(1), QStringLiteral("row 25000"));
}

TEST_P(Postgres, WritesFailAndChangeNothing)
{
    const QStringList attempts = {
        "INSERT INTO da_target VALUES (1)",
        "WITH w AS (INSERT INTO da_target VALUES (2) RETURNING n) SELECT * FROM w",
        "CREATE TABLE da_created (n integer)",
        "DROP TABLE da_target",
        "UPDATE da_types SET id = 9",
        "SELECT 1; INSERT INTO da_target VALUES (3)",
        "COMMIT; INSERT INTO da_target VALUES (4)",
        "DO $$ BEGIN PERFORM set_config('default_transaction_read_only', 'off', false); COMMIT; "
        "INSERT INTO da_target VALUES (5); END $$",
        "DO $$ BEGIN SET TRANSACTION READ WRITE; INSERT INTO da_target VALUES (6); END $$",
        "SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE",
    };
    for (const QString& sql : attempts) {
        try {
            Query(sql);
            // Only the session setting may "succeed": the next statement re-asserts read-only.
            EXPECT_TRUE(sql.startsWith(QLatin1String("SET SESSION"))) << "not refused: " << sql.toStdString();
        } catch (const DataError& e) {
            EXPECT_NE(e.Message(), QString()) << sql.toStdString();
        }
    }
    EXPECT_THROW(Query(QStringLiteral("INSERT INTO da_target VALUES (7)")), DataError)
        << "read-only is re-asserted before each statement";
    EXPECT_EQ(TargetRows(), 0);
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'da_created'"))->Value(0), "0");
    try {
        Query(QStringLiteral("INSERT INTO da_target VALUES (8)"));
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::PermissionDenied);
    }
}

TEST_P(Postgres, SemicolonsInsideQuotesAndCommentsAreNotStatements)
{
    const QStringList allowed = {
        "SELECT 'a;b' AS x",
        "SELECT 'it''s; fine' AS x;",
        "SELECT $$;$$ AS x -- ; DELETE FROM da_target",
        "SELECT $tag$ ; $tag$ AS x /* ; /* nested ; */ ; */",
        "SELECT \"semi;colon\".x FROM (SELECT 1 AS x) \"semi;colon\"",
        "SELECT E'back\\'; still inside' AS x",
    };
    for (const QString& sql : allowed) {
        try {
            EXPECT_EQ(Query(sql)->RecordCount(), 1) << sql.toStdString();
        } catch (const DataError& e) {
            ADD_FAILURE() << sql.toStdString() << ": " << e.Message().toStdString();
        }
    }
    // A backslash does not escape a quote in a standard string: the ';' here ends the statement.
    EXPECT_THROW(Query(QStringLiteral("SELECT 'a\\'; DELETE FROM da_target; --'")), DataError);
    // A comment left open at the end is the server's to refuse, as it reads it; it is not
    // quietly cut off.
    EXPECT_THROW(Query(QStringLiteral("SELECT 1 /* /* */ ; SELECT 2 /* */")), DataError);
}

TEST_P(Postgres, StatementsAreCountedAsPostgresReadsThem)
{
    // Each hides a second statement from a lexer that takes "[" for a quote, does not know
    // dollar quotes, takes a$q$ for a dollar quote or forgets that an E'' literal continued on
    // the next line is still E''.
    const QStringList smuggled = {
        "SELECT 1 AS a$q$ FROM da_types WHERE $$[$$ <> '' ; COMMIT; BEGIN READ WRITE; "
        "INSERT/**/INTO da_target VALUES (31); COMMIT; SELECT 1 AS c$q$, $$]$$ AS d",
        "SELECT [a FROM da_types; COMMIT; INSERT INTO da_target VALUES (32); SELECT b] FROM da_types",
        "SELECT E'a'\n'\\''; COMMIT; INSERT INTO da_target VALUES (33); --'",
    };
    for (const QString& sql : smuggled) {
        try {
            Query(sql);
            ADD_FAILURE() << "ran: " << sql.toStdString();
        } catch (const DataError& e) {
            EXPECT_EQ(e.Number(), DataError::PermissionDenied) << sql.toStdString();
        }
    }
    EXPECT_EQ(TargetRows(), 0);
}

TEST_P(Postgres, SessionReadsLiteralsByTheStandard)
{
    // Even where the role defaults to the old backslash rule, the session reads standard
    // literals as the lexer does; a statement cannot change that for the next one.
    ExecWritable(QStringLiteral(
        "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'da_oldstrings') THEN "
        "CREATE ROLE da_oldstrings LOGIN; END IF; END $$; "
        "ALTER ROLE da_oldstrings SET standard_conforming_strings = off"));
    QString connection = Source();
    connection.replace(QStringLiteral("Uid=postgres"), QStringLiteral("Uid=da_oldstrings"));
    ASSERT_NE(connection, Source());
    Connection other;
    other.SetConnectionTimeout(10);
    other.Open(connection);
    Command cmd;
    cmd.SetActiveConnection(&other);
    cmd.SetCommandText(QStringLiteral("SHOW standard_conforming_strings"));
    EXPECT_EQ(cmd.Execute()->Value(0), QStringLiteral("on"));
    cmd.SetCommandText(QStringLiteral("SELECT set_config('standard_conforming_strings', 'off', false)"));
    cmd.Execute();
    cmd.SetCommandText(QStringLiteral("SELECT length('a\\b')"));
    EXPECT_EQ(cmd.Execute()->Value(0).toInt(), 3);
}

TEST_P(Postgres, UnfilledPlaceholdersAreErrorsNamingThem)
{
    for (const char* name : {":q", "@q", "$q", "?", "$1"}) {
        const QString sql = QStringLiteral("SELECT id FROM da_types WHERE code = %1").arg(QString::fromUtf8(name));
        try {
            Query(sql);
            ADD_FAILURE() << "ran: " << sql.toStdString();
        } catch (const DataError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(name))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(Query(QStringLiteral("SELECT ':q' AS x, '?'::text AS y -- @q"))->RecordCount(), 1);
}

TEST_P(Postgres, ErrorsCarryNumbersAndDriverText)
{
    try {
        Query(QStringLiteral("SELEC 1"));
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::SyntaxError);
        EXPECT_TRUE(e.Message().contains(QLatin1String("syntax error"))) << e.Message().toStdString();
    }
    try {
        Query(QStringLiteral("SELECT * FROM no_such_table"));
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::SyntaxError);
        EXPECT_TRUE(e.Message().contains(QLatin1String("no_such_table")));
    }
}

TEST_P(Postgres, ConnectionProperties)
{
    EXPECT_EQ(cn.Property(QStringLiteral("DBMS Name")).toString(), QStringLiteral("PostgreSQL"));
    EXPECT_FALSE(cn.Property(QStringLiteral("DBMS Version")).toString().isEmpty());
    EXPECT_EQ(cn.Property(QStringLiteral("Current Catalog")).toString(), QStringLiteral("tabulor_test"));
    EXPECT_EQ(cn.Property(QStringLiteral("User Name")).toString(), QStringLiteral("postgres"));
    EXPECT_EQ(cn.Property(QStringLiteral("Connection Status")).toInt(), 1);
    const QString extended = cn.Property(QStringLiteral("Extended Properties")).toString();
    if (IsOdbc())
        EXPECT_TRUE(extended.contains(QLatin1String("UseDeclareFetch=1"), Qt::CaseInsensitive)) << extended.toStdString();
    else
        EXPECT_TRUE(extended.contains(QLatin1String("Database=tabulor_test"), Qt::CaseInsensitive)) << extended.toStdString();
    EXPECT_FALSE(extended.contains(QLatin1String("PWD="), Qt::CaseInsensitive));
    for (const char* name : {"Server Name", "Database", "Provider Name", "Provider Friendly Name", "Provider Version",
                             "Driver Name", "Driver Version"})
        EXPECT_NO_THROW(cn.Property(QString::fromLatin1(name))) << name;
    try {
        cn.Property(QStringLiteral("No Such Property"));
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::ItemNotFound);
    }
}

TEST_P(Postgres, CommandTimeoutAndParameters)
{
    Command slow;
    slow.SetActiveConnection(&cn);
    slow.SetCommandTimeout(1);
    slow.SetCommandText(QStringLiteral("SELECT pg_sleep(30)"));
    try {
        slow.Execute();
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::Timeout) << e.Message().toStdString();
    }
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandText(QStringLiteral("SELECT name FROM da_types WHERE id = ? OR code = ? ORDER BY id"));
    cmd.SetParameters({3, QStringLiteral("AB  ")});
    auto rs = cmd.Execute();
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Value(0), QString::fromUtf8("Zürich – 東京"));
}

TEST_P(Postgres, CancelStopsALongFetch)
{
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandText(QStringLiteral("SELECT g FROM generate_series(1, 200000) g"));
    FetchOptions options;
    options.progress = [](std::int64_t rows) { return rows < 5000; };
    try {
        cmd.Execute(options);
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::Cancelled);
    }
    // The connection stays usable.
    EXPECT_EQ(Query(QStringLiteral("SELECT 42"))->Value(0), QStringLiteral("42"));
}

TEST_P(Postgres, BadSources)
{
    struct Case
    {
        QString connection;
        std::int32_t number;
    };
    const QString backend = IsOdbc() ? QStringLiteral(";Backend=odbc") : QString();
    QString pg = Source();
    QString unknownRole = pg;
    unknownRole.replace(QLatin1String("Uid=postgres"), QLatin1String("Uid=nobody_here"));
    const std::vector<Case> cases = {
        {QStringLiteral("DSN=NoSuchSourceAnywhere"), DataError::DataSourceNotFound},
        {QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Database=x;Uid=postgres") + backend,
         DataError::DataSourceNotFound},
        {unknownRole, DataError::LoginFailed},
    };
    for (const Case& c : cases) {
        Connection other;
        try {
            other.Open(c.connection);
            FAIL() << c.connection.toStdString();
        } catch (const DataError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.connection.toStdString() << ": " << e.Message().toStdString();
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_EQ(other.State(), ObjectState::Closed);
    }
}

TEST_P(Postgres, UnreachableServerHonoursTheConnectionTimeout)
{
    // A listening socket nobody answers on: the connection is accepted by the kernel and the
    // login then waits for a server that never speaks.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 8), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    Connection silent;
    silent.SetConnectionTimeout(2);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(silent.Open(QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=x;Uid=postgres").arg(port)
                             + (IsOdbc() ? QStringLiteral(";Backend=odbc") : QString())),
                 DataError);
    // Far below the default time-out of 30 s, so the 2 s asked for was applied.
    EXPECT_LT(timer.elapsed(), 20000);
    ::close(fd);
}

// Only the "?" marks outside quotes and comments take the values, in order; a stored procedure
// is called by its name, which must be a name and nothing more.
TEST_P(Postgres, ParametersAndStoredProcedures)
{
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandText(QStringLiteral("SELECT '?' AS a, ? AS b, /* ? */ ?::int + 1 AS c -- ?\n;"));
    cmd.SetParameters({QStringLiteral("it's ?"), 41});
    auto rs = cmd.Execute();
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value(0), QStringLiteral("?"));
    EXPECT_EQ(rs->Value(1), QStringLiteral("it's ?"));
    EXPECT_EQ(rs->Value(2), QStringLiteral("42"));
    cmd.SetParameters({QVariant(), 1});
    EXPECT_TRUE(cmd.Execute()->IsNull(1));

    Command proc;
    proc.SetActiveConnection(&cn);
    proc.SetCommandType(CommandType::StoredProc);
    proc.SetCommandText(QStringLiteral("pg_catalog.upper"));
    proc.SetParameters({QStringLiteral("abc")});
    EXPECT_EQ(proc.Execute()->Value(0), QStringLiteral("ABC"));
    if (IsOdbc())
        return; // the ODBC driver reads the call escape itself
    for (const char* bad : {"upper(1); DELETE FROM da_target; --", "upper'x'", ""}) {
        proc.SetCommandText(QString::fromUtf8(bad));
        EXPECT_THROW(proc.Execute(), DataError) << bad;
    }
    EXPECT_EQ(TargetRows(), 0);
}

// Cancel from another thread in the middle of a large fetch: the statement stops on the server,
// the fetch ends as cancelled without waiting for the rest, and the connection goes on working.
TEST_P(Postgres, CancelFromAnotherThreadMidFetchStopsTheServer)
{
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandTimeout(120);
    // On the libpq path the first rows come at once, then the server sleeps five seconds per
    // row: a fetch that waited for its block instead of stopping the statement would take hours.
    // (psqlODBC once missed such a cancel here and waited out the sleeps, so its run keeps the
    // rows coming.)
    cmd.SetCommandText(IsOdbc() ? QStringLiteral("SELECT g, pg_sleep(0.0002) FROM generate_series(1, 1000000) g")
                                : QStringLiteral("SELECT g, CASE WHEN g > 20000 THEN pg_sleep(5) END FROM generate_series(1, 1000000) g"));
    struct Sink : RowSink
    {
        Command* cmd = nullptr;
        std::int64_t rows = 0;
        std::future<void> canceller;
        void Begin(const std::vector<Field>&) override {}
        bool Rows(const RowBlock& block) override
        {
            rows += block.RowCount();
            if (!canceller.valid())
                canceller = std::async(std::launch::async, [this] { cmd->Cancel(); });
            return true;
        }
    } sink;
    sink.cmd = &cmd;
    QElapsedTimer timer;
    timer.start();
    try {
        cmd.ExecuteStream(sink);
        FAIL() << "the fetch ran to its end";
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::Cancelled) << e.Message().toStdString();
    }
    EXPECT_GT(sink.rows, 0);
    EXPECT_LE(sink.rows, IsOdbc() ? 100000 : 20000);
    // The statement stopped on the server: the connection answers at once (one statement at a
    // time per session, so a sleeping one would hold this up).
    EXPECT_EQ(Query(QStringLiteral("SELECT 42"))->Value(0), QStringLiteral("42"));
    EXPECT_LT(timer.elapsed(), 20000);
}

// The query time-out bounds the whole fetch, also when every single block comes quickly.
TEST_P(Postgres, TimeOutBoundsTheWholeFetch)
{
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandTimeout(2);
    cmd.SetCommandText(QStringLiteral("SELECT g, pg_sleep(0.0005) FROM generate_series(1, 1000000) g"));
    QElapsedTimer timer;
    timer.start();
    try {
        cmd.Execute();
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::Timeout) << e.Message().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(Query(QStringLiteral("SELECT 7"))->Value(0), QStringLiteral("7"));
}

// A server that goes away in the middle of a fetch: a clear error, the rows already handed on
// kept by whoever took them, no hang, and the connection says it is broken.
TEST_P(Postgres, ServerGoingAwayMidFetchIsAClearError)
{
    const QString pid = Query(QStringLiteral("SELECT pg_backend_pid()"))->Value(0);
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandTimeout(120);
    cmd.SetCommandText(QStringLiteral("SELECT g, 'row ' || g FROM generate_series(1, 3000000) g"));
    struct Sink : RowSink
    {
        QString pid;
        std::vector<std::string> kept;
        void Begin(const std::vector<Field>&) override {}
        bool Rows(const RowBlock& block) override
        {
            if (kept.empty())
                ExecWritable(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
            for (int r = 0; r < block.RowCount(); ++r)
                kept.emplace_back(block.Text(r, 1));
            return true;
        }
    } sink;
    sink.pid = pid;
    QElapsedTimer timer;
    timer.start();
    try {
        cmd.ExecuteStream(sink);
        FAIL() << "all rows arrived from a terminated server session";
    } catch (const DataError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_NE(e.Number(), DataError::Cancelled);
    }
    EXPECT_LT(timer.elapsed(), 30000);
    ASSERT_FALSE(sink.kept.empty());
    EXPECT_EQ(sink.kept.front(), "row 1");
    EXPECT_EQ(sink.kept.back(), "row " + std::to_string(sink.kept.size()));
    EXPECT_THROW(Query(QStringLiteral("SELECT 1")), DataError);
}

// Every type the grid shows, NULLs, exact numerics, time zones and non-ASCII text give the same
// texts and field types on the libpq path as through psqlODBC.
TEST(PostgresPaths, TypeTableMatchesTheOdbcPath)
{
    if (PgConnectionString().isEmpty())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    const QString sql = QStringLiteral(
        "SELECT i2, i4, i8, n, n3810, m, r, d, b, dt, t, ts, tz, c, v, tx, by, esc FROM (VALUES"
        " (1::int2, 2::int4, 9000000000::int8, 1234.5::numeric, '1234567890123456789012345678.0123456789'::numeric(38,10),"
        "  12.34::money, 0.1::real, 3.25::float8, true, '2024-02-29'::date, '13:45:10.25'::time,"
        "  '2024-02-29 13:45:10.5'::timestamp, '2024-06-01 12:00:00+05'::timestamptz, 'AB'::char(4),"
        "  'Zürich – 東京 😀'::varchar(40), E'line\\nbreak'::text, '\\x00ff10'::bytea,"
        "  E'tab\\tback\\\\slash cr\\r \\\\N \\001'),"
        " (-32768, -2147483648, -9223372036854775808, -0.000001, '-0.0000000001', '-1234567.89'::money, 1e20, -2.5e-7, false,"
        "  '1900-01-01', '00:00:00', '1999-12-31 00:00:00', '2024-12-31 23:30:00-08', 'x', '', '', ''::bytea, '\\N'),"
        " (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"
        ") AS v(i2, i4, i8, n, n3810, m, r, d, b, dt, t, ts, tz, c, v, tx, by, esc)");
    std::unique_ptr<Recordset> results[2];
    Connection connections[2];
    const char* paths[2] = {"native", "odbc"};
    for (int p = 0; p < 2; ++p) {
        connections[p].Open(SourceFor(paths[p]));
        Command cmd;
        cmd.SetActiveConnection(&connections[p]);
        cmd.SetCommandText(sql);
        results[p] = cmd.Execute();
        ASSERT_EQ(results[p]->RecordCount(), 3) << paths[p];
    }
    Recordset& native = *results[0];
    Recordset& odbc = *results[1];
    ASSERT_EQ(native.FieldCount(), odbc.FieldCount());
    for (int c = 0; c < native.FieldCount(); ++c) {
        const Field& a = native.Fields()[c];
        const Field& b = odbc.Fields()[c];
        EXPECT_EQ(a.Name(), b.Name());
        EXPECT_EQ(a.Type(), b.Type()) << a.Name().toStdString();
    }
    for (int row = 0; row < 3; ++row, native.MoveNext(), odbc.MoveNext())
        for (int c = 0; c < native.FieldCount(); ++c) {
            EXPECT_EQ(native.Value(c).toStdString(), odbc.Value(c).toStdString())
                << "row " << row << " column " << native.Fields()[c].Name().toStdString();
            EXPECT_EQ(native.IsNull(c), odbc.IsNull(c)) << "row " << row << " column " << c;
        }
}

// Whole results are read with COPY (query) TO STDOUT on the libpq path. No query text can close
// the parentheses around it and turn the COPY into one that writes a file or runs a program on
// the server (the test server's role is a superuser, who could): each is refused, nothing is
// written, and the connection stays usable.
TEST(PostgresPaths, QueriesCannotLeaveTheCopyAroundThem)
{
    if (PgConnectionString().isEmpty())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    const QString path = QStringLiteral("/tmp/tabulor_copy_escape_%1").arg(QCoreApplication::applicationPid());
    QFile::remove(path);
    const QStringList attempts = {
        QStringLiteral("SELECT 1) TO '%1' --").arg(path),
        QStringLiteral("SELECT 1) TO '%1' /*").arg(path),
        QStringLiteral("SELECT (1)) TO '%1' --\n").arg(path),
        QStringLiteral("SELECT 1) TO PROGRAM 'touch %1' --").arg(path),
        QStringLiteral("SELECT 1) TO '%1';").arg(path),
        QStringLiteral("SELECT 1 AS \"x\") TO '%1' WITH (FORMAT text --").arg(path),
    };
    Connection cn;
    cn.Open(PgConnectionString());
    for (const QString& sql : attempts) {
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(sql);
        EXPECT_THROW(cmd.Execute(), DataError) << sql.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << sql.toStdString();
    }
    QFile::remove(path);
    // Parentheses that close inside the query, a trailing ";" and a closing line comment are
    // ordinary queries.
    for (const QString& sql : {QStringLiteral("SELECT (1) AS x;"), QStringLiteral("(SELECT 1 AS x) -- done"),
                               QStringLiteral("SELECT ')' AS x /* ( */")}) {
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(sql);
        auto rs = cmd.Execute();
        ASSERT_EQ(rs->RecordCount(), 1) << sql.toStdString();
    }
}

// Values no date form can carry (psqlODBC turned them into other dates): infinities and BC dates
// keep the server's words, years past 9999 keep every digit.
TEST(PostgresPaths, InfiniteAndFarDatesOnTheLibpqPath)
{
    if (PgConnectionString().isEmpty())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    Connection cn;
    cn.Open(PgConnectionString());
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandText(QStringLiteral(
        "SELECT 'infinity'::date, '-infinity'::date, 'infinity'::timestamp, '-infinity'::timestamptz,"
        " '12345-06-07'::date, '12345-06-07 08:09:10'::timestamp, '0044-03-15 BC'::date, '0001-01-01'::date,"
        " '9999-12-31 23:59:59'::timestamp, '10000-01-01 00:00:00'::timestamp"));
    auto rs = cmd.Execute();
    const QStringList expected = {"infinity", "-infinity", "infinity", "-infinity", "12345-06-07",
                                  "12345-06-07 08:09:10", "0044-03-15 BC", "0001-01-01",
                                  "9999-12-31 23:59:59", "10000-01-01"};
    ASSERT_EQ(rs->FieldCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rs->Value(i), expected[i]) << i;
}

// How a PostgreSQL source finds its path: by default libpq, with Backend=odbc psqlODBC; a DSN's
// server settings are read from odbc.ini; a postgresql:// address needs no ODBC driver.
TEST(PostgresPaths, SourcesChooseTheirPath)
{
    if (PgConnectionString().isEmpty())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    const QString port = qEnvironmentVariable("TABULOR_TEST_PG_PORT");
    ASSERT_FALSE(port.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[da_pg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=%1\n"
                             "Database=tabulor_test\nUsername=postgres\n").arg(port).toUtf8());
    ini.close();
    const QByteArray savedIni = qgetenv("ODBCINI");
    qputenv("ODBCINI", ini.fileName().toUtf8());
    struct Case
    {
        QString source;
        QString provider;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("DSN=da_pg"), QStringLiteral("libpq")},
        {QStringLiteral("da_pg"), QStringLiteral("libpq")},
        {QStringLiteral("DSN=da_pg;Backend=odbc"), QStringLiteral("unixODBC")},
        {QStringLiteral("DSN=da_pg;Backend=native"), QStringLiteral("libpq")},
        {QStringLiteral("postgresql://postgres@127.0.0.1:%1/tabulor_test").arg(port), QStringLiteral("libpq")},
        {QStringLiteral("postgresql://postgres@127.0.0.1:%1/tabulor_test?backend=odbc").arg(port), QStringLiteral("unixODBC")},
    };
    for (const Case& c : cases) {
        Connection cn;
        try {
            cn.Open(c.source);
        } catch (const DataError& e) {
            ADD_FAILURE() << c.source.toStdString() << ": " << e.Message().toStdString();
            continue;
        }
        EXPECT_EQ(cn.Property(QStringLiteral("Provider Name")).toString(), c.provider) << c.source.toStdString();
        EXPECT_EQ(cn.Property(QStringLiteral("Current Catalog")).toString(), QStringLiteral("tabulor_test"));
        EXPECT_EQ(cn.Dialect(), SqlDialect::PostgreSql);
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(QStringLiteral("SELECT current_user::text"));
        EXPECT_EQ(cmd.Execute()->Value(0), QStringLiteral("postgres")) << c.source.toStdString();
    }
    Connection refused;
    EXPECT_THROW(refused.Open(QStringLiteral("postgresql://127.0.0.1:%1/tabulor_test?backend=both").arg(port)), DataError);
    qputenv("ODBCINI", savedIni);
}

// A server that asks for a password (the test run's server does for the role tabulor_pw): none
// at hand is a login failure (the caller then asks the user), a given one, PGPASSWORD and a
// password file work as libpq reads them, and no password shows in a message or property.
TEST(PostgresPaths, PasswordsAsLibpqReadsThem)
{
    if (PgConnectionString().isEmpty())
        GTEST_SKIP() << "no PostgreSQL server in this run";
    const QString port = qEnvironmentVariable("TABULOR_TEST_PG_PORT");
    const QString secret = QStringLiteral("S3cret-pw");
    ExecWritable(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tabulor_pw') THEN "
                                "CREATE ROLE tabulor_pw LOGIN; END IF; END $$; ALTER ROLE tabulor_pw PASSWORD '%1'")
                     .arg(secret));
    const QString base = QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=tabulor_test;Uid=tabulor_pw")
                             .arg(port);
    auto open = [](const QString& source, const QString& password = {}) -> std::int32_t {
        Connection cn;
        try {
            cn.Open(source, {}, password);
        } catch (const DataError& e) {
            EXPECT_FALSE(e.Message().contains(QLatin1String("S3cret"))) << e.Message().toStdString();
            return e.Number();
        }
        EXPECT_FALSE(cn.Property(QStringLiteral("Extended Properties")).toString().contains(QLatin1String("S3cret")));
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(QStringLiteral("SELECT current_user::text"));
        EXPECT_EQ(cmd.Execute()->Value(0), QStringLiteral("tabulor_pw"));
        return 0;
    };
    const QByteArray savedPassword = qgetenv("PGPASSWORD");
    const QByteArray savedFile = qgetenv("PGPASSFILE");
    qunsetenv("PGPASSWORD");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("PGPASSFILE", dir.filePath(QStringLiteral("none")).toUtf8());
    const std::int32_t without = open(base);
    if (without == 0)
        GTEST_SKIP() << "this server does not ask tabulor_pw for a password";
    EXPECT_EQ(without, DataError::LoginFailed);
    EXPECT_EQ(open(base + QStringLiteral(";Pwd=wrong")), DataError::LoginFailed);
    EXPECT_EQ(open(base + QStringLiteral(";Pwd=") + secret), 0);
    EXPECT_EQ(open(base, secret), 0);
    EXPECT_EQ(open(QStringLiteral("postgresql://tabulor_pw:%1@127.0.0.1:%2/tabulor_test").arg(secret, port)), 0);

    qputenv("PGPASSWORD", secret.toUtf8());
    EXPECT_EQ(open(base), 0) << "PGPASSWORD";
    qunsetenv("PGPASSWORD");

    QFile passfile(dir.filePath(QStringLiteral("pgpass")));
    ASSERT_TRUE(passfile.open(QIODevice::WriteOnly));
    passfile.write(QStringLiteral("127.0.0.1:%1:tabulor_test:tabulor_pw:%2\n").arg(port, secret).toUtf8());
    passfile.close();
    passfile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", passfile.fileName().toUtf8());
    EXPECT_EQ(open(base), 0) << "password file";

    savedPassword.isNull() ? qunsetenv("PGPASSWORD") : qputenv("PGPASSWORD", savedPassword);
    savedFile.isNull() ? qunsetenv("PGPASSFILE") : qputenv("PGPASSFILE", savedFile);
}

INSTANTIATE_TEST_SUITE_P(Paths, Postgres, ::testing::Values("native", "odbc"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
