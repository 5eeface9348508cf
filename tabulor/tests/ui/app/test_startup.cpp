// The pieces around the main window's start: the splash window and the connection dialog that
// answers the Prompter's connection prompt.

#include "ui/uitestsupport.h"

#include "ui/app/applicationidentity.h"
#include "ui/common/connectiondialog.h"

#include <volibrary/data/odbcsources.h>
#include "ui/app/frmlogo.h"
#include "ui/common/tabulorprompter.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tabulor::ui;
using tabulor::uitest::ModalAnswer;

// Each private slot below runs as one Qt Test case, in the order declared.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // ShowOnce hands out the splash once per process, so a second call gives null. After the key
    // press the window is hidden without fading. The "!logo ||" guards allow for the window having
    // already been deleted, and QTRY_VERIFY spins the event loop until that deferred deletion has
    // happened.
    void splashShowsOnceAndVanishesOnAKey()
    {
        QPointer<frmLogo> logo = frmLogo::ShowOnce();
        QVERIFY(logo);
        QVERIFY(logo->isVisible());
        QVERIFY(logo->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(logo->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(logo->Timer1()->interval(), 1000);
        QVERIFY(logo->Timer1()->isActive());
        QVERIFY(!frmLogo::ShowOnce()); // once per process
        QTest::keyClick(logo.data(), Qt::Key_Space);
        QVERIFY(!logo || !logo->isVisible());
        QVERIFY(!logo || !logo->IsFading());
        QTRY_VERIFY(logo.isNull());
    }

    // A window made directly with new is expected to delete itself after a click, which the
    // QPointer shows by turning null. ClosedByUser marks a close caused by user input.
    void splashVanishesOnAClick()
    {
        QPointer<frmLogo> logo = new frmLogo;
        logo->show();
        QTest::mouseClick(logo.data(), Qt::LeftButton);
        QVERIFY(!logo || (logo->ClosedByUser() && !logo->isVisible()));
        QTRY_VERIFY(logo.isNull());
    }

    // Starting Timer1 with a 0 ms interval makes it fire on the next event-loop pass, forcing the
    // timed close. That close fades the window rather than counting as a user close.
    void splashFadesWhenItsTimerCloses()
    {
        QPointer<frmLogo> logo = new frmLogo;
        logo->show();
        logo->Timer1()->start(0);
        QTRY_VERIFY(logo.isNull() || logo->IsFading());
        QVERIFY(logo.isNull() || !logo->ClosedByUser());
        QTRY_VERIFY(logo.isNull());
    }

    // The timer is stopped so the splash cannot start closing during the checks. A value of 50
    // gives an opacity of about 127/255 (0.498, within 0.01), and 100 gives full transparency,
    // 0.0.
    void makeTransparentSetsTheOpacity()
    {
        frmLogo logo;
        logo.Timer1()->stop();
        logo.MakeTransparent(50);
        QVERIFY(std::abs(logo.windowOpacity() - 127 / 255.0) < 0.01);
        logo.MakeTransparent(100);
        QCOMPARE(logo.windowOpacity(), 0.0);
    }

    // The dialog gets one data source, two drivers and the prompter's string tester, which the
    // Test button uses.
    void connectionDialogComposesAndTests()
    {
        const QString database = tabulor::uitest::SampleDatabase();
        ConnectionDialog dialog(1, QString(), {QStringLiteral("Sales")}, {QStringLiteral("SQLite3"), QStringLiteral("PostgreSQL Unicode")},
                                &TabulorPrompter::TestConnectionString);
        auto* sources = dialog.findChild<QComboBox*>(QStringLiteral("cboDataSource"));
        auto* drivers = dialog.findChild<QComboBox*>(QStringLiteral("cboDriver"));
        // One named source gives a count of 2. The extra entry is index 0, which a later test
        // shows is what an empty string selects.
        QCOMPARE(sources->count(), 2);
        sources->setCurrentText(QStringLiteral("Sales"));
        // Choosing a source alone writes only "DSN=<name>;".
        QCOMPARE(dialog.ConnectionString(), QStringLiteral("DSN=Sales;"));
        drivers->setCurrentText(QStringLiteral("SQLite3"));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtDatabase")), database);
        // Once a driver and file are set, the string shows only the Driver and Database keys, and
        // the driver name is always braced.
        QCOMPARE(dialog.ConnectionString(), QStringLiteral("Driver={SQLite3};Database=") + database + QLatin1Char(';'));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdTest"))->click();
        QCOMPARE(dialog.TestOutcome(), QStringLiteral("The connection opened."));
        // A file name with ';' stays one value (it was once written unquoted and cut there).
        QTemporaryDir folder;
        // The copy lives inside the temporary folder, which is removed when the folder object goes
        // out of scope.
        const QString odd = folder.filePath(QStringLiteral("a;b.sqlite"));
        QVERIFY(QFile::copy(database, odd));
        auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("txtDatabase"));
        file->clear();
        QTest::keyClicks(file, odd);
        // A ';' in the file name makes the value braced, so a parser does not stop at that ';'.
        QCOMPARE(dialog.ConnectionString(), QStringLiteral("Driver={SQLite3};Database={") + odd + QStringLiteral("};"));
        QVERIFY(dialog.TestConnection());
        // SetConnectionString fills the fields from the string, so TestConnection then tries this
        // missing path and fails.
        dialog.SetConnectionString(QStringLiteral("Driver={SQLite3};Database=/nonexistent/folder/x.db;"));
        QVERIFY(!dialog.TestConnection());
        QVERIFY(dialog.TestOutcome().startsWith(QStringLiteral("The connection failed: ")));
    }

    // The dialog here has no tester. This test covers only writing and reading strings.
    void connectionDialogQuotesWhatItWritesAndReadsItBack()
    {
        // A name with ';' or a brace is written so that the string reads back whole, and the
        // fields show what a string names, braced values and all.
        ConnectionDialog dialog(1, QString(), {QStringLiteral("Sales"), QStringLiteral("Sales;2003")},
                                {QStringLiteral("SQLite3"), QStringLiteral("Odd}Driver")}, {});
        auto* sources = dialog.findChild<QComboBox*>(QStringLiteral("cboDataSource"));
        auto* drivers = dialog.findChild<QComboBox*>(QStringLiteral("cboDriver"));
        auto* database = dialog.findChild<QLineEdit*>(QStringLiteral("txtDatabase"));
        const std::pair<QString, QString> dataSources[] = {
            {QStringLiteral("Sales"), QStringLiteral("DSN=Sales;")},
            {QStringLiteral("Sales;2003"), QStringLiteral("DSN={Sales;2003};")},
        };
        // Each pair is checked both ways: choosing the name writes the string, an empty string
        // resets the source box to index 0, and reading the written string selects the name again.
        for (const auto& [name, written] : dataSources) {
            sources->setCurrentText(name);
            QCOMPARE(dialog.ConnectionString(), written);
            dialog.SetConnectionString(QString());
            QCOMPARE(sources->currentIndex(), 0);
            dialog.SetConnectionString(written);
            QCOMPARE(sources->currentText(), name);
        }
        struct Composed
        {
            QString driver;
            QString file;
            QString written;
        };
        // Quoting rules seen in these rows: a value with ';' or '}' is braced, and a '}' inside
        // braces is doubled, as "Odd}Driver" becomes "{Odd}}Driver}". An opening '{' is left as
        // is, as in "{/data/{x}}.db}".
        const Composed composed[] = {
            {QStringLiteral("SQLite3"), QStringLiteral("/data/sales.db"), QStringLiteral("Driver={SQLite3};Database=/data/sales.db;")},
            {QStringLiteral("Odd}Driver"), QStringLiteral("/data/a;b.db"), QStringLiteral("Driver={Odd}}Driver};Database={/data/a;b.db};")},
            {QStringLiteral("SQLite3"), QStringLiteral("/data/{x}.db"), QStringLiteral("Driver={SQLite3};Database={/data/{x}}.db};")},
        };
        // The fields are cleared first because keyClicks appends to whatever text the field
        // already holds.
        for (const Composed& c : composed) {
            dialog.SetConnectionString(QString());
            drivers->setCurrentText(c.driver);
            QTest::keyClicks(database, c.file);
            QCOMPARE(dialog.ConnectionString(), c.written);
            dialog.SetConnectionString(QString());
            QCOMPARE(drivers->currentIndex(), 0);
            QVERIFY(database->text().isEmpty());
            dialog.SetConnectionString(c.written);
            QCOMPARE(drivers->currentText(), c.driver);
            QCOMPARE(database->text(), c.file);
        }
        // DBQ= names the database file too; a string with no key leaves the fields empty.
        dialog.SetConnectionString(QStringLiteral("Driver= {SQLite3} ;DBQ={/data/x;y.db}"));
        QCOMPARE(drivers->currentText(), QStringLiteral("SQLite3"));
        QCOMPARE(database->text(), QStringLiteral("/data/x;y.db"));
        // "Sales" has no '=' and so names no key, which leaves every field at its empty state.
        dialog.SetConnectionString(QStringLiteral("Sales"));
        QCOMPARE(sources->currentIndex(), 0);
        QCOMPARE(drivers->currentIndex(), 0);
        QVERIFY(database->text().isEmpty());
    }

    // Checks that ApplyApplicationIdentity leaves the display name equal to the plain name
    // "tabulor".
    void captionsGetNothingAppended()
    {
        // A display name would make the platform append " — Tabulor" to every caption.
        ApplyApplicationIdentity();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
        QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("tabulor"));
    }

    // TestConnectionString returns the driver's reason for a failed connection, which is non-empty
    // here. ConnectionPrompt shows the dialog with that reason, and the answer records what the
    // fields show.
    void connectionDialogSaysWhyAndIsFilledFromTheString()
    {
        // A report whose SQLite file does not exist: the dialog names the driver's answer and
        // shows the string's parts in its fields.
        const QString missing = QStringLiteral("/nonexistent/folder/sales.db");
        TabulorPrompter prompter;
        QString reason;
        QString driver;
        QString database;
        QString buddyText;
        // ModalAnswer runs this lambda on the modal dialog that opens next. A failing QVERIFY in
        // here returns only from the lambda, but it is still recorded as a failure.
        ModalAnswer look([&](QWidget* modal) {
            auto* dialog = qobject_cast<ConnectionDialog*>(modal);
            QVERIFY(dialog);
            reason = dialog->Reason();
            QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("lblReason"))->isVisible());
            driver = dialog->findChild<QComboBox*>(QStringLiteral("cboDriver"))->currentText();
            database = dialog->findChild<QLineEdit*>(QStringLiteral("txtDatabase"))->text();
            // The Database label takes its letter: it has the field as buddy.
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->buddy() == dialog->findChild<QLineEdit*>(QStringLiteral("txtDatabase")))
                    buddyText = label->text();
            // Test's result stays visible after the test.
            QVERIFY(!dialog->TestConnection());
            QVERIFY(dialog->TestOutcome().startsWith(QStringLiteral("The connection failed: ")));
            QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("lblTestOutcome"))->isVisible());
            // Rejecting the dialog makes ConnectionPrompt return no value.
            dialog->reject();
        });
        const QString why = TabulorPrompter::TestConnectionString(QStringLiteral("Driver=SQLite3;Database=") + missing);
        QVERIFY(!why.isEmpty());
        QVERIFY(!prompter.ConnectionPrompt(1, QStringLiteral("Driver=SQLite3;Database=") + missing, why).has_value());
        QVERIFY(look.Seen());
        QCOMPARE(reason, QStringLiteral("The connection failed: ") + why);
        // The driver box lists only drivers found on the machine, so the driver check runs only
        // when SQLite3 is listed past the blank entry at index 0.
        if (ConnectionDialog(1, QString(), {}, volibrary::data::OdbcSources::Drivers(), {}).findChild<QComboBox*>(QStringLiteral("cboDriver"))->findText(QStringLiteral("SQLite3")) > 0)
            QCOMPARE(driver, QStringLiteral("SQLite3"));
        // The field shows the file even though the string gave the driver unbraced and with no
        // trailing ';'.
        QCOMPARE(database, missing);
        QCOMPARE(buddyText, QStringLiteral("Data&base:"));
    }

    // A rejected prompt gives no value. An accepted one gives the dialog's string with surrounding
    // blanks trimmed.
    void connectionPromptAnswersOrCancels()
    {
        TabulorPrompter prompter;
        {
            // The inner block ends this answer's life before the accepting answer is created, so
            // each prompt meets only one of them.
            ModalAnswer cancel([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
            QVERIFY(!prompter.ConnectionString(1, QStringLiteral("DSN=Nowhere")).has_value());
            QVERIFY(cancel.Seen());
        }
        ModalAnswer accept([](QWidget* modal) {
            auto* dialog = qobject_cast<ConnectionDialog*>(modal);
            QVERIFY(dialog);
            // The dialog first shows the given string exactly as passed, with no ';' added.
            QCOMPARE(dialog->ConnectionString(), QStringLiteral("DSN=Nowhere"));
            dialog->SetConnectionString(QStringLiteral("  DSN=Somewhere;  "));
            dialog->accept();
        });
        QCOMPARE(prompter.ConnectionString(2, QStringLiteral("DSN=Nowhere")), std::optional<QString>(QStringLiteral("DSN=Somewhere;")));
    }
};

// Builds the test program's entry point around TestStartup; the moc include below supplies the
// Q_OBJECT code for this class defined in a .cpp file.
TABULOR_QTEST_MAIN(TestStartup)
#include "test_startup.moc"
