// Running a look-up into its cache file and reading it back, on real databases: the fetch limit,
// damaged and foreign files, and look-ups that would write.

#include "browsedata.h"
#include "support/browsetestdb.h"

#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/recordset.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using vobrowse::internal::BrowseData;
using volibrary::data::Connection;
using volibrary::data::DataError;

namespace {

// Each test gets a new SQLite file of 1000 items and an open connection to it. The cache file path
// is in the same temporary directory and does not exist at the start.
class BrowseQuerySqlite : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString db = dir.filePath(QStringLiteral("items.sqlite"));
    QString file = dir.filePath(QStringLiteral("voBrowse1.ado"));
    Connection connection;

    void SetUp() override
    {
        vobrowse::testing::CreateItems(db, 1000);
        connection.Open(db);
    }
};

// Against 1000 rows, the query stops at 501 records, one past the 500 the list can show. Since
// rows are ordered by id, index 500 is "Item 0501".
TEST_F(BrowseQuerySqlite, PlainQueryFetchesOneRecordPastTheListAndReadsBackWhole)
{
    const QString sql = QStringLiteral("SELECT name, id FROM items ORDER BY id");
    EXPECT_EQ(BrowseData::QueryToFile(connection, sql, false, {}, file), 501);
    const auto rows = BrowseData::ReadFile(file, sql);
    ASSERT_EQ(rows->RecordCount(), 501);
    ASSERT_EQ(rows->FieldCount(), 2);
    EXPECT_EQ(rows->Fields()[0].Name(), QStringLiteral("name"));
    EXPECT_EQ(QString::fromUtf8(rows->Text(std::int64_t(500), 0)), QStringLiteral("Item 0501"));
    // The same query in another case is the same cache entry.
    EXPECT_EQ(BrowseData::ReadFile(file, sql.toLower())->RecordCount(), 501);
}

// An empty result returns 0 and leaves no cache file, and no other voBrowse file either, hidden
// ones included.
TEST_F(BrowseQuerySqlite, QueryWithoutRowsLeavesNoFile)
{
    EXPECT_EQ(BrowseData::QueryToFile(connection, QStringLiteral("SELECT name FROM items WHERE id < 0"), false, {}, file), 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("voBrowse*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BrowseQuerySqlite, DamagedOrForeignCacheFilesAreDiscardedNeverRead)
{
    const QString sql = QStringLiteral("SELECT name FROM items");
    ASSERT_EQ(BrowseData::QueryToFile(connection, sql, false, {}, file), 501);
    QFile whole(file);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray good = whole.readAll();
    whole.close();

    struct Case { const char* what; QByteArray bytes; QString sql; };
    QByteArray flipped = good;
    // Toggling bit 0x20 of the middle byte changes exactly one byte of a valid file.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    // The last case keeps the bytes intact but reads them for another query text, because a cache
    // file belongs to the query that wrote it.
    const Case cases[] = {
        {"cut short", good.left(good.size() - 9), sql},
        {"one byte changed", flipped, sql},
        {"empty", QByteArray(), sql},
        {"not a result file", QByteArray("Name\r\nNorth\r\n"), sql},
        {"another query's result", good, QStringLiteral("SELECT id FROM items")},
    };
    for (const Case& c : cases) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        // A ReadFile that returns at all counts as a failure, and every case must throw
        // FileDamaged and delete the file.
        try {
            BrowseData::ReadFile(file, c.sql);
            ADD_FAILURE() << c.what << ": read";
        } catch (const DataError& error) {
            EXPECT_EQ(error.Number(), DataError::FileDamaged) << c.what;
        }
        EXPECT_FALSE(QFile::exists(file)) << c.what << ": a damaged file stays behind";
    }
}

// Each statement writes, attaches another file, loads an extension, or hides a delete after a
// select. Each one has to throw DataError and leave no cache file.
TEST_F(BrowseQuerySqlite, WritingLookupIsRefusedAndChangesNothing)
{
    const QString statements[] = {
        QStringLiteral("DELETE FROM items"),
        QStringLiteral("UPDATE items SET name = 'x'"),
        QStringLiteral("INSERT INTO items (name) VALUES ('x') RETURNING id"),
        QStringLiteral("DROP TABLE items"),
        QStringLiteral("SELECT load_extension('/tmp/none.so')"),
        QStringLiteral("ATTACH DATABASE '/tmp/other.sqlite' AS other"),
        QStringLiteral("SELECT name FROM items; DELETE FROM items"),
    };
    for (const QString& sql : statements) {
        EXPECT_THROW(BrowseData::QueryToFile(connection, sql, false, {}, file), DataError) << sql.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << sql.toStdString();
    }
    // The connection is closed before the count is taken through a separate SQLite handle.
    connection.Close();
    // Still 1000 rows, so none of the refused statements changed the table.
    EXPECT_EQ(vobrowse::testing::CountItems(db), 1000);
}

class BrowseQueryPostgres : public ::testing::Test
{
protected:
    static QString ConnectionString() { return QString::fromUtf8(qgetenv("TABULOR_TEST_PG_CONNSTR")); }
    // Without a connection string the test is skipped, unless TABULOR_REQUIRE_POSTGRES is set, in
    // which case it fails instead.
    void SetUp() override
    {
        if (ConnectionString().isEmpty()) {
            if (qEnvironmentVariableIsSet("TABULOR_REQUIRE_POSTGRES"))
                FAIL() << "PostgreSQL test server required";
            GTEST_SKIP() << "no PostgreSQL test server";
        }
    }
};

TEST_F(BrowseQueryPostgres, WritingLookupIsRefusedByTheReadOnlySessionAndChangesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("voBrowse0.ado"));
    Connection connection;
    connection.Open(ConnectionString());
    // A table of its own to aim at: created outside the data layer, which cannot write.
    const QString table = QStringLiteral("browse_refusal_%1").arg(QCoreApplication::applicationPid());
    const QString statements[] = {
        QStringLiteral("CREATE TABLE %1 (id int)").arg(table),
        QStringLiteral("WITH x AS (DELETE FROM pg_class WHERE false RETURNING relname) SELECT * FROM x"),
        QStringLiteral("SELECT 1; CREATE TABLE %1 (id int)").arg(table),
        QStringLiteral("SELECT * INTO %1 FROM pg_class").arg(table),
    };
    for (const QString& sql : statements) {
        EXPECT_THROW(BrowseData::QueryToFile(connection, sql, false, {}, file), DataError) << sql.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << sql.toStdString();
    }
    // Nothing was created: the look-up of the catalogue finds no such table, and reading works.
    const QString check = QStringLiteral("SELECT relname FROM pg_class WHERE relname = '%1'").arg(table);
    // A count of 0 shows the table was never created. The 700-row series then returns 501, which
    // shows the session still reads normally after the refusals.
    EXPECT_EQ(BrowseData::QueryToFile(connection, check, false, {}, file), 0);
    EXPECT_EQ(BrowseData::QueryToFile(connection, QStringLiteral("SELECT generate_series(1, 700) AS n"), false, {}, file), 501);
}

TEST_F(BrowseQueryPostgres, StoredProcedureBrowseTakesItsParametersAndHasNoRecordLimit)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("voBrowse0.ado"));
    Connection connection;
    connection.Open(ConnectionString());
    // Splitting 700 copies of "x," followed by "y" on commas gives 701 pieces: 700 of "x" and one
    // "y".
    const QVariantList parameters{QStringLiteral("x,").repeated(700) + QStringLiteral("y"), QStringLiteral(",")};
    // A stored procedure browse passes its parameters through, and the query applies no fetch
    // limit, so all 701 rows reach the file.
    EXPECT_EQ(BrowseData::QueryToFile(connection, QStringLiteral("regexp_split_to_table"), true, parameters, file), 701);
    const auto rows = BrowseData::ReadFile(file, QStringLiteral("regexp_split_to_table"));
    EXPECT_EQ(rows->RecordCount(), 501); // read back for the list: the list shows 500 at most anyway
    EXPECT_EQ(QString::fromUtf8(rows->Text(std::int64_t(0), 0)), QStringLiteral("x"));
}

} // namespace
