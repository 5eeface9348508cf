// The filters' look-up buttons on the sample report: the look-up window opens on the report's
// connection with the filter's value in its SQL, a pick fills the filter by the filter's own
// rules and makes the data cache invalid, and a writing look-up never runs.

#include "ui/uitestsupport.h"

#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"
#include "core/run/reportsession.h"
#include "core/sql/sqlreadonlyguard.h"
#include "ui/window/frmreport.h"
#include "ui/window/maintoolbar.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QTreeWidget>

using namespace tabulor;
using namespace tabulor::ui;
using tabulor::uitest::ModalAnswer;

namespace {

// Writes a report file with one filter into dir and gives back what WriteReport returns, which the
// tests pass straight to Load. The filter is parameter 1, named :v, with the given DataType and
// look-up SQL. Its condition "1 = 1" leaves the main query over regions unchanged whatever the
// value. The look-up text is put in as it stands, so any "\r\n" inside it starts further lines of
// the parameter section.
QString LookupReport(QTemporaryDir& dir, const QString& type, const QString& lookup)
{
    return uitest::WriteReport(dir, QStringLiteral("lookup.tqf"),
        QStringLiteral("[TABULOR-QUERY-FILE]\r\n[DATA-CONNECTION]\r\nDataSourceName=Driver=SQLite3;Database=")
            + uitest::SampleDatabase()
            + QStringLiteral("\r\n\r\n[REPORT-SETTINGS]\r\nReportTitle=Look-up\r\n\r\n[SQL-QUERY]\r\n"
                             "SELECT name FROM regions\r\n\r\n[PARAMETER1]\r\nNameInSQL=:v\r\nDisplayLabel=Value\r\n"
                             "DataType=")
            + type + QStringLiteral("\r\nSQLCondition=1 = 1\r\nParamLookupSQL=") + lookup + QStringLiteral("\r\n\r\n"));
}

// Uses an exact, case-sensitive match on column 0. The first match is used, and null comes back
// when no row has the text.
QTreeWidgetItem* RowWithText(QTreeWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestFilterLookup : public QObject
{
    Q_OBJECT

private slots:
    void pickFillsTheFilterAndInvalidatesTheDataCache()
    {
        frmReport w;
        w.show();
        w.Load(uitest::SampleReport());
        // The report is run first so the data cache starts valid; without it, the check after the
        // pick could not show that the pick invalidated the cache.
        w.Toolbar()->Button(MainToolbar::Refresh)->click();
        QVERIFY(w.Session().DataCacheValid());
        auto* button = w.findChild<QToolButton*>(QStringLiteral("cmdBrowse1"));
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QStringList listed;
        QString caption;
        // Everything about the look-up window is read inside the callback, while the modal is
        // still open. The single left click on "North" is the pick.
        ModalAnswer answer([&](QWidget* modal) {
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("ListView"));
            caption = modal->windowTitle();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed << list->topLevelItem(i)->text(0);
            QTreeWidgetItem* north = RowWithText(list, QStringLiteral("North"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(north).center());
        });
        button->click();
        QVERIFY(answer.Seen());
        // The caption is "Browse - " followed by the button's tool tip, which the panel tests show
        // as "LOOKUP  [Region]".
        QCOMPARE(caption, QStringLiteral("Browse - LOOKUP  [Region]"));
        // A name with a non-ASCII letter must come through the look-up unchanged.
        QVERIFY(listed.contains(QStringLiteral("Zürich")));
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtObject1"));
        QCOMPARE(box->text(), QStringLiteral("North"));
        QCOMPARE(w.Session().Parameters().Item(1).InputText(), QStringLiteral("North"));
        QVERIFY(!w.Session().DataCacheValid());
        // QTRY_COMPARE polls, so focus may come back to the box after the modal has gone rather
        // than at once.
        QTRY_COMPARE(w.focusWidget(), static_cast<QWidget*>(box));
    }

    void lookupSeesTheFilterValueAndClosingKeepsIt()
    {
        frmReport w;
        w.show();
        w.Load(uitest::SampleReport());
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtObject1"));
        // The value is set by program, not typed, so it reaches the look-up without passing the
        // key rules.
        box->setText(QStringLiteral("Ea"));
        QStringList listed;
        ModalAnswer answer([&](QWidget* modal) {
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("ListView"));
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed << list->topLevelItem(i)->text(0);
            // Escape closes the window without a pick.
            QTest::keyClick(list, Qt::Key_Escape);
        });
        w.findChild<QToolButton*>(QStringLiteral("cmdBrowse1"))->click();
        QVERIFY(answer.Seen());
        // From "Ea" only East is listed, so the look-up SQL ran with the box's current value in
        // it.
        QCOMPARE(listed, QStringList{QStringLiteral("East")});
        QCOMPARE(box->text(), QStringLiteral("Ea"));
    }

    // The look-up's lines are joined for the look-up window, but a "--" comment still ends at its
    // line break: the WHERE after it narrows the list.
    void lineCommentEndsAtItsLineBreak()
    {
        QTemporaryDir dir;
        frmReport w;
        w.show();
        w.Load(LookupReport(dir, QStringLiteral("Text"),
                            QStringLiteral("SELECT name FROM regions -- every region\r\n"
                                           "  WHERE name = 'North' -- just one\r\n  ORDER BY name")));
        QStringList listed;
        ModalAnswer answer([&](QWidget* modal) {
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("ListView"));
            // Any other modal, such as a message box, is closed so the test cannot hang; listed
            // then stays empty and the comparison below fails.
            if (!list) {
                modal->close();
                return;
            }
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed << list->topLevelItem(i)->text(0);
            QTest::keyClick(list, Qt::Key_Escape);
        });
        w.findChild<QToolButton*>(QStringLiteral("cmdBrowse1"))->click();
        QVERIFY(answer.Seen());
        // Had the first "--" comment run on to the end of the joined text, the WHERE would be lost
        // and every region listed.
        QCOMPARE(listed, QStringList{QStringLiteral("North")});
    }

    void numberFilterKeepsOnlyWhatItsKeysAllow_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("expected");
        // Number keys allow digits and the point but no blanks, so ' 12.5 ' becomes "12.5". Every
        // letter of "North" is dropped, leaving nothing.
        QTest::newRow("number") << QStringLiteral("SELECT ' 12.5 ' AS v") << QStringLiteral("12.5");
        QTest::newRow("word") << QStringLiteral("SELECT 'North' AS v") << QString();
    }

    void numberFilterKeepsOnlyWhatItsKeysAllow()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        frmReport w;
        w.show();
        w.Load(LookupReport(dir, QStringLiteral("Number"), lookup));
        ModalAnswer answer([](QWidget* modal) {
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("ListView"));
            // Making the first row current and pressing Return is the keyboard way to pick it.
            list->setCurrentItem(list->topLevelItem(0));
            QTest::keyClick(list, Qt::Key_Return);
        });
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtObject1"));
        // The box holds 7 beforehand, so the empty result in the "word" row proves the pick
        // replaced the old value instead of being ignored.
        box->setText(QStringLiteral("7"));
        w.findChild<QToolButton*>(QStringLiteral("cmdBrowse1"))->click();
        QVERIFY(answer.Seen());
        QCOMPARE(box->text(), expected);
    }

    void writingLookupIsRefusedBeforeItRuns()
    {
        QTemporaryDir dir;
        frmReport w;
        w.show();
        // A DELETE as look-up: the button must show the read-only guard's message instead of
        // listing anything.
        w.Load(LookupReport(dir, QStringLiteral("Text"), QStringLiteral("DELETE FROM regions WHERE name = ':v'")));
        QString text;
        ModalAnswer answer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                text = box->text();
            modal->close();
        });
        w.findChild<QToolButton*>(QStringLiteral("cmdBrowse1"))->click();
        QVERIFY(answer.Seen());
        QCOMPARE(text, SqlReadOnlyGuard::MessageText());
        // The regions are all still there.
        QStringList listed;
        ModalAnswer second([&](QWidget* modal) {
            auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("ListView"));
            if (list)
                listed << QString::number(list->topLevelItemCount());
            modal->close();
        });
        // The look-up is swapped for a plain SELECT and the report is run again, so the next click
        // opens the list and counts what is left.
        w.Session().Parameters().Item(1).SetParamLookupSQL(QStringLiteral("SELECT name FROM regions"));
        w.Session().ResetFilterValues();
        w.Toolbar()->Button(MainToolbar::Refresh)->click();
        w.findChild<QToolButton*>(QStringLiteral("cmdBrowse1"))->click();
        // Six rows means the sample's regions are all still there, so the DELETE never ran.
        QCOMPARE(listed, QStringList{QStringLiteral("6")});
    }
};

TABULOR_QTEST_MAIN(TestFilterLookup)
#include "test_filterlookup.moc"
