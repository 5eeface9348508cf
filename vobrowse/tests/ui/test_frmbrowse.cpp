// The look-up window driven as a user drives it: keys, header clicks, mouse picks, the bookmark,
// same-day reuse of the cache and refused writing look-ups. Controls are found by object name.

#include "browsebookmark.h"
#include "frmbrowse.h"
#include "support/browsetestdb.h"

#include <support/scriptedprompter.h>
#include <vobrowse/clsbrowse.h>
#include <volibrary/system/clsregistrydata.h>
#include <volibrary/system/clswinfunctions.h>
#include <volibrary/data/connection.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using vobrowse::internal::frmBrowse;

namespace {

// With the 1000 seeded rows this lists 500 records over 9 pages of 60, the last page holding 20.
const QString kItems = QStringLiteral("SELECT name, id, order_date FROM items ORDER BY id");

// Runs `handler` on the look-up window once it shows modally; closes any modal window that is
// still open after a few seconds so that a fault never hangs the run.
class WhenShown
{
public:
    // Must be created before StartBrowse, which blocks in the modal loop; the timers fire inside
    // that loop. Every 20 ms it looks for the look-up window. The guard closes any modal window
    // left open after 15 s, so StartBrowse returns even if a check fails. Both timers are members
    // and stop when the object is destroyed.
    explicit WhenShown(std::function<void(frmBrowse*)> handler)
        : m_handler(std::move(handler))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Any other modal widget is ignored, and polling goes on.
            auto* window = qobject_cast<frmBrowse*>(QApplication::activeModalWidget());
            if (!window)
                return;
            // Stopped before the handler runs, so the handler runs once even if it spins the event
            // loop (QTRY_ waits).
            m_timer.stop();
            m_seen = true;
            window->activateWindow();
            // Key clicks in the handlers go to the list, so it is given focus first.
            window->findChild<QTreeWidget*>(QStringLiteral("ListView"))->setFocus();
            m_handler(window);
            // If the handler did not pick or close, the window is rejected so StartBrowse returns.
            if (window->isVisible())
                window->reject();
        });
        m_timer.start();
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_guard.start(15000);
    }
    // False when the window never appeared, as with a refused look-up.
    bool Seen() const { return m_seen; }

private:
    std::function<void(frmBrowse*)> m_handler;
    QTimer m_timer;
    QTimer m_guard;
    bool m_seen = false;
};

// All controls are found by object name and assumed present; a missing one yields a null pointer.
QTreeWidget* List(frmBrowse* w) { return w->findChild<QTreeWidget*>(QStringLiteral("ListView")); }
QToolButton* Button(frmBrowse* w, const char* key) { return w->findChild<QToolButton*>(QString::fromLatin1(key)); }
QString PageText(frmBrowse* w) { return w->findChild<QLabel*>(QStringLiteral("lblToolbarText"))->text(); }
QString Status(frmBrowse* w) { return w->findChild<QLabel*>(QStringLiteral("Message"))->text(); }

void ClickRow(QTreeWidget* list, int row, Qt::MouseButton button = Qt::LeftButton)
{
    // Clicks the centre of the row's visual rectangle, so the row must be on screen.
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), button, {}, rect.center());
}

void ClickHeader(QTreeWidget* list, int column)
{
    QHeaderView* header = list->header();
    // sectionViewportPosition accounts for horizontal scrolling, so the click lands in the middle
    // of the column's section.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestFrmBrowse : public QObject
{
    Q_OBJECT

private:
    // QTest runs every slot on this one object, so the database, connection and prompter are
    // shared. Tests that rename rows set them back at the end.
    QTemporaryDir m_dir;
    QString m_db;
    volibrary::data::Connection m_connection;
    volibrary::testing::ScriptedPrompter m_prompter;

    // The folder where the window keeps its cache slots and bookmark snapshot; tests look for
    // files there.
    QString AppData() const
    {
        return volibrary::clsWinFunctions::GetSpecialFolder(volibrary::enuSpecialFolder::vbApplicationData);
    }

private slots:
    // Runs once, before all test slots: seeds 1000 rows and opens the shared connection.
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("items.sqlite"));
        vobrowse::testing::CreateItems(m_db, 1000);
        m_connection.Open(m_db);
    }

    // Runs before each slot, so error counts cover that slot only.
    void init() { m_prompter.Clear(); }

    void pagingKeysAndMousePick()
    {
        vobrowse::clsBrowse browse(&m_prompter);
        WhenShown answer([](frmBrowse* w) {
            QTreeWidget* list = List(w);
            // The title "Items" gets the "Browse - " prefix (see CaptionFor below).
            QCOMPARE(w->windowTitle(), QStringLiteral("Browse - Items"));
            QCOMPARE(list->topLevelItemCount(), 60);
            QCOMPARE(PageText(w), QStringLiteral("Page 1 of 9"));
            QCOMPARE(Status(w), QStringLiteral("Your query selected more that 500 records, only 500 have been listed."));
            QVERIFY(!Button(w, "Back")->isEnabled());
            QVERIFY(Button(w, "Next")->isEnabled());
            // Dates kept as numbers show as dates in a date column; numbers align right.
            QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("02-Jan-2024"));
            QVERIFY(list->topLevelItem(0)->textAlignment(1) & Qt::AlignRight);

            // The page change may happen after the key event, hence QTRY_COMPARE.
            QTest::keyClick(list, Qt::Key_N, Qt::AltModifier);
            QTRY_COMPARE(PageText(w), QStringLiteral("Page 2 of 9"));
            QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Item 0061"));
            // Page Down moves to the next page only from the last row.
            list->setCurrentItem(list->topLevelItem(59));
            QTest::keyClick(list, Qt::Key_PageDown);
            QCOMPARE(PageText(w), QStringLiteral("Page 3 of 9"));
            list->setCurrentItem(list->topLevelItem(0));
            QTest::keyClick(list, Qt::Key_PageUp);
            QCOMPARE(PageText(w), QStringLiteral("Page 2 of 9"));
            QTest::keyClick(list, Qt::Key_B, Qt::AltModifier);
            QTRY_COMPARE(PageText(w), QStringLiteral("Page 1 of 9"));
            QVERIFY(!Button(w, "Back")->isEnabled());
            QTest::keyClick(list, Qt::Key_B, Qt::AltModifier); // nothing before page 1
            QCOMPARE(PageText(w), QStringLiteral("Page 1 of 9"));

            // The Bottom action jumps straight to the last page.
            w->findChild<QAction*>(QStringLiteral("Bottom"))->trigger();
            QCOMPARE(PageText(w), QStringLiteral("Page 9 of 9"));
            QCOMPARE(list->topLevelItemCount(), 20); // the 501st record is not listed
            QVERIFY(!Button(w, "Next")->isEnabled());
            list->setCurrentItem(list->topLevelItem(19));
            // On page 9, neither Page Down from the last row nor Alt+N moves on.
            QTest::keyClick(list, Qt::Key_PageDown);
            QTest::keyClick(list, Qt::Key_N, Qt::AltModifier);
            QCOMPARE(PageText(w), QStringLiteral("Page 9 of 9"));
            QCOMPARE(list->topLevelItem(19)->text(0), QStringLiteral("Item 0500"));

            // Row 1 of page 9 is position 482, and with return column 0 a single left click
            // returns its name, "Item 0482".
            ClickRow(list, 1);
        });
        const QVariant picked = browse.StartBrowse(QString(), QString(), QStringLiteral("Items"), 0, kItems, false,
                                                   &m_connection, nullptr);
        QVERIFY(answer.Seen());
        QCOMPARE(picked.toString(), QStringLiteral("Item 0482"));
        QVERIFY(m_prompter.Errors().empty());
    }

    void headerSortFlipsOrderAndEnterPicksByFieldName()
    {
        vobrowse::clsBrowse browse(&m_prompter);
        WhenShown answer([](frmBrowse* w) {
            QTreeWidget* list = List(w);
            ClickHeader(list, 0);
            // The first click sorts only the 60 rows of the current page, in descending order, so
            // "Item 0060" comes first and the column gets a sort icon.
            QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Item 0060"));
            QVERIFY(!list->headerItem()->icon(0).isNull());
            // The next click sorts ascending whatever the column, as text.
            ClickHeader(list, 1);
            // Sorting as text puts "10" right after "1". The icon moves to the clicked column.
            QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("1"));
            QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("10"));
            QVERIFY(list->headerItem()->icon(0).isNull());
            QVERIFY(!list->headerItem()->icon(1).isNull());
            list->setCurrentItem(list->topLevelItem(1));
            // Row 1 now holds id 10, and Return gives the "ID" field, "10".
            QTest::keyClick(list, Qt::Key_Return);
        });
        const QVariant picked = browse.StartBrowse(QString(), QString(), QStringLiteral("Item browse"),
                                                   QStringLiteral("ID"), kItems, false, &m_connection, nullptr);
        QCOMPARE(picked.toString(), QStringLiteral("10"));
    }

    void enterPicksTheHighlightedRowOfAFreshPage()
    {
        vobrowse::clsBrowse browse(&m_prompter);
        WhenShown answer([](frmBrowse* w) {
            QTest::keyClick(List(w), Qt::Key_N, Qt::AltModifier);
            QTRY_COMPARE(PageText(w), QStringLiteral("Page 2 of 9"));
            // A freshly shown page has no selection.
            QVERIFY(List(w)->selectedItems().isEmpty());
            // Down lands on the page's second row, position 62, and keypad Enter returns its id
            // column (index 1).
            QTest::keyClick(List(w), Qt::Key_Down);
            QTest::keyClick(List(w), Qt::Key_Enter, Qt::KeypadModifier);
        });
        const QVariant picked = browse.StartBrowse(QString(), QString(), QStringLiteral("Items"), 1, kItems, false,
                                                   &m_connection, nullptr);
        QCOMPARE(picked.toString(), QStringLiteral("62"));
    }

    void sameDayCacheIsReusedAndUncachedBrowsesUseTheScratchSlot()
    {
        const QString sql = QStringLiteral("SELECT name FROM items WHERE id <= 3 ORDER BY id");
        // Each call builds a fresh look-up object, so reuse can only come from the files and
        // registry values left by earlier calls.
        const auto firstName = [&](bool cache) {
            vobrowse::clsBrowse browse(&m_prompter);
            QString seen;
            WhenShown answer([&](frmBrowse* w) { seen = List(w)->topLevelItem(0)->text(0); });
            browse.StartBrowse(QString(), QString(), QStringLiteral("Cached"), 0, sql, cache, &m_connection, nullptr);
            return seen;
        };
        QCOMPARE(firstName(true), QStringLiteral("Item 0001"));
        // Default-constructed, it reads the store that the look-up objects wrote to.
        volibrary::clsRegistryData registry;
        QCOMPARE(registry.GetKeyValue({}, QStringLiteral("HKEY_CURRENT_USER"),
                                      QStringLiteral("Software\\VornicOffice\\Browse\\Browse1"), QStringLiteral("Query"))
                     .toString(),
                 sql);
        vobrowse::testing::ExecSqlite(m_db, QStringLiteral("UPDATE items SET name = 'Renamed' WHERE id = 1"));
        // Same text in another case, same day: the database is not asked again.
        QCOMPARE(firstName(true), QStringLiteral("Item 0001"));
        // Without caching the query always runs (into slot 0, the ring untouched).
        QCOMPARE(firstName(false), QStringLiteral("Renamed"));
        QVERIFY(QFile::exists(QDir(AppData()).filePath(QStringLiteral("voBrowse0.ado"))));
        QCOMPARE(registry.GetKeyValue({}, QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Software\\VornicOffice\\Browse"),
                                      QStringLiteral("LastBrowseID")).toString(),
                 QStringLiteral("1"));
        // The next day the cached file is stale and the query runs again.
        QFile file(QDir(AppData()).filePath(QStringLiteral("voBrowse1.ado")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(firstName(true), QStringLiteral("Renamed"));
        // Restores row 1 for the slots that run later.
        vobrowse::testing::ExecSqlite(m_db, QStringLiteral("UPDATE items SET name = 'Item 0001' WHERE id = 1"));
    }

    void damagedCacheFileIsQueriedAgainNotShown()
    {
        const QString sql = QStringLiteral("SELECT name FROM items WHERE id = 7");
        const auto show = [&] {
            vobrowse::clsBrowse browse(&m_prompter);
            QString seen;
            WhenShown answer([&](frmBrowse* w) { seen = List(w)->topLevelItem(0)->text(0); });
            browse.StartBrowse(QString(), QString(), QStringLiteral("Seven"), 0, sql, true, &m_connection, nullptr);
            return seen;
        };
        QCOMPARE(show(), QStringLiteral("Item 0007"));
        vobrowse::clsBrowse probe(&m_prompter);
        // The slot that the first show wrote to, taken from the cache's last browse ID.
        const QString path = probe.Window().Cache().SlotFile(probe.Window().Cache().LastBrowseID());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        file.seek(size - 12);
        file.write("garbage!");
        file.close();
        // The same name and no report show that the damaged file was re-queried, not shown.
        QCOMPARE(show(), QStringLiteral("Item 0007"));
        QVERIFY(m_prompter.Errors().empty());
    }

    void bookmarkSnapshotOpensOnItsPageWithoutQuerying()
    {
        const QString snapshot = vobrowse::internal::BrowseBookmark::SnapshotFile(AppData());
        {
            vobrowse::clsBrowse browse(&m_prompter);
            WhenShown answer([](frmBrowse* w) {
                QTest::keyClick(List(w), Qt::Key_N, Qt::AltModifier);
                QTRY_COMPARE(PageText(w), QStringLiteral("Page 2 of 9"));
                // Clears the selection so the mark falls on the page's first row, position 61.
                List(w)->clearSelection();
                // No row selected: the page's first row carries the bookmark.
                QTest::keyClick(List(w), Qt::Key_M, Qt::AltModifier);
                QTRY_VERIFY(Button(w, "BookMark")->isChecked());
                QVERIFY(!List(w)->topLevelItem(0)->icon(0).isNull());
                // The popup menu option stays checked in step with the bookmark button.
                QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuPopupOptions7"))->isChecked());
            });
            browse.StartBrowse(QString(), QString(), QStringLiteral("Marked"), 0, kItems, false, &m_connection, nullptr);
        }
        QVERIFY(QFile::exists(snapshot));
        volibrary::clsRegistryData registry;
        const QString key = vobrowse::internal::BrowseBookmark::RegistryKey();
        const auto value = [&](const char* name) {
            return registry.GetKeyValue({}, QStringLiteral("HKEY_CURRENT_USER"), key, QString::fromLatin1(name)).toString();
        };
        QCOMPARE(value("BookMarkTitle"), QStringLiteral("Marked"));
        QCOMPARE(value("BookMarkPage"), QStringLiteral("2"));
        QCOMPARE(value("BookMarkRow"), QStringLiteral("61"));

        vobrowse::testing::ExecSqlite(m_db, QStringLiteral("UPDATE items SET name = 'Renamed' WHERE id = 61"));
        {
            vobrowse::clsBrowse browse(&m_prompter);
            // The window opens on the bookmarked page with the snapshot's old name, and only the
            // marked row has the icon. Alt+M then clears the bookmark.
            WhenShown answer([](frmBrowse* w) {
                QCOMPARE(PageText(w), QStringLiteral("Page 2 of 9"));
                QVERIFY(Button(w, "BookMark")->isChecked());
                QCOMPARE(List(w)->topLevelItem(0)->text(0), QStringLiteral("Item 0061")); // the snapshot
                QVERIFY(!List(w)->topLevelItem(0)->icon(0).isNull());
                QVERIFY(List(w)->topLevelItem(1)->icon(0).isNull());
                QTest::keyClick(List(w), Qt::Key_M, Qt::AltModifier); // release: cleared
                QTRY_VERIFY(!Button(w, "BookMark")->isChecked());
            });
            browse.StartBrowse(QString(), QString(), QStringLiteral("Marked"), 0, kItems, false, &m_connection, nullptr);
            QVERIFY(answer.Seen());
        }
        QVERIFY(!QFile::exists(snapshot));
        QCOMPARE(value("BookMarkTitle"), QString());
        {
            vobrowse::clsBrowse browse(&m_prompter);
            QString page;
            QString name;
            WhenShown answer([&](frmBrowse* w) {
                page = PageText(w);
                name = List(w)->topLevelItem(0)->text(0);
            });
            // The same title with a new query, after clearing: the database is read, so one page
            // with "Renamed".
            browse.StartBrowse(QString(), QString(), QStringLiteral("Marked"), 0,
                               QStringLiteral("SELECT name FROM items WHERE id = 61"), false, &m_connection, nullptr);
            QCOMPARE(page, QStringLiteral("Page 1 of 1"));
            QCOMPARE(name, QStringLiteral("Renamed"));
        }
        // Restores row 61 for the slots that run later.
        vobrowse::testing::ExecSqlite(m_db, QStringLiteral("UPDATE items SET name = 'Item 0061' WHERE id = 61"));
    }

    void writingLookupIsRefusedWithAMessageAndChangesNothing()
    {
        vobrowse::clsBrowse browse(&m_prompter);
        // The empty handler still brings the guard timer, in case a window does open.
        WhenShown answer([](frmBrowse*) {});
        const QVariant picked = browse.StartBrowse(QString(), QString(), QStringLiteral("Bad"), 0,
                                                   QStringLiteral("DELETE FROM items"), false, &m_connection, nullptr);
        // No value is returned, no window is shown, one report is made and the status is set. The
        // unchanged count proves nothing was deleted.
        QVERIFY(!picked.isValid());
        QVERIFY(!answer.Seen());
        QCOMPARE(int(m_prompter.Errors().size()), 1);
        QCOMPARE(m_prompter.Errors()[0].procedureName, QStringLiteral("frmBrowse.StartBrowse"));
        QVERIFY(m_prompter.Errors()[0].applicationName.startsWith(QStringLiteral("voBrowse Ver(")));
        QVERIFY(!m_prompter.Errors()[0].message.isEmpty());
        QCOMPARE(browse.Window().StatusText(), QStringLiteral("Unable to display browse data."));
        QCOMPARE(vobrowse::testing::CountItems(m_db), 1000);
    }

    void appLabelAndCaption()
    {
        QCOMPARE(frmBrowse::AppLabelFor(1, 0, 2), QStringLiteral("voBrowse Ver(1.02)"));
        QCOMPARE(frmBrowse::AppLabelFor(1, 2, 3), QStringLiteral("voBrowse Ver(1.23)"));
        // "LOOKUP browse" is kept as it is, while "LOOKUP  [Region]" gets the "Browse - " prefix.
        QCOMPARE(frmBrowse::CaptionFor(QStringLiteral("LOOKUP browse")), QStringLiteral("LOOKUP browse"));
        QCOMPARE(frmBrowse::CaptionFor(QStringLiteral("LOOKUP  [Region]")), QStringLiteral("Browse - LOOKUP  [Region]"));
    }
};

int main(int argc, char* argv[])
{
    // Private XDG folders: the test never touches the user's registry files or caches.
    QTemporaryDir home;
    // The temporary home outlives the application because it is declared first and destroyed only
    // after qExec returns.
    for (const char* name : {"config", "data", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(name));
    // The runtime folder is made owner-only, the access an XDG runtime directory is expected to
    // have.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
    // The environment is set before the application is created, so everything it starts sees the
    // private folders.
    QApplication app(argc, argv);
    TestFrmBrowse test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_frmbrowse.moc"
