// The filter panel of the main window: controls per filter, the two-column layout, key filters,
// the grid emptied by typing, Enter running the report again, label click and rename, and the
// message for missing values.

#include "ui/uitestsupport.h"

#include "core/filters/filtervalue.h"
#include "core/run/reportsession.h"
#include "core/grid/resultsgrid.h"
#include "ui/filters/filterpanel.h"
#include "ui/window/frmreport.h"
#include "ui/filters/nullabledateedit.h"
#include "ui/window/statusbarpanels.h"
#include "ui/common/twips.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTextCharFormat>
#include <QToolButton>

#include <ctime>

using namespace tabulor;
using namespace tabulor::ui;
using tabulor::uitest::ModalAnswer;

// Each test gets a new window from init, with the sample report loaded and run, and loses it in
// cleanup. No filter value or layout change carries over between tests.
class TestFilterPanel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<frmReport> m_window;

    // Finds a child of the window by objectName, given in Latin-1. Returns null when no child of
    // that type has the name.
    template <typename T>
    T* Child(const char* name) const
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        m_window = std::make_unique<frmReport>();
        m_window->Load(uitest::SampleReport());
        m_window->RefreshReport();
        // Tests that expect a count of 0 after an edit rely on the report having rows here.
        QVERIFY(m_window->Session().Report().lngRecordCount > 0);
    }

    void cleanup()
    {
        // Clicks Yes on any message box that comes up while the window is destroyed, so teardown
        // cannot block on a question.
        ModalAnswer yes([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Yes)->click();
        });
        m_window.reset();
    }

    void controlsFollowTheFilterKinds()
    {
        // Region: text with look-up and clear; Amount: number with clear; Ordered from: date
        // picker without value ("NULL"); Discounted only: check box unticked ("No").
        QVERIFY(Child<QLineEdit>("txtObject1"));
        QVERIFY(Child<QToolButton>("cmdBrowse1"));
        QVERIFY(Child<QToolButton>("cmdBrowse1")->isEnabled());
        QCOMPARE(Child<QToolButton>("cmdBrowse1")->toolTip(), QStringLiteral("LOOKUP  [Region]"));
        QVERIFY(Child<QToolButton>("cmdClear1"));
        QCOMPARE(Child<QLineEdit>("txtObject2")->text(), QStringLiteral("100"));
        // Amount has no look-up, so it gets no browse button, only a clear button.
        QVERIFY(!Child<QToolButton>("cmdBrowse2"));
        QCOMPARE(Child<QToolButton>("cmdClear2")->toolTip(), QStringLiteral("Clear parameter value"));
        auto* picker = Child<NullableDateEdit>("dtpObject4");
        QVERIFY(picker);
        QVERIFY(!picker->Value().has_value());
        QCOMPARE(picker->toolTip(), QStringLiteral("Click on the down arrow for calendar..."));
        // The date picker has no clear button; its empty state is the picker's own "no value".
        QVERIFY(!Child<QToolButton>("cmdClear4"));
        auto* check = Child<QCheckBox>("chkObject5");
        QVERIFY(check && !check->isChecked());
        QCOMPARE(check->toolTip(), QStringLiteral("Click here to include this filter..."));
        QCOMPARE(Child<QLabel>("lblObject3")->text(), QStringLiteral("Quantity at least"));
        QVERIFY(Child<QLabel>("lblObject3")->font().bold());
        QCOMPARE(Child<QLabel>("lblParameterTitle")->text(),
                 QStringLiteral("Change report filters below, then press the \"Refresh\" button to activate..."));
    }

    void twoFiltersShareARowAtTheWidestLabelPlus4500()
    {
        FilterPanel* panel = m_window->Filters();
        // Widths are compared in twips, the unit the layout rules are given in. The widest label
        // sets the offsets of both columns.
        int widest = 0;
        for (int n = 1; n <= 5; ++n)
            widest = std::max(widest, PixelsToTwipsX(Child<QLabel>(qPrintable(QStringLiteral("lblObject%1").arg(n)))->sizeHint().width(), panel));
        const auto label = [this](int n) { return Child<QLabel>(qPrintable(QStringLiteral("lblObject%1").arg(n)))->geometry(); };
        const auto input = [this](int n) { return m_window->Filters()->InputControl(n)->geometry(); };
        QCOMPARE(label(1).x(), TwipsToPixelsX(500, panel));
        // Worked through with a widest label of 1500 twips: label 1 sits at 500 and label 2 at
        // 1500 + 4500 = 6000. Input 1 sits at 500 + 1500 + 60 = 2060 and input 2 at 6000 + 1500 +
        // 60 = 7560, each turned into pixels.
        QCOMPARE(label(2).x(), TwipsToPixelsX(widest + 4500, panel));
        QCOMPARE(label(3).x(), label(1).x());
        // Filters 1 and 2 share the first row, 3 and 4 the second, and 5 stands alone on the
        // third.
        QCOMPARE(input(1).y(), input(2).y());
        QCOMPARE(input(3).y(), input(4).y());
        QVERIFY(input(3).y() > input(1).bottom());
        QVERIFY(input(5).y() > input(3).bottom());
        QCOMPARE(input(1).x(), TwipsToPixelsX(500 + widest + 60, panel));
        QCOMPARE(input(2).x(), TwipsToPixelsX(widest + 4500 + widest + 60, panel));
        // Buttons right of the input, 20 twips apart; the panel ends 240 twips below the last row.
        QVERIFY(Child<QToolButton>("cmdBrowse1")->x() > input(1).right());
        QVERIFY(Child<QToolButton>("cmdClear1")->x() > Child<QToolButton>("cmdBrowse1")->geometry().right());
        // The bottom is taken to twips and back, so the expected height goes through the same
        // rounding as the panel's own.
        QCOMPARE(panel->height(), TwipsToPixelsY(PixelsToTwipsY(input(5).bottom() + 1, panel) + 240, panel));
        // Tab order: filter by filter.
        QCOMPARE(m_window->Filters()->InputControl(1)->nextInFocusChain(), static_cast<QWidget*>(Child<QToolButton>("cmdBrowse1")));
    }

    void typingInAFilterClearsTheGridAndAsksForRefresh()
    {
        // keyClicks types key by key, so the key rules and the change handling run as they would
        // for a user.
        QTest::keyClicks(Child<QLineEdit>("txtObject1"), QStringLiteral("Ea"));
        // Typing alone must not run the query: the count drops to 0 and the grid is left with two
        // rows until Refresh.
        QCOMPARE(m_window->Session().Report().lngRecordCount, 0L);
        QCOMPARE(m_window->Session().ResultsGridModel().Rows(), 2);
        QCOMPARE(m_window->Status()->ActivityText(),
                 QStringLiteral("Click on the 'Refresh' toolbar button to start your query.  "));
        QVERIFY(!m_window->Session().DataCacheValid());
        // The query text already carries the typed value, though nothing has run with it.
        QVERIFY(m_window->Session().Report().strSqlQuery().contains(QStringLiteral("region = 'Ea'")));
    }

    void enterRunsTheReportWithTheNewValues()
    {
        const long all = m_window->Session().Report().lngRecordCount;
        QLineEdit* region = Child<QLineEdit>("txtObject1");
        QTest::keyClicks(region, QStringLiteral("East"));
        QTest::keyClick(region, Qt::Key_Return);
        const ResultsGrid& grid = m_window->Session().ResultsGridModel();
        const long east = m_window->Session().Report().lngRecordCount;
        QVERIFY(east > 0 && east < all);
        // Row 0 is the header, so the check starts at row 1; column 1 holds the region.
        for (int row = 1; row < grid.Rows(); ++row)
            QCOMPARE(grid.TextMatrix(row, 1), QStringLiteral("East"));
        QVERIFY(m_window->Status()->ActivityText().startsWith(QStringLiteral("Records: %1").arg(east)));
        // The clear button empties the box, and the refresh brings every row back.
        Child<QToolButton>("cmdClear1")->click();
        QCOMPARE(region->text(), QString());
        // Key_Enter, the keypad key, runs the report as Return does, here with the filter empty
        // again.
        QTest::keyClick(region, Qt::Key_Enter);
        QCOMPARE(m_window->Session().Report().lngRecordCount, all);
    }

    void keyPressesAreFilteredByDataType_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Letters and the second point are dropped: "1a2.5.x" keeps 1, 2, the first point and 5,
        // giving "12.5".
        QTest::newRow("decimal") << "txtObject2" << "1a2.5.x" << "12.5";
        // Type 3 in the file still makes a number filter (type 14): decimals allowed.
        QTest::newRow("integer type") << "txtObject3" << "4x.2." << "4.2";
        // In text filters a comma becomes a semicolon and a single quote becomes a backtick.
        QTest::newRow("text converts comma and quotes") << "txtObject1" << "a,b'c" << "a;b`c";
    }

    void keyPressesAreFilteredByDataType()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit* edit = Child<QLineEdit>(qPrintable(box));
        // Amount starts at 100 from the sample, so the box is emptied before typing.
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    void pastedAndDroppedTextPassTheSameKeyRules()
    {
        // Pasted text goes through the key rules character by character, as if typed.
        QLineEdit* amount = Child<QLineEdit>("txtObject2");
        amount->clear();
        amount->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("1O0.5x"));
        // Ctrl+V pastes "1O0.5x", which holds a letter O; only 1, 0, the point and 5 remain,
        // giving "10.5".
        QTest::keyClick(amount, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(amount->text(), QStringLiteral("10.5"));
        amount->clear();
        amount->paste(); // the context menu's way
        QCOMPARE(amount->text(), QStringLiteral("10.5"));
        // Dropped text is inserted the same way (QLineEdit's drop inserts at the drop point).
        amount->clear();
        amount->insert(QStringLiteral("7a7"));
        QCOMPARE(amount->text(), QStringLiteral("77"));
        // Text filters convert as typing does.
        QLineEdit* region = Child<QLineEdit>("txtObject1");
        region->clear();
        QApplication::clipboard()->setText(QStringLiteral("a,b'c"));
        region->paste();
        QCOMPARE(region->text(), QStringLiteral("a;b`c"));
        // A value the program sets (a look-up pick) is shown as it is.
        m_window->Session().Value(1).SetText(QStringLiteral("Smith, John's"));
        QCOMPARE(region->text(), QStringLiteral("Smith, John's"));
    }

    void aNumberThatIsNotWholeIsReported()
    {
        QLineEdit* amount = Child<QLineEdit>("txtObject2");
        amount->clear();
        // "12.5-3" passes the key rules one key at a time but is no number: it is reported,
        // never run as 12.5.
        QTest::keyClicks(amount, QStringLiteral("12.5-3"));
        QString text;
        ModalAnswer message([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            text = box->text();
            box->accept();
        });
        // Return tries to run the report. The callback answers the message box, and the text in
        // the box is left as typed.
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(amount->text(), QStringLiteral("12.5-3"));
        QVERIFY(message.Seen());
        QVERIFY(text.contains(QStringLiteral("--->  \"Amount at least\"   ...   must be a number.")));
        // A count of 0 shows the report was not run with a cut-down value.
        QCOMPARE(m_window->Session().Report().lngRecordCount, 0L);
    }

    void anEmptyDateOpensAtTodayAndTakesTypedDigits()
    {
        auto* picker = Child<NullableDateEdit>("dtpObject4");
        QVERIFY(!picker->Value());
        QCalendarWidget* calendar = picker->DateField()->calendarWidget();
        // The drop-down shows the calendar's page as it was set from the field's date.
        calendar->setCurrentPage(1752, 9);
        calendar->window()->show();
        QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
        QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
        calendar->window()->hide();
        // Looking at the calendar must not give the empty picker a value.
        QVERIFY(!picker->Value());

        picker->DateField()->setFocus();
        // Typing a day into the empty field gives it a value, with day 15.
        QTest::keyClicks(picker->DateField(), QStringLiteral("15"));
        QVERIFY(picker->Value().has_value());
        QCOMPARE(picker->Value()->day(), 15);
    }

    // Near midnight the UTC date is another day than the user's: the calendar marks the user's.
    void calendarMarksTodayInLocalTime()
    {
        // The old TZ is kept so the guard below can put it back; a null value means TZ was not set
        // at all.
        const QByteArray oldZone = qgetenv("TZ");
        // Fourteen hours ahead or twelve behind UTC: at any moment one of them is on another date.
        const QDate utcToday = QDateTime::currentDateTimeUtc().date();
        // Pacific/Kiritimati is UTC+14, so it is on another date than UTC from 10:00 UTC.
        // Etc/GMT+12 is UTC-12 (the sign is inverted in these names), so it is on another date
        // before 12:00 UTC. One of the two therefore always differs.
        QByteArray zone = "Pacific/Kiritimati";
        qputenv("TZ", zone);
        // tzset makes the C library read TZ again, so local dates follow the new zone.
        tzset();
        if (QDate::currentDate() == utcToday) {
            zone = "Etc/GMT+12";
            qputenv("TZ", zone);
            tzset();
        }
        const QDate localToday = QDate::currentDate();
        const auto restore = qScopeGuard([&] {
            if (oldZone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", oldZone);
            tzset();
        });
        // On failure the message names the zone that was tried.
        QVERIFY2(localToday != utcToday, zone.constData());

        NullableDateEdit picker;
        QCalendarWidget* calendar = picker.DateField()->calendarWidget();
        calendar->window()->show();
        const auto marked = [&](const QDate& date) {
            const QTextCharFormat format = calendar->dateTextFormat(date);
            // A date counts as marked when its format is both underlined and bold.
            return format.fontUnderline() && format.fontWeight() == QFont::Bold;
        };
        QVERIFY(marked(localToday));
        QVERIFY(!marked(utcToday));
        calendar->window()->hide();
    }

    void labelClickTogglesTheCheckBox()
    {
        QLabel* label = Child<QLabel>("lblObject5");
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(Child<QCheckBox>("chkObject5")->isChecked());
        // Ticking the box counts as a change of filter, so the grid is emptied as it is by typing.
        QCOMPARE(m_window->Session().Report().lngRecordCount, 0L);
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(!Child<QCheckBox>("chkObject5")->isChecked());
    }

    void labelDoubleClickRenames()
    {
        QString title;
        QString prompt;
        {
            ModalAnswer rename([&](QWidget* modal) {
                auto* dialog = qobject_cast<QInputDialog*>(modal);
                QVERIFY(dialog);
                title = dialog->windowTitle();
                prompt = dialog->labelText();
                QCOMPARE(dialog->textValue(), QStringLiteral("Region"));
                dialog->setTextValue(QStringLiteral("  Sales region  "));
                dialog->accept();
            });
            QTest::mouseDClick(Child<QLabel>("lblObject1"), Qt::LeftButton);
            QVERIFY(rename.Seen());
        }
        QCOMPARE(title, QStringLiteral("Rename label:  [Region]"));
        QCOMPARE(prompt, QStringLiteral("Type in a suitable name to replace label:  [Region]  in the dialog box below...\n\n"));
        // The new name is trimmed: "  Sales region  " becomes "Sales region" in the label and in
        // the parameter.
        QCOMPARE(Child<QLabel>("lblObject1")->text(), QStringLiteral("Sales region"));
        QCOMPARE(m_window->Session().Parameters().Item(1).DisplayLabel(), QStringLiteral("Sales region"));
        // Blanks change nothing.
        ModalAnswer blank([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            dialog->setTextValue(QStringLiteral("   "));
            dialog->accept();
        });
        QTest::mouseDClick(Child<QLabel>("lblObject1"), Qt::LeftButton);
        QVERIFY(blank.Seen());
        // An all-blank name leaves the label as it was.
        QCOMPARE(Child<QLabel>("lblObject1")->text(), QStringLiteral("Sales region"));
    }

    void aCriticalFilterWithoutValueStopsTheRun()
    {
        // Clearing Quantity leaves a required filter without a value.
        Child<QToolButton>("cmdClear3")->click();
        QString title;
        QString text;
        ModalAnswer message([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        // Return in a different filter's box runs the whole report, so the check covers every
        // filter, not just the one typed in.
        QTest::keyClick(Child<QLineEdit>("txtObject2"), Qt::Key_Return);
        QVERIFY(message.Seen());
        QCOMPARE(title, QStringLiteral("TABULOR: Invalid filter value(s)"));
        QVERIFY(text.contains(QStringLiteral("--->  \"Quantity at least\"   ...   must have a value.")));
        // Count 0: the run stopped at the message.
        QCOMPARE(m_window->Session().Report().lngRecordCount, 0L);
    }
};

TABULOR_QTEST_MAIN(TestFilterPanel)
#include "test_filterpanel.moc"
