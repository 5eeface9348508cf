// The built-in SQLite backend: values, paging, the read-only sandbox and how sources reach it.

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/odbcsources.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/rowsink.h>
#include <volibrary/text/celltextcodec.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace volibrary::data;

namespace {

// Writes through its own sqlite3 handle, apart from Connection, so setup can make changes that the
// backend's connection refuses. An ASSERT in a void helper only returns from the helper, so a
// failed open skips the statements while the test keeps running. A failing statement is reported
// with SQLite's message, and the handle is closed either way.
void ExecWritable(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs each semicolon-separated statement in turn, so a single call builds both
    // tables and fills them.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // error is set only when a statement fails; on success it stays null, and sqlite3_free accepts
    // that null.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Each test gets a fresh temporary directory holding sample.sqlite. Table t has three rows: row 1
// filled, row 2 NULL in every column but id, and row 3 with negatives, zeros and empty values.
// Table target holds n = 1..95 under an index. cn is opened on that file.
class Sqlite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("sample.sqlite"));
        // The recursive CTE counts n from 1 to 95, so target has 95 rows summing to 95*96/2 =
        // 4560. The paging, streaming and sandbox checks rely on these figures.
        ExecWritable(path,
                     "CREATE TABLE t (id INTEGER, small SMALLINT, amount NUMERIC(12,2), price MONEY, score REAL,"
                     " flag BOOLEAN, day DATE, at_time TIME, stamp TIMESTAMP, code CHAR(4), name VARCHAR(40),"
                     " notes TEXT, raw BLOB);"
                     "INSERT INTO t VALUES (1, 2, 1234.5, 12.34, 3.25, 1, '2024-02-29', '13:45:10',"
                     " '2024-02-29 13:45:10.000', 'AB', 'Zürich – 東京', 'x', x'00FF10');"
                     "INSERT INTO t VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
                     "INSERT INTO t VALUES (3, -1, -0.75, 0, -2.5e-7, 0, '1999-12-31', '00:00:00',"
                     " '1999-12-31T00:00:00', 'C', '', 'y', x'');"
                     "CREATE TABLE target (n INTEGER); CREATE INDEX ix_target ON target(n);"
                     "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 95)"
                     " INSERT INTO target SELECT n FROM g;");
        // cn is opened only after ExecWritable has closed its handle, so it sees the finished
        // schema. A bare file path is enough to reach the native backend.
        cn.Open(path);
    }

    // Builds a one-off Command on cn with default fetch options. A DataError from Execute is not
    // caught here, so the refusal and error tests see it directly.
    std::unique_ptr<Recordset> Query(const QString& sql)
    {
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(sql);
        return cmd.Execute();
    }

    // Members are destroyed in reverse order, so cn closes before dir deletes the directory and
    // the database file in it.
    QTemporaryDir dir;
    QString path;
    Connection cn;
};

TEST_F(Sqlite, TypesValuesAndNulls)
{
    ASSERT_TRUE(cn.IsNativeSqlite());
    // SQLite's printf repeats 'z' 200000 times into notes of row 3. The fetch must then return a
    // value far longer than the 255 that notes reports as DefinedSize. The update goes through the
    // separate handle while cn stays open.
    ExecWritable(path, "UPDATE t SET notes = printf('%.*c', 200000, 'z') WHERE id = 3");
    // SELECT * yields the 13 table columns, and twice and half make 15 in all. The last two are
    // typed from their expressions.
    auto rs = Query(QStringLiteral("SELECT *, id * 2 AS twice, score / 2 AS half FROM t ORDER BY id"));
    ASSERT_EQ(rs->RecordCount(), 3);
    // One type code per column, in select order. half shares score's code, while twice gets a code
    // different from id's.
    const std::vector<int> types = {3, 2, 131, 6, 5, 11, 133, 134, 135, 129, 200, 201, 205, 20, 5};
    ASSERT_EQ(rs->FieldCount(), int(types.size()));
    for (int i = 0; i < rs->FieldCount(); ++i)
        EXPECT_EQ(rs->Fields()[i].Type(), types[i]) << rs->Fields()[i].Name().toStdString();
    // name keeps its declared VARCHAR(40) length. notes, a TEXT column with no length, reports
    // 255.
    EXPECT_EQ(rs->Fields()[10].DefinedSize(), 40);
    EXPECT_EQ(rs->Fields()[11].DefinedSize(), 255);
    EXPECT_EQ(rs->Fields()[2].Precision(), 12);
    EXPECT_EQ(rs->Fields()[2].NumericScale(), 2);

    // Row 1: BOOLEAN 1 reads "True", the timestamp drops its ".000" fraction, and the blob reads
    // as its hex digits. amount keeps one decimal despite scale 2. twice = 1*2 = "2" and half =
    // 3.25/2 = "1.625".
    const QStringList first = {"1", "2", "1234.5", "12.34", "3.25", "True", "2024-02-29", "13:45:10",
                               "2024-02-29 13:45:10", "AB", QString::fromUtf8("Zürich – 東京"), "x", "00FF10", "2", "1.625"};
    for (int i = 0; i < first.size(); ++i)
        EXPECT_EQ(rs->Value(i), first[i]) << i;

    rs->MoveNext();
    // Columns 1 to 12 of row 2 are NULL. IsNull holds for each, and Value gives a null QString
    // rather than some placeholder text.
    for (int i = 1; i < 13; ++i) {
        EXPECT_TRUE(rs->IsNull(i)) << i;
        EXPECT_EQ(rs->Value(i), QString());
    }
    rs->MoveNext();
    // Row 3: flag 0 reads "False", score appears in exponent form, and the midnight stamp written
    // with a T reads as the date alone.
    EXPECT_EQ(rs->Value(QStringLiteral("flag")), QStringLiteral("False"));
    EXPECT_EQ(rs->Value(QStringLiteral("score")), QStringLiteral("-2.5e-07"));
    EXPECT_EQ(rs->Value(QStringLiteral("stamp")), QStringLiteral("1999-12-31"));
    EXPECT_EQ(rs->Value(QStringLiteral("notes")).size(), 200000);
    // name in row 3 holds '' and is not NULL; an empty text stays distinct from a missing one.
    EXPECT_FALSE(rs->IsNull(10));
    EXPECT_EQ(rs->Value(QStringLiteral("raw")), QString());
}

// Dates and times are written in the general date form of the locale each fetch is given: the
// first fetch of the process fixes none. A locale whose short date has a two-digit year (de_DE)
// keeps the ISO form.
TEST_F(Sqlite, DatesFollowTheLocaleEachFetchIsGiven)
{
    // One locale name and the expected text for its DATE, TIME and TIMESTAMP values.
    struct Case
    {
        const char* locale;
        const char* day;
        const char* time;
        const char* stamp;
    };
    // en_GB comes both first and last, so the locales used in between must not stick. C and de_DE
    // both give the ISO form, and da_DK puts dots in the time as well.
    const Case cases[] = {
        {"en_GB", "29/02/2024", "13:45:10", "29/02/2024 13:45:10"},
        {"C", "2024-02-29", "13:45:10", "2024-02-29 13:45:10"},
        {"da_DK", "29.02.2024", "13.45.10", "29.02.2024 13.45.10"},
        {"de_DE", "2024-02-29", "13:45:10", "2024-02-29 13:45:10"},
        {"en_GB", "29/02/2024", "13:45:10", "29/02/2024 13:45:10"},
    };
    // Each call builds a new Command and hands the codec over through FetchOptions.display.
    // nullptr means no codec at all.
    const auto fetch = [this](const volibrary::CellTextCodec* display) {
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(QStringLiteral("SELECT day, at_time, stamp FROM t WHERE id = 1"));
        FetchOptions options;
        options.display = display;
        return cmd.Execute(options);
    };
    for (const Case& c : cases) {
        const volibrary::CellTextCodec codec{QLocale(QString::fromLatin1(c.locale))};
        const auto rs = fetch(&codec);
        ASSERT_EQ(rs->RecordCount(), 1) << c.locale;
        EXPECT_EQ(rs->Value(0), QString::fromUtf8(c.day)) << c.locale;
        EXPECT_EQ(rs->Value(1), QString::fromUtf8(c.time)) << c.locale;
        EXPECT_EQ(rs->Value(2), QString::fromUtf8(c.stamp)) << c.locale;
    }
    // Without a codec: the process's default locale as it is when the fetch starts.
    const QLocale before;
    // The default locale is changed before each codec-less fetch: en_GB gives "29/02/2024", then C
    // gives "2024-02-29". So the default is read anew at each fetch. The final setDefault restores
    // it for later tests in the process.
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    EXPECT_EQ(fetch(nullptr)->Value(0), QStringLiteral("29/02/2024"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(fetch(nullptr)->Value(0), QStringLiteral("2024-02-29"));
    QLocale::setDefault(before);
}

// A REAL reads as SQLite writes it (15 significant digits), not as the binary value's longest
// round trip: a NUMERIC(12,2) column computed as 0.36 + 1 holds 1.36, whatever noise its binary
// form carries, and the grid keeps every digit of such columns.
TEST_F(Sqlite, RealsHaveSqlitesDigits)
{
    struct Case
    {
        const char* expression;
        const char* text;
    };
    // Worked cases: 1.0/3 gives 15 significant digits, and 2.0/3*1e20 rounds to
    // "6.66666666666667e+19". The largest double still shows 17 digits, and 1234567.125 keeps all
    // ten.
    const Case cases[] = {
        {"0.36 + 1", "1.36"},
        {"0.1 + 0.2", "0.3"},
        {"1.0 / 3", "0.333333333333333"},
        {"2.0 / 3 * 1e20", "6.66666666666667e+19"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"-2.5e-7", "-2.5e-07"},
        {"1234567.125", "1234567.125"},
    };
    for (const Case& c : cases) {
        // The CAST makes every expression a REAL result, even the exact 1234567.125, so each case
        // goes through the REAL path.
        auto rs = Query(QStringLiteral("SELECT CAST(%1 AS REAL) AS v").arg(QLatin1String(c.expression)));
        EXPECT_EQ(rs->Value(0), QLatin1String(c.text)) << c.expression;
    }
}

TEST_F(Sqlite, ZeroRows)
{
    // No id is below 0, so no rows come back. The column metadata still comes from the statement:
    // two fields, with id typed 3 as in a full fetch.
    auto rs = Query(QStringLiteral("SELECT id, name FROM t WHERE id < 0"));
    EXPECT_EQ(rs->State(), ObjectState::Open);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->FieldCount(), 2);
    EXPECT_EQ(rs->Fields()[0].Type(), 3);
    // With no rows, both Eof and Bof hold and the page is PositionUnknown. Reading a value throws
    // DataError instead of returning empty text.
    EXPECT_TRUE(rs->Eof() && rs->Bof());
    EXPECT_EQ(rs->AbsolutePage(), PositionUnknown);
    EXPECT_THROW(rs->Value(0), DataError);
}

TEST_F(Sqlite, NavigationPagingAndGetString)
{
    auto rs = Query(QStringLiteral("SELECT n, 'v' || n FROM target ORDER BY n"));
    ASSERT_EQ(rs->RecordCount(), 95);
    // 95 rows in pages of 10 make ceil(95/10) = 10 pages, the last holding rows 91 to 95.
    rs->SetPageSize(10);
    EXPECT_EQ(rs->PageCount(), 10);
    // Page 10 starts at 1-based position (10-1)*10+1 = 91.
    rs->SetAbsolutePage(10);
    EXPECT_EQ(rs->AbsolutePosition(), 91);
    EXPECT_EQ(rs->Value(0), QStringLiteral("91"));
    // Move is relative to the current row: 91 + 4 = 95, the last row.
    rs->Move(4);
    EXPECT_EQ(rs->Value(0), QStringLiteral("95"));
    // Stepping past the last row sets Eof and the page to PositionEOF. A further MoveNext throws
    // rather than staying put.
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePage(), PositionEOF);
    EXPECT_THROW(rs->MoveNext(), DataError);
    rs->MoveFirst();
    EXPECT_EQ(rs->AbsolutePage(), 1);
    // MovePrevious from the first row lands on Bof.
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    rs->MoveFirst();
    // GetString(2, ...) consumes two rows and ends each with the row separator. That leaves the
    // cursor on row 3.
    EXPECT_EQ(rs->GetString(2, QStringLiteral("|"), QStringLiteral(";"), QStringLiteral("<null>")), QStringLiteral("1|v1;2|v2;"));
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    // With no arguments, GetString reads the remaining rows 3 to 95. Each of those 93 rows adds
    // one '\r', and the cursor ends at Eof.
    EXPECT_EQ(rs->GetString().count(QLatin1Char('\r')), 93);
    EXPECT_TRUE(rs->Eof());

    // A count of -1 takes every row. The NULL small values of rows 2 and 3...
    auto nulls = Query(QStringLiteral("SELECT id, small FROM t ORDER BY id"));
    // Only row 2's NULL small comes out as the given null text "-"; row 3's -1 prints as a number.
    EXPECT_EQ(nulls->GetString(-1, QStringLiteral(","), QStringLiteral("\n"), QStringLiteral("-")), QStringLiteral("1,2\n2,-\n3,-1\n"));

    Command limited;
    limited.SetActiveConnection(&cn);
    limited.SetCommandText(QStringLiteral("SELECT n FROM target"));
    // The cap of 7 cuts the 95 rows without any LIMIT in the SQL text.
    limited.SetMaxRecords(7);
    EXPECT_EQ(limited.Execute()->RecordCount(), 7);
}

TEST_F(Sqlite, ParametersAreBound)
{
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandText(QStringLiteral("SELECT name FROM t WHERE id = ? OR code = ?"));
    // Values bind in order: the first ? gets 3 (row 3) and the second gets 'AB' (row 1), so two
    // rows match.
    cmd.SetParameters({3, QStringLiteral("AB")});
    auto rs = cmd.Execute();
    EXPECT_EQ(rs->RecordCount(), 2);
}

TEST_F(Sqlite, UnfilledPlaceholdersAreErrorsNamingThem)
{
    // A placeholder nobody filled in would run as NULL and quietly give no rows.
    const struct
    {
        const char* sql;
        QVariantList given;
        // The placeholder text that the error message has to contain.
        const char* named;
    } cases[] = {
        {"SELECT name FROM t WHERE code = :q", {}, ":q"},
        {"SELECT name FROM t WHERE code = @q", {}, "@q"},
        {"SELECT name FROM t WHERE code = $q", {}, "$q"},
        {"SELECT name FROM t WHERE code = ?", {}, "?"},
        {"SELECT name FROM t WHERE id = ? OR code = ?2", {3}, "?2"},
    };
    for (const auto& c : cases) {
        Command cmd;
        cmd.SetActiveConnection(&cn);
        cmd.SetCommandText(QString::fromUtf8(c.sql));
        cmd.SetParameters(c.given);
        try {
            cmd.Execute();
            ADD_FAILURE() << "ran: " << c.sql;
        } catch (const DataError& e) {
            // An unfilled placeholder counts as a SyntaxError, and the message names which
            // placeholder was left empty.
            EXPECT_EQ(e.Number(), DataError::SyntaxError) << c.sql;
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.named))) << e.Message().toStdString();
        }
    }
    // Placeholder look-alikes inside quotes and comments are no parameters.
    EXPECT_EQ(Query(QStringLiteral("SELECT ':q', \"@q\" FROM (SELECT 1 AS \"@q\") -- ?"))->RecordCount(), 1);
}

TEST_F(Sqlite, SandboxRefusesEverythingButReading)
{
    // An empty file with a library's name gives load_extension a path that exists, so the refusal
    // cannot come from a missing file.
    const QString library = dir.filePath(QStringLiteral("evil.so"));
    QFile(library).open(QIODevice::WriteOnly);
    const QString other = dir.filePath(QStringLiteral("other.sqlite"));
    const QStringList attempts = {
        "INSERT INTO target VALUES (1000)",
        "UPDATE target SET n = 0",
        "DELETE FROM target",
        "WITH w AS (SELECT 1000 AS n) INSERT INTO target SELECT n FROM w",
        "CREATE TABLE created (n INTEGER)",
        "DROP TABLE target",
        "ALTER TABLE target ADD COLUMN m INTEGER",
        "CREATE INDEX ix ON target(n)",
        "SELECT load_extension('" + library + "')",
        "SELECT load_extension('" + library + "') FROM target",
        "ATTACH DATABASE '" + other + "' AS other",
        "PRAGMA query_only = 0",
        "PRAGMA user_version = 7",
        "PRAGMA journal_mode = WAL",
        "PRAGMA writable_schema = 1",
        "SELECT 1; DELETE FROM target",
        "SELECT 1; SELECT 2",
        "BEGIN",
        "VACUUM",
        "REINDEX",
        "ANALYZE",
    };
    for (const QString& sql : attempts) {
        try {
            Query(sql);
            ADD_FAILURE() << "not refused: " << sql.toStdString();
        } catch (const DataError& e) {
            EXPECT_EQ(e.Number(), DataError::PermissionDenied) << sql.toStdString() << ": " << e.Message().toStdString();
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
    // ATTACH of a new file name would create that file; it must still be absent.
    EXPECT_FALSE(QFile::exists(other));
    // A separate handle confirms nothing changed: 95 rows, sum 4560, three sqlite_master entries
    // (t, target and ix_target), and user_version still 0.
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*), sum(n), (SELECT count(*) FROM sqlite_master), "
                           "(SELECT user_version FROM pragma_user_version) FROM target", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 95);
    EXPECT_EQ(sqlite3_column_int(st, 1), 95 * 96 / 2);
    EXPECT_EQ(sqlite3_column_int(st, 2), 3);
    EXPECT_EQ(sqlite3_column_int(st, 3), 0);
    sqlite3_finalize(st);
    sqlite3_close(db);

    // Reading pragmas and trailing comments stay allowed.
    EXPECT_EQ(Query(QStringLiteral("PRAGMA table_info(target)"))->RecordCount(), 1);
    // A comment after the last semicolon does not count as a second statement.
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM target; -- done"))->Value(0), QStringLiteral("95"));
}

TEST_F(Sqlite, ErrorsCarryNumbers)
{
    struct Case
    {
        QString sql;
        std::int32_t number;
    };
    // A misspelled keyword, an unknown table and blank text all map to SyntaxError.
    const std::vector<Case> cases = {
        {"SELEC 1", DataError::SyntaxError},
        {"SELECT * FROM missing_table", DataError::SyntaxError},
        {"   ", DataError::SyntaxError},
    };
    for (const Case& c : cases) {
        try {
            Query(c.sql);
            ADD_FAILURE() << c.sql.toStdString();
        } catch (const DataError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.sql.toStdString();
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
    Connection missing;
    try {
        // A Driver=SQLite3 string naming a file that does not exist gives DataSourceNotFound. The
        // open is read-only, so no file is created.
        missing.Open(QStringLiteral("Driver=SQLite3;Database=") + dir.filePath(QStringLiteral("nope.sqlite")));
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::DataSourceNotFound);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nope.sqlite")))) << "a read-only open never creates a file";
    // 4096 bytes of 'a' do not form a SQLite database, so opening the file must throw a DataError
    // of some number.
    const QString notDb = dir.filePath(QStringLiteral("text.sqlite"));
    QFile f(notDb);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(4096, 'a'));
    f.close();
    EXPECT_THROW(missing.Open(notDb), DataError);
}

TEST_F(Sqlite, SourcesRouteToTheNativeBackend)
{
    // A DSN whose driver is SQLite3, written into the private odbc.ini of this run.
    const QByteArray odbcIni = qgetenv("ODBCINI");
    // The test appends to the odbc.ini that ODBCINI names, so it needs a private one.
    ASSERT_FALSE(odbcIni.isEmpty()) << "run through scripts/run-tests.sh (private ODBCINI)";
    // A name of its own, so a reused odbc.ini never hands back an older entry.
    const QString dsnName = QStringLiteral("TabulorSqliteTest%1").arg(QDir(dir.path()).dirName().remove(QLatin1Char('-')));
    {
        // The inner scope closes the file before OdbcSources reads it.
        QFile ini(QString::fromUtf8(odbcIni));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\n[" + dsnName.toUtf8() + "]\nDriver=SQLite3\nDatabase=" + path.toUtf8() + "\n");
    }
    EXPECT_TRUE(OdbcSources::DataSourceNames().contains(dsnName));
    EXPECT_TRUE(OdbcSources::Drivers().contains(QStringLiteral("SQLite3")));
    // Five spellings: DSN=name, the bare name, Driver={SQLite3} in braces, a Provider=MSDASQL.1
    // prefix and a bare path. Each one must reach the native backend.
    for (const QString& source : {QStringLiteral("DSN=") + dsnName, dsnName,
                                  QStringLiteral("Driver={SQLite3};Database=") + path,
                                  QStringLiteral("Provider=MSDASQL.1;Driver=SQLite3;Database=") + path, path}) {
        Connection other;
        other.Open(source);
        EXPECT_TRUE(other.IsNativeSqlite()) << source.toStdString();
        Command cmd;
        cmd.SetActiveConnection(&other);
        cmd.SetCommandText(QStringLiteral("SELECT count(*) FROM target"));
        EXPECT_EQ(cmd.Execute()->Value(0), QStringLiteral("95"));
        // The sandbox goes with the backend, whichever way the source was named.
        cmd.SetCommandText(QStringLiteral("SELECT load_extension('/nonexistent/x.so')"));
        EXPECT_THROW(cmd.Execute(), DataError);
    }
    Connection dsn;
    dsn.Open(QStringLiteral("DSN=") + dsnName);
    // Through a DSN, the file path appears as Current Catalog. Server Name is not offered and
    // throws DataError.
    EXPECT_EQ(dsn.Property(QStringLiteral("Data Source Name")).toString(), dsnName);
    EXPECT_EQ(dsn.Property(QStringLiteral("Current Catalog")).toString(), path);
    EXPECT_EQ(dsn.Property(QStringLiteral("DBMS Name")).toString(), QStringLiteral("SQLite"));
    EXPECT_THROW(dsn.Property(QStringLiteral("Server Name")), DataError);
}

TEST_F(Sqlite, StreamDeliversBlocksWithoutKeepingRows)
{
    // Collect keeps the fields from Begin and each block's row count. It writes every row as
    // "n=value;", or "n~;" when the second column is NULL, and notes End.
    struct Collect : RowSink
    {
        void Begin(const std::vector<Field>& f) override { fields = f; }
        bool Rows(const RowBlock& block) override
        {
            sizes.push_back(block.RowCount());
            for (int r = 0; r < block.RowCount(); ++r) {
                text += std::string(block.Text(r, 0)) + (block.IsNull(r, 1) ? "~" : "=" + std::string(block.Text(r, 1))) + ";";
            }
            return true;
        }
        void End() override { ended = true; }
        std::vector<Field> fields;
        std::vector<int> sizes;
        std::string text;
        bool ended = false;
    } sink;
    Command cmd;
    cmd.SetActiveConnection(&cn);
    // n <= 25 gives 25 rows; blocks of 10 split them as 10, 10, 5. Odd n yield n*10, even n yield
    // NULL.
    cmd.SetCommandText(QStringLiteral("SELECT n, CASE WHEN n % 2 = 0 THEN NULL ELSE n * 10 END FROM target WHERE n <= 25 ORDER BY n"));
    FetchOptions options;
    options.blockRows = 10;
    ASSERT_TRUE(cmd.ExecuteStream(sink, options));
    EXPECT_EQ(sink.fields.size(), 2u);
    EXPECT_EQ(sink.sizes, (std::vector<int>{10, 10, 5}));
    EXPECT_TRUE(sink.ended);
    // The first 16 characters cover rows 1 to 4: "1=10;2~;3=30;4~;".
    EXPECT_EQ(sink.text.substr(0, 16), "1=10;2~;3=30;4~;");

    // A saved recordset streams the same rows from its own blocks.
    auto rs = cmd.Execute();
    Collect again;
    rs->Stream(again);
    EXPECT_EQ(again.text, sink.text);
}

TEST_F(Sqlite, CancelFromProgress)
{
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandText(QStringLiteral(
        "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 100000) SELECT n FROM g"));
    FetchOptions options;
    options.blockRows = 100;
    std::int64_t seen = 0;
    // progress receives the row count so far and cancels once it returns false. With blocks of
    // 100, the counts reach 1000, where rows < 1000 first fails, so Execute throws Cancelled and
    // seen stays 1000.
    options.progress = [&](std::int64_t rows) {
        seen = rows;
        return rows < 1000;
    };
    try {
        cmd.Execute(options);
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::Cancelled);
    }
    EXPECT_EQ(seen, 1000);
}

TEST_F(Sqlite, CommandTimeoutStopsARunawayStatement)
{
    Command cmd;
    cmd.SetActiveConnection(&cn);
    // The recursive CTE has no bound, so count(*) would never finish. The timeout of 1 must stop
    // it with a Timeout error.
    cmd.SetCommandTimeout(1);
    cmd.SetCommandText(QStringLiteral(
        "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g) SELECT count(*) FROM g"));
    try {
        cmd.Execute();
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::Timeout);
    }
}

} // namespace
