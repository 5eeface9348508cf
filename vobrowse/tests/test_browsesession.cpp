// The browse session without its window, on real SQLite files: which cache file a browse uses,
// same-day reuse and re-query, paging and the chosen value, the bookmark and its snapshot, and
// look-ups that fail.

#include "browsebookmark.h"
#include "browsedata.h"
#include "browsesession.h"
#include "support/browsetestdb.h"

#include <support/scriptedprompter.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/system/clsregistrydata.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using vobrowse::internal::BrowseBookmark;
using vobrowse::internal::BrowseCache;
using vobrowse::internal::BrowseData;
using vobrowse::internal::BrowseRequest;
using vobrowse::internal::BrowseSession;

namespace {

// Root under which Registry() reads; the session's per-browse keys (Browse1) and the bookmark key
// are checked beneath it.
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
// Three columns in id order over the 1000 seeded rows, which is more than the list shows. The
// paging test sees 501 counted records and 500 listed: 8 full pages of 60 (480 rows) plus a ninth
// of 20, so 9 pages.
const QString kItems = QStringLiteral("SELECT name, id, order_date FROM items ORDER BY id");

class BrowseSessionTest : public ::testing::Test
{
protected:
    // Runs once for the suite and creates the application object only if none exists. argc and
    // argv are static because QCoreApplication keeps referring to them for its lifetime, and the
    // static app lives until the program ends.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_browsesession";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            static QCoreApplication app(argc, argv);
    }

    // gtest builds a new fixture for each test, so every test gets a fresh temporary directory
    // with its own database, cache folder and registry files; no slot, bookmark or LastBrowseID
    // carries over. The connection is opened only after the 1000 rows are written.
    void SetUp() override
    {
        QDir().mkpath(appData);
        vobrowse::testing::CreateItems(db, 1000);
        connection.Open(db);
    }

    // A session as one look-up object makes it: settings read, the request and connection set.
    std::unique_ptr<BrowseSession> Session(const QString& title, const QString& sql, const QVariant& column = 0)
    {
        // The session shares the fixture's prompter, registry and app data folder, so the reports
        // it makes, the registry values it writes and the cache files it creates can all be
        // checked by the test.
        auto session = std::make_unique<BrowseSession>(prompter, registry, appData);
        session->LoadSettings();
        BrowseRequest request;
        request.title = title;
        request.sql = sql;
        // An int is read as a column index and a string as a column name; tests use 0, "ID" and
        // "missing".
        request.returnColumn = column;
        session->SetRequest(request);
        session->SetConnection(&connection);
        return session;
    }

    // The first cell of the first page after a cached (or uncached) start.
    QString FirstName(const QString& sql, bool cache)
    {
        auto session = Session(QStringLiteral("Names"), sql);
        // An uncached start sets the cache to slot 0 and passes true to Start. A cached start
        // passes false and leaves the ring position as it is, so a same-day slot can be reused.
        if (!cache)
            session->Cache().SetLastBrowseID(0);
        EXPECT_TRUE(session->Start(!cache));
        const auto page = session->PageAt(1);
        // Empty when there is no page, when the page has no rows, or when the first cell holds no
        // value, since cells are optional.
        return page && !page->rows.empty() ? page->rows[0].cells[0].value_or(QString()) : QString();
    }

    QString Registry(const QString& key, const QString& value) const
    {
        // A missing value comes back as an invalid QVariant, which toString turns into an empty
        // string; the bookmark test relies on this once the bookmark is cleared.
        return registry.GetKeyValue({}, kRoot, key, value).toString();
    }

    // Declared first because members initialize in declaration order: db, appData and both
    // registry files are built from its path, so the directory must exist before they are.
    QTemporaryDir dir;
    QString db = dir.filePath(QStringLiteral("items.sqlite"));
    QString appData = dir.filePath(QStringLiteral("data"));
    volibrary::clsRegistryData registry{dir.filePath(QStringLiteral("user")), dir.filePath(QStringLiteral("machine"))};
    volibrary::data::Connection connection;
    volibrary::testing::ScriptedPrompter prompter;
};

TEST_F(BrowseSessionTest, SameDayResultIsReusedUncachedAlwaysQueriesAndAStaleFileIsQueriedAgain)
{
    const QString sql = QStringLiteral("SELECT name FROM items WHERE id <= 3 ORDER BY id");
    // The first cached run queries the database and records the query text under the Browse1 key.
    EXPECT_EQ(FirstName(sql, true), QStringLiteral("Item 0001"));
    EXPECT_EQ(Registry(QStringLiteral("Software\\VornicOffice\\Browse\\Browse1"), QStringLiteral("Query")), sql);
    // Changes row 1 behind the cache. A later "Item 0001" shows that the cached file was read, and
    // "Renamed" shows that the query ran.
    vobrowse::testing::ExecSqlite(db, QStringLiteral("UPDATE items SET name = 'Renamed' WHERE id = 1"));
    // Same text in another case, same day: the database is not asked again.
    EXPECT_EQ(FirstName(sql.toLower(), true), QStringLiteral("Item 0001"));
    // Without caching the query always runs, into the scratch slot; the ring stays as it was.
    EXPECT_EQ(FirstName(sql, false), QStringLiteral("Renamed"));
    EXPECT_TRUE(QFile::exists(QDir(appData).filePath(QStringLiteral("voBrowse0.ado"))));
    // The uncached run wrote only voBrowse0.ado, and LastBrowseID is still 1.
    EXPECT_EQ(Registry(BrowseCache::RegistryKey(), QStringLiteral("LastBrowseID")), QStringLiteral("1"));
    // The next day the cached file is stale and the query runs again.
    QFile file(QDir(appData).filePath(QStringLiteral("voBrowse1.ado")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the modification time back one day is all it takes to make the slot stale.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(FirstName(sql, true), QStringLiteral("Renamed"));
    // Reuse, re-query and staleness are all handled without reporting anything.
    EXPECT_TRUE(prompter.Errors().empty());
}

TEST_F(BrowseSessionTest, ASlotHoldingAnotherQueryOrDamagedIsQueriedAgain)
{
    const QString sql = QStringLiteral("SELECT name FROM items WHERE id = 7");
    EXPECT_EQ(FirstName(sql, true), QStringLiteral("Item 0007"));
    const QString slot = QDir(appData).filePath(QStringLiteral("voBrowse1.ado"));
    // Damaged at its end: queried again, not shown, not reported.
    QFile file(slot);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Writes 8 bytes from 12 bytes before the end, so the tail is damaged and the size is
    // unchanged.
    file.seek(file.size() - 12);
    file.write("garbage!");
    file.close();
    // The name is still unchanged in the database, so the expected value is the same whether or
    // not the file could be read; what matters is that no damaged rows appear and nothing is
    // reported.
    EXPECT_EQ(FirstName(sql, true), QStringLiteral("Item 0007"));
    // Another program wrote another query's rows into the slot: its header tells.
    vobrowse::testing::ExecSqlite(db, QStringLiteral("UPDATE items SET name = 'Seven' WHERE id = 7"));
    {
        // The other session writes the rows for id 8 into scratch slot 0. That file is then copied
        // over slot 1, leaving a well-formed file whose header belongs to a different query.
        auto other = Session(QStringLiteral("Other"), QStringLiteral("SELECT name FROM items WHERE id = 8"));
        other->Cache().SetLastBrowseID(0);
        ASSERT_TRUE(other->Prepare(true).has_value());
        QFile::remove(slot);
        ASSERT_TRUE(QFile::copy(QDir(appData).filePath(QStringLiteral("voBrowse0.ado")), slot));
    }
    auto session = Session(QStringLiteral("Names"), sql);
    // Prepare returns the same slot path, but it has already rewritten that file for this query.
    const std::optional<QString> chosen = session->Prepare(false);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, slot);
    // Queried again before it is read: the slot holds this query's rows now.
    EXPECT_EQ(volibrary::data::ResultFile::Tag(slot), BrowseData::TagFor(sql));
    ASSERT_TRUE(session->Load(*chosen));
    // "Seven" could only come from the database after the update, not from the copied file.
    EXPECT_EQ(session->PageAt(1)->rows[0].cells[0], QStringLiteral("Seven"));
    EXPECT_TRUE(prompter.Errors().empty());
}

TEST_F(BrowseSessionTest, PagesOfSixtyUpToTheListLimitAndTheChosenValueByIndexOrName)
{
    // The return column is named "ID" while the query says "id", and Choose(62) still resolves it,
    // so name matching ignores case here.
    auto session = Session(QStringLiteral("Items"), kItems, QStringLiteral("ID"));
    ASSERT_TRUE(session->Start(false));
    EXPECT_EQ(session->RecordCount(), 501);
    EXPECT_EQ(session->PageCount(), 9);
    EXPECT_EQ(session->StartPage(), 1);
    // Going over the list limit gives an exclamation status, not an error report.
    EXPECT_EQ(session->CurrentStatus().kind, BrowseSession::StatusExclamation);
    EXPECT_EQ(session->CurrentStatus().text,
              QStringLiteral("Your query selected more that 500 records, only 500 have been listed."));
    const std::vector<BrowseSession::Column> columns = session->Columns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].name, QStringLiteral("name"));
    // Text columns align left and the numeric id column aligns right.
    EXPECT_FALSE(columns[0].rightAligned);
    EXPECT_TRUE(columns[1].rightAligned);

    struct PageCase { std::int64_t page; bool exists; int rows; std::int64_t firstPosition; bool back; bool next; };
    // A page's first position is (page - 1) * 60 + 1, so page 2 starts at 61 and page 9 at 481.
    // Page 9 holds 481 to 500 (20 rows), and page 10 does not exist.
    const PageCase cases[] = {{1, true, 60, 1, false, true}, {2, true, 60, 61, true, true},
                              {9, true, 20, 481, true, false}, {10, false, 0, 0, false, false}};
    for (const PageCase& c : cases) {
        // A fixed English locale keeps the month abbreviation in the date text predictable.
        const auto page = session->PageAt(c.page, QLocale(QLocale::English));
        ASSERT_EQ(page.has_value(), c.exists) << c.page;
        if (!page)
            continue;
        EXPECT_EQ(int(page->rows.size()), c.rows) << c.page;
        EXPECT_EQ(page->rows[0].position, c.firstPosition) << c.page;
        EXPECT_EQ(page->view.backEnabled, c.back) << c.page;
        EXPECT_EQ(page->view.nextEnabled, c.next) << c.page;
    }
    // Dates kept as numbers show as dates in a date column.
    EXPECT_EQ(session->PageAt(1, QLocale(QLocale::English))->rows[0].cells[2], QStringLiteral("02-Jan-2024"));
    // Row 19 of page 9 is position 500, the last listed record.
    EXPECT_EQ(session->PageAt(9)->rows[19].cells[0], QStringLiteral("Item 0500"));

    // HasPageBefore and HasPageAfter follow whatever page SetCurrentPage last set.
    session->SetCurrentPage(9);
    EXPECT_TRUE(session->HasPageBefore());
    EXPECT_FALSE(session->HasPageAfter());
    session->SetCurrentPage(1);
    EXPECT_FALSE(session->HasPageBefore());

    // Positions are 1-based. 0, and 502 (past the 501 counted), are both refused.
    EXPECT_FALSE(session->Choose(0));
    EXPECT_FALSE(session->Choose(502));
    // Ids run in order, so position 62 is id 62.
    ASSERT_TRUE(session->Choose(62));
    EXPECT_EQ(session->ReturnValue().toString(), QStringLiteral("62"));
    // By index, and a column that does not exist gives no choice.
    BrowseRequest request = session->Request();
    // Index 0 is the name column, so position 482 gives "Item 0482".
    request.returnColumn = 0;
    session->SetRequest(request);
    ASSERT_TRUE(session->Choose(482));
    EXPECT_EQ(session->ReturnValue().toString(), QStringLiteral("Item 0482"));
    request.returnColumn = QStringLiteral("missing");
    session->SetRequest(request);
    // A failed Choose keeps the value chosen before it.
    EXPECT_FALSE(session->Choose(1));
    EXPECT_EQ(session->ReturnValue().toString(), QStringLiteral("Item 0482"));
    // Closing drops the value and the rows.
    session->Close();
    EXPECT_FALSE(session->ReturnValue().isValid());
    EXPECT_FALSE(session->HasRows());
    EXPECT_FALSE(session->PageAt(1).has_value());
}

TEST_F(BrowseSessionTest, BookmarkKeepsASnapshotOpenedOnItsPageUntilCleared)
{
    // The snapshot path comes from the app data folder alone, not from the title or the query.
    const QString snapshot = BrowseBookmark::SnapshotFile(appData);
    {
        // Scoped so the session is destroyed before the snapshot and registry are checked; the
        // bookmark outlives it.
        auto session = Session(QStringLiteral("Marked"), kItems);
        ASSERT_TRUE(session->Start(false));
        EXPECT_FALSE(session->Bookmarked());
        session->SetCurrentPage(2);
        // Position 61 is the first row of page 2, and it is stored as BookMarkRow with page 2.
        session->SetBookmark(61);
        EXPECT_TRUE(session->Bookmarked());
    }
    EXPECT_TRUE(QFile::exists(snapshot));
    const QString key = BrowseBookmark::RegistryKey();
    EXPECT_EQ(Registry(key, QStringLiteral("BookMarkTitle")), QStringLiteral("Marked"));
    EXPECT_EQ(Registry(key, QStringLiteral("BookMarkPage")), QStringLiteral("2"));
    EXPECT_EQ(Registry(key, QStringLiteral("BookMarkRow")), QStringLiteral("61"));

    // Renames the marked row, so reading the old name proves the snapshot was used.
    vobrowse::testing::ExecSqlite(db, QStringLiteral("UPDATE items SET name = 'Renamed' WHERE id = 61"));
    {
        // The same title opens the snapshot, whatever the query, without asking the database.
        auto session = Session(QStringLiteral("Marked"), kItems);
        // With a bookmark whose title matches, Prepare returns the snapshot path instead of a ring
        // slot.
        const std::optional<QString> file = session->Prepare(false);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(*file, snapshot);
        EXPECT_EQ(session->CacheFile(), snapshot);
        EXPECT_TRUE(session->Bookmarked());
        ASSERT_TRUE(session->Load(*file));
        EXPECT_EQ(session->StartPage(), 2);
        const auto page = session->PageAt(2);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->rows[0].cells[0], QStringLiteral("Item 0061"));
        // Only the stored position, 61, is flagged. Its neighbour and page 1 are not.
        EXPECT_TRUE(page->rows[0].bookmarked);
        EXPECT_FALSE(page->rows[1].bookmarked);
        EXPECT_FALSE(session->PageAt(1)->rows[0].bookmarked);
        // Clearing also drops the session's cache file. After the scope, the snapshot is gone and
        // the title is blank.
        session->ClearBookmark();
        EXPECT_FALSE(session->Bookmarked());
        EXPECT_TRUE(session->CacheFile().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(snapshot));
    EXPECT_EQ(Registry(key, QStringLiteral("BookMarkTitle")), QString());
    // Another title, or an untitled browse, never takes an empty bookmark for its own.
    for (const QString& title : {QStringLiteral("Marked"), QString()}) {
        // Both titles read the database and see "Renamed", not the deleted snapshot.
        auto session = Session(title, QStringLiteral("SELECT name FROM items WHERE id = 61"));
        ASSERT_TRUE(session->Start(false));
        EXPECT_FALSE(session->Bookmarked());
        EXPECT_EQ(session->PageAt(1)->rows[0].cells[0], QStringLiteral("Renamed"));
    }
    EXPECT_TRUE(prompter.Errors().empty());
}

TEST_F(BrowseSessionTest, FailuresEndInAStatusAndAReportNeverAThrow)
{
    // Each case gives the SQL, whether a connection is present, whether Prepare yields a file, how
    // many reports it expects and the status it expects.
    struct FailureCase
    {
        const char* name;
        QString sql;
        bool withConnection;
        bool prepared;      // Prepare gives a file
        int errors;         // reports through the prompter
        int statusKind;
        QString statusText;
    };
    const FailureCase cases[] = {
        // The read-only connection refuses a look-up that would write.
        {"writing", QStringLiteral("DELETE FROM items"), true, false, 1, BrowseSession::StatusExclamation,
         QStringLiteral("Unable to display browse data.")},
        // No rows: no file, nothing to show.
        {"no rows", QStringLiteral("SELECT name FROM items WHERE id < 0"), true, true, 0,
         BrowseSession::StatusInformation, QStringLiteral("No data to display in browse window.")},
        // No connection and nothing cached.
        {"no connection", QStringLiteral("SELECT name FROM items"), false, true, 0,
         BrowseSession::StatusInformation, QStringLiteral("No data to display in browse window.")},
    };
    for (const FailureCase& c : cases) {
        // Cleared per case so that each error count covers only that case.
        prompter.Clear();
        auto session = Session(QString::fromLatin1(c.name), c.sql);
        if (!c.withConnection)
            session->SetConnection(nullptr);
        // Slot 0 and a forced Prepare mean that no cached file can stand in for the query.
        session->Cache().SetLastBrowseID(0);
        const std::optional<QString> file = session->Prepare(true);
        ASSERT_EQ(file.has_value(), c.prepared) << c.name;
        // A file with no rows still loads; it just holds nothing to show.
        if (file) {
            EXPECT_TRUE(session->Load(*file)) << c.name;
        }
        EXPECT_FALSE(session->HasRows()) << c.name;
        EXPECT_EQ(session->RecordCount(), 0) << c.name;
        EXPECT_EQ(session->CurrentStatus().kind, c.statusKind) << c.name;
        EXPECT_EQ(session->CurrentStatus().text, c.statusText) << c.name;
        ASSERT_EQ(int(prompter.Errors().size()), c.errors) << c.name;
        if (c.errors) {
            // The report names the procedure and carries the session's own application label.
            EXPECT_EQ(prompter.Errors()[0].procedureName, QStringLiteral("frmBrowse.StartBrowse"));
            EXPECT_EQ(prompter.Errors()[0].applicationName, session->AppLabel());
        }
    }
    // The row count is unchanged, which proves the DELETE never ran.
    EXPECT_EQ(vobrowse::testing::CountItems(db), 1000);
}

TEST(BrowseSessionLabel, VersionTextHasMajorDotMinorAndRevision)
{
    // The text is the major version, a dot, then the minor and revision digits run together:
    // (1,0,2) gives 1.02 and (1,2,3) gives 1.23.
    EXPECT_EQ(BrowseSession::AppLabelFor(1, 0, 2), QStringLiteral("voBrowse Ver(1.02)"));
    EXPECT_EQ(BrowseSession::AppLabelFor(1, 2, 3), QStringLiteral("voBrowse Ver(1.23)"));
}

} // namespace
