// The cache ring: slots in the registry, slot files, same-day reuse.

#include "browsecache.h"

#include <volibrary/system/clsregistrydata.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using vobrowse::internal::BrowseCache;

namespace {

// Every registry read and write in these tests goes under this root.
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");

class BrowseCacheTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The registry lives in files inside the temporary directory, and gtest builds a new fixture
    // for each test, so no ring state carries from one test to the next.
    volibrary::clsRegistryData registry{dir.filePath(QStringLiteral("user")), dir.filePath(QStringLiteral("machine"))};
    QString appData = dir.filePath(QStringLiteral("data"));

    // Slot files are placed under appData, so the folder has to exist before anything is written
    // there.
    void SetUp() override { QDir().mkpath(appData); }

    QString Registry(const QString& key, const QString& value) const
    {
        // Reads back the stored string so a test can check what Save wrote.
        return registry.GetKeyValue({}, kRoot, key, value).toString();
    }
};

// With nothing stored, the ring has five slots. Texts 1 to 5 fill slots 1 to 5, then texts 6 and 7
// overwrite slots 1 and 2, while slot 3 keeps "SELECT 3".
TEST_F(BrowseCacheTest, NewTextsTakeFreeSlotsThenRotateThroughTheRing)
{
    BrowseCache cache(registry, appData);
    cache.Load();
    ASSERT_EQ(cache.RetainBrowseCount(), 5);
    QString current;
    // Each browse object starts with no file of its own.
    for (int n = 1; n <= 5; ++n) {
        current.clear();
        const BrowseCache::Choice choice = cache.Choose(QStringLiteral("SELECT %1").arg(n), false, current);
        EXPECT_EQ(choice.file, QDir(appData).filePath(QStringLiteral("voBrowse%1.ado").arg(n)));
        EXPECT_TRUE(choice.newQuery);
        EXPECT_EQ(cache.LastBrowseID(), n);
        // A brand-new text leaves the browse's current file empty even though choice.file names
        // its slot; only a reused text sets it, as the next test shows.
        EXPECT_EQ(current, QString());
    }
    // Full ring: the next text takes slot 1, the one after slot 2.
    current.clear();
    EXPECT_TRUE(cache.Choose(QStringLiteral("SELECT 6"), false, current).file.endsWith(QLatin1String("voBrowse1.ado")));
    current.clear();
    EXPECT_TRUE(cache.Choose(QStringLiteral("SELECT 7"), false, current).file.endsWith(QLatin1String("voBrowse2.ado")));
    EXPECT_EQ(cache.Query(1), QStringLiteral("SELECT 6"));
    EXPECT_EQ(cache.Query(2), QStringLiteral("SELECT 7"));
    EXPECT_EQ(cache.Query(3), QStringLiteral("SELECT 3"));

    // The ring survives in the registry for the next program.
    cache.Save();
    BrowseCache reread(registry, appData);
    reread.Load();
    // Slot 2 is where "SELECT 7" went, so it is the last slot saved.
    EXPECT_EQ(reread.LastBrowseID(), 2);
    EXPECT_EQ(reread.Query(1), QStringLiteral("SELECT 6"));
    EXPECT_EQ(Registry(QStringLiteral("Software\\VornicOffice\\Browse\\Browse3"), QStringLiteral("Query")),
              QStringLiteral("SELECT 3"));
}

// Texts are matched without regard to case, so the second text finds slot 1 and needs no new
// query.
TEST_F(BrowseCacheTest, SameTextInAnyCaseReusesItsSlotAndBecomesTheBrowsesFile)
{
    BrowseCache cache(registry, appData);
    cache.Load();
    QString current;
    cache.Choose(QStringLiteral("SELECT name FROM regions"), false, current);
    current.clear();
    const BrowseCache::Choice again = cache.Choose(QStringLiteral("select NAME from REGIONS"), false, current);
    EXPECT_FALSE(again.newQuery);
    EXPECT_TRUE(again.file.endsWith(QLatin1String("voBrowse1.ado")));
    EXPECT_EQ(current, again.file);
    // A refresh of that browse queries again into the same slot.
    const BrowseCache::Choice refreshed = cache.Choose(QStringLiteral("select NAME from REGIONS"), true, current);
    EXPECT_TRUE(refreshed.newQuery);
    EXPECT_EQ(refreshed.file, again.file);
}

// The ring is preset to five slots with the last ID at 3. After the last ID is set to 0, the query
// goes to the slot 0 file, and none of slots 1 to 5 gains a text.
TEST_F(BrowseCacheTest, UncachedBrowseWritesSlotZeroAndLeavesTheRingAlone)
{
    registry.SetKeyValue({}, kRoot, BrowseCache::RegistryKey(), QStringLiteral("RetainBrowseCount"), 5);
    registry.SetKeyValue({}, kRoot, BrowseCache::RegistryKey(), QStringLiteral("LastBrowseID"), 3);
    BrowseCache cache(registry, appData);
    cache.Load();
    cache.SetLastBrowseID(0); // what an uncached browse does first
    QString current;
    const BrowseCache::Choice choice = cache.Choose(QStringLiteral("SELECT 1"), true, current);
    EXPECT_TRUE(choice.newQuery);
    EXPECT_TRUE(choice.file.endsWith(QLatin1String("voBrowse0.ado")));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(cache.Query(n), QString());
}

TEST_F(BrowseCacheTest, RingSizeFromTheRegistryIsAtLeastFiveAndBounded)
{
    struct Case { QString stored; int count; };
    // A stored 2 is raised to 5, text that is not a number falls back to 5, and 999999 is capped
    // at 1000.
    const Case cases[] = {{QStringLiteral("2"), 5}, {QStringLiteral("8"), 8}, {QStringLiteral("junk"), 5},
                          {QStringLiteral("999999"), 1000}};
    for (const Case& c : cases) {
        registry.SetKeyValue({}, kRoot, BrowseCache::RegistryKey(), QStringLiteral("RetainBrowseCount"), c.stored);
        BrowseCache cache(registry, appData);
        cache.Load();
        EXPECT_EQ(cache.RetainBrowseCount(), c.count) << c.stored.toStdString();
    }
    // A last slot beyond the ring (written by a program with a larger ring) restarts it.
    registry.SetKeyValue({}, kRoot, BrowseCache::RegistryKey(), QStringLiteral("RetainBrowseCount"), 5);
    // A last ID of 9 does not fit a five-slot ring, so Load resets it to 0.
    registry.SetKeyValue({}, kRoot, BrowseCache::RegistryKey(), QStringLiteral("LastBrowseID"), 9);
    BrowseCache cache(registry, appData);
    cache.Load();
    EXPECT_EQ(cache.LastBrowseID(), 0);
}

// Freshness follows the modification date: a missing file is stale, a file written now is fresh,
// and one dated a day back is stale.
TEST_F(BrowseCacheTest, AFileIsFreshOnlyOnTheDayItWasWritten)
{
    const QString path = QDir(appData).filePath(QStringLiteral("voBrowse1.ado"));
    EXPECT_TRUE(BrowseCache::IsStale(path)); // missing
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    EXPECT_FALSE(BrowseCache::IsStale(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // setFileTime works only on an open file, hence the second open.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(BrowseCache::IsStale(path));
}

} // namespace
