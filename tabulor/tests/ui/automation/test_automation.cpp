// The automation server on a private session bus: a Tabulor started by bus activation takes
// reports from `gdbus call`, one process serving one window; a host's writing SQL or bad
// connection string is refused; a missing query file opens the dialog; and double-click
// action 2 sends the picked values back to a host program.

#include "ui/uitestsupport.h"

#include "core/report/programinfo.h"
#include "core/report/sessionstate.h"
#include "core/run/reportsession.h"
#include "ui/automation/clstabulor.h"
#include "ui/window/automationwiring.h"
#include "ui/window/frmreport.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"

#include "support/ddetesthost.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

using namespace tabulor;
using namespace tabulor::ui;
using tabulor::uitest::ModalAnswer;

namespace {

// The driver is unbraced and there is no trailing ';', so text appended by a caller, such as
// ";LoadExt=…", becomes a key of its own.
QString SampleConnection(const QString& database = uitest::SampleDatabase())
{
    return QStringLiteral("Driver=SQLite3;Database=") + database;
}

// `gdbus call` as a host would make it; the event loop runs meanwhile, so calls into this very
// process are answered. Returns gdbus's output ("(true,)") or "error: ..." text.
QString GdbusCall(const QString& destination, const QString& path, const QString& method,
                  const QStringList& arguments, int timeOutSeconds = 60)
{
    // Merged channels put gdbus's error text into the same output. Polling with qWait keeps this
    // process's event loop running, so a call addressed to this process can be answered while
    // gdbus waits. If gdbus cannot start, the loop ends at once and the result is empty.
    QProcess gdbus;
    gdbus.setProcessChannelMode(QProcess::MergedChannels);
    gdbus.start(QStringLiteral("gdbus"),
                QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--timeout"),
                            QString::number(timeOutSeconds), QStringLiteral("--dest"), destination,
                            QStringLiteral("--object-path"), path, QStringLiteral("--method"), method}
                    + arguments);
    // The extra 10 s lets gdbus's own timeout fire first; 60 s gives a 70000 ms deadline. The
    // qint64 cast keeps the product from overflowing int.
    QDeadlineTimer deadline(qint64(timeOutSeconds + 10) * 1000);
    while (gdbus.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    return QString::fromUtf8(gdbus.readAll()).trimmed();
}

// The ten SQLQuery arguments are, in order: connection, SQL, title, "1", "Host", server, "Orders",
// empty, column and command. The double-click test fills server, column and command; the others
// use empty ones.
QStringList SqlQueryArguments(const QString& connection, const QString& sql, const QString& title,
                              const QString& server = {}, const QString& column = {},
                              const QString& command = {})
{
    return {connection, sql, title, QStringLiteral("1"), QStringLiteral("Host"), server,
            QStringLiteral("Orders"), QString(), column, command};
}

// Closes every modal dialog that opens while it lives and keeps their window titles.
class CloseEveryModal
{
public:
    // Every 20 ms the timer checks for an active modal, records its title and then rejects it or
    // closes it. The timer fires only while the event loop runs, as during QTRY_* waits, and it
    // stops when the object is destroyed.
    CloseEveryModal()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            m_titles << modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }
    const QStringList& Titles() const { return m_titles; }

private:
    QTimer m_timer;
    QStringList m_titles;
};

// Counts rows through the sqlite3 command-line program, so the count does not depend on this
// process's own connection. Output that is not a number, or a failed run, gives 0.
int CountRows(const QString& database, const QString& table)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database, QStringLiteral("SELECT count(*) FROM ") + table});
    sqlite.waitForFinished(10000);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().toInt();
}

} // namespace

class TestAutomation : public QObject
{
    Q_OBJECT

private:
    // Holds the bus configuration file and the daemon's listening socket for the whole run.
    QTemporaryDir m_busFolder;
    // The private dbus-daemon, which is killed in cleanupTestCase.
    QProcess m_daemon;

    // Reaches the diagnostics object of the program started by activation, which serves it because
    // initTestCase sets TABULOR_TEST_DIAGNOSTICS in the daemon's environment.
    static QString Diagnostics(const QString& method)
    {
        return GdbusCall(QLatin1String(clsTabulor::ServiceName), QStringLiteral("/Tabulor/Diagnostics"),
                         QStringLiteral("org.vornic.Tabulor.Diagnostics.") + method, {}, 20);
    }
    // Asks the bus daemon for the process id of the program holding the service name. While the
    // name is owned, the reply reads "(uint32 N,)"; once it is gone, the reply is gdbus error
    // text.
    static QString ActivatedPid()
    {
        return GdbusCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                         {QLatin1String(clsTabulor::ServiceName)}, 10);
    }
    // This process's unique bus name. Calls sent to it reach a Served window here, not the
    // activated program.
    static QString OwnName() { return QDBusConnection::sessionBus().baseService(); }
    // Calls a method of the Served window's object on this process's connection.
    static QString CallOwn(const QString& method, const QStringList& arguments, int timeOutSeconds = 60)
    {
        return GdbusCall(OwnName(), QLatin1String(clsTabulor::ObjectPath),
                         QStringLiteral("org.vornic.Tabulor.") + method, arguments, timeOutSeconds);
    }

    // A window served on this process's own connection (not under the service name, which the
    // activated program holds).
    struct Served
    {
        // The window is declared before the server, so it is built first and the server is created
        // from it. Destruction runs in reverse, so the server goes before the window.
        frmReport window;
        std::unique_ptr<clsTabulor> server = CreateAutomationServer(window);
        // The object is registered first, an empty report is loaded, and only then is the server
        // marked ready, so calls find the window set up.
        Served()
        {
            server->Register(false);
            window.Load(QString());
            server->SetReady();
        }
        // Unregistering frees the object path, so the next test's Served can register at the same
        // path.
        ~Served() { QDBusConnection::sessionBus().unregisterObject(QLatin1String(clsTabulor::ObjectPath)); }
    };

private slots:
    // Writes a bus configuration that listens in the temporary folder and activates services from
    // the build tree, and whose policy allows every send and name. It then starts a daemon on that
    // configuration.
    void initTestCase()
    {
        // A bus of our own whose services are the build tree's: activation starts build/bin/tabulor
        // with the test switch that serves its diagnostics.
        QVERIFY(m_busFolder.isValid());
        QFile config(m_busFolder.filePath(QStringLiteral("bus.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral(
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig>\n  <type>session</type>\n  <listen>unix:dir=%1</listen>\n"
                         "  <servicedir>%2</servicedir>\n"
                         "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                         "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
                         .arg(m_busFolder.path(), QStringLiteral(TABULOR_BINARY_DIR "/share/dbus-1/services"))
                         .toUtf8());
        config.close();
        // The activated program inherits the daemon's environment. This turns on its test
        // diagnostics and the offscreen platform, so it needs no display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TABULOR_TEST_DIAGNOSTICS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        QVERIFY(m_daemon.waitForStarted(5000));
        QByteArray address;
        QDeadlineTimer deadline(10000);
        // "--print-address=1" writes the bus address to standard output followed by a newline. The
        // loop reads until that newline arrives or 10 s pass.
        while (!address.contains('\n') && !deadline.hasExpired()) {
            m_daemon.waitForReadyRead(200);
            address += m_daemon.readAllStandardOutput();
        }
        QVERIFY2(address.contains('\n'), "dbus-daemon gave no address");
        // Setting the address before the sessionBus() call on the next line makes this process's
        // session connection go to the private daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    // Quit ends the activated program, and the pid query erroring shows the name has been
    // released. Only then is the daemon killed.
    void cleanupTestCase()
    {
        Diagnostics(QStringLiteral("Quit"));
        // The started program ends (it asks nothing on its way out).
        QTRY_VERIFY_WITH_TIMEOUT(ActivatedPid().contains(QStringLiteral("Error")), 10000);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    // The first call to the service name makes the daemon start Tabulor, and gdbus prints the
    // single true reply as "(true,)". The grid text lists the header and the rows with tabs, plus
    // a "(Function)" column. The title "  First  " shows trimmed.
    void activationStartsTabulorAndSqlQueryShowsTheRows()
    {
        const QString reply = GdbusCall(
            QLatin1String(clsTabulor::ServiceName), QLatin1String(clsTabulor::ObjectPath),
            QStringLiteral("org.vornic.Tabulor.SQLQuery"),
            SqlQueryArguments(SampleConnection(),
                              QStringLiteral("SELECT order_id, quantity FROM orders WHERE order_id <= 3 ORDER BY order_id"),
                              QStringLiteral("  First  ")));
        QCOMPARE(reply, QStringLiteral("(true,)"));
        QCOMPARE(Diagnostics(QStringLiteral("GridText")),
                 QStringLiteral("('order_id\\tquantity\\t(Function)\\n1\\t7\\t\\n2\\t13\\t\\n3\\t19\\t',)"));
        QCOMPARE(Diagnostics(QStringLiteral("WindowTitle")), QStringLiteral("('Tabulor (1.0.0)   \"First\"',)"));
        const QString pid = ActivatedPid();
        QVERIFY(pid.startsWith(QStringLiteral("(uint32 ")));

        // The running one takes the next call: its window shows the new report instead.
        QCOMPARE(GdbusCall(QLatin1String(clsTabulor::ServiceName), QLatin1String(clsTabulor::ObjectPath),
                           QStringLiteral("org.vornic.Tabulor.SQLQuery"),
                           SqlQueryArguments(SampleConnection(), QStringLiteral("SELECT name FROM regions WHERE region_id = 1"),
                                             QString())),
                 QStringLiteral("(true,)"));
        // The same process id proves the second call went to the already running program.
        QCOMPARE(ActivatedPid(), pid);
        QCOMPARE(Diagnostics(QStringLiteral("GridText")), QStringLiteral("('name\\t(Function)\\nNorth\\t',)"));
        // An empty title shows as "Untitled Report".
        QCOMPARE(Diagnostics(QStringLiteral("WindowTitle")),
                 QStringLiteral("('Tabulor (1.0.0)   \"Untitled Report\"',)"));
    }

    // Compares the live introspection of the served object with the interface file in the source
    // tree. Only the main interface block is compared, and simplified() removes differences in
    // white space.
    void servedInterfaceIsTheCommittedOne()
    {
        const QDBusMessage introspect = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QLatin1String(clsTabulor::ServiceName), QLatin1String(clsTabulor::ObjectPath),
                                           QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                           QStringLiteral("Introspect")),
            QDBus::Block, 20000);
        const QString live = introspect.arguments().value(0).toString();
        QFile file(QStringLiteral(TABULOR_SOURCE_DIR "/tabulor/ui/data/org.vornic.Tabulor.dbus.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString committed = QString::fromUtf8(file.readAll());
        const auto block = [](const QString& text) {
            const qsizetype from = text.indexOf(QStringLiteral("<interface name=\"org.vornic.Tabulor\">"));
            const qsizetype to = text.indexOf(QStringLiteral("</interface>"), from);
            // A missing marker gives an empty block. The isEmpty check on the committed file below
            // makes sure two empty blocks cannot compare equal.
            QString xml = from < 0 || to < 0 ? QString() : text.mid(from, to - from);
            return xml.simplified();
        };
        QVERIFY(!block(committed).isEmpty());
        QCOMPARE(block(live), block(committed));
    }

    // A parameter added before SQLQuery makes the query wait for the user's Refresh.
    void filtersAddedFirstMakeTheQueryWaitForRefresh()
    {
        const QString service = QLatin1String(clsTabulor::ServiceName);
        const QString path = QLatin1String(clsTabulor::ObjectPath);
        QCOMPARE(GdbusCall(service, path, QStringLiteral("org.vornic.Tabulor.AddReportParameter"),
                           {QStringLiteral("@REGION"), QStringLiteral("Region"), QStringLiteral("200"),
                            QStringLiteral("r.name = @REGION"), QString(), QStringLiteral("East"), QString(),
                            QString()}),
                 QStringLiteral("(true,)"));
        QCOMPARE(Diagnostics(QStringLiteral("FilterCount")), QStringLiteral("(1,)"));
        QCOMPARE(GdbusCall(service, path, QStringLiteral("org.vornic.Tabulor.SQLQuery"),
                           SqlQueryArguments(SampleConnection(), QStringLiteral("SELECT r.name FROM regions r"),
                                             QStringLiteral("Filtered"))),
                 QStringLiteral("(true,)"));
        // Prepared, not run: the user presses Refresh.
        QCOMPARE(Diagnostics(QStringLiteral("RecordCount")), QStringLiteral("(0,)"));
        QCOMPARE(Diagnostics(QStringLiteral("FilterCount")), QStringLiteral("(1,)"));
    }

    // The queries run against a copy, so any write could touch only the copy. The row count taken
    // before and after shows none took effect.
    void writingSqlFromAHostIsRefusedAndChangesNothing()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("copy.sqlite"));
        QVERIFY(QFile::copy(uitest::SampleDatabase(), database));
        const int before = CountRows(database, QStringLiteral("orders"));
        QVERIFY(before > 0);
        Served served;
        const QStringList writes{QStringLiteral("DELETE FROM orders"),
                                 QStringLiteral("SELECT 1; DELETE FROM orders"),
                                 QStringLiteral("WITH x AS (SELECT 1) DELETE FROM orders"),
                                 QStringLiteral("SELECT load_extension('/nonexistent/library.so')")};
        for (const QString& sql : writes) {
            // A fresh CloseEveryModal for each query makes sure the titles checked belong to that
            // query's own message.
            CloseEveryModal answer;
            // Refused or failed, the call itself completes; the message goes to the user.
            QCOMPARE(CallOwn(QStringLiteral("SQLQuery"), SqlQueryArguments(SampleConnection(database), sql, QString())),
                     QStringLiteral("(true,)"));
            // The message opens once the call is answered.
            QTRY_VERIFY2(!answer.Titles().isEmpty(), qPrintable(sql));
            QTRY_VERIFY(!QApplication::activeModalWidget());
            // A refused query leaves the report with no records.
            QCOMPARE(served.window.Session().Report().lngRecordCount, 0L);
        }
        QCOMPARE(CountRows(database, QStringLiteral("orders")), before);
    }

    // An extra LoadExt key in the connection string makes the call answer false, unlike a refused
    // query, which answers true.
    void refusedConnectionStringReportsTheErrorAndAnswersFalse()
    {
        Served served;
        CloseEveryModal answer;
        QCOMPARE(CallOwn(QStringLiteral("SQLQuery"),
                         SqlQueryArguments(SampleConnection() + QStringLiteral(";LoadExt=/tmp/x.so"),
                                           QStringLiteral("SELECT 1"), QString())),
                 QStringLiteral("(false,)"));
        // What the connection refused, then the call's own error report.
        QTRY_VERIFY(!answer.Titles().isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The refused string leaves the window without a connection.
        QVERIFY(!served.window.HasConnection());
    }

    // The second call is made from inside the error box's answer, which shows the bus is still
    // served while that box is open.
    void errorBoxOfAHostCallLeavesTheBusServed()
    {
        Served served;
        // A query the database refuses: the call answers true (the query's own error does not
        // change it), then the error window opens. While it is open, the next call is answered.
        QString second;
        QString boxTitle;
        bool stillOpen = false;
        ModalAnswer answer([&](QWidget* modal) {
            boxTitle = modal->windowTitle();
            second = CallOwn(QStringLiteral("SQLQuery"),
                             SqlQueryArguments(SampleConnection(), QStringLiteral("SELECT name FROM regions"),
                                               QStringLiteral("Second")),
                             15);
            stillOpen = modal->isVisible();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        QCOMPARE(CallOwn(QStringLiteral("SQLQuery"),
                         SqlQueryArguments(SampleConnection(), QStringLiteral("SELECT no_such_column FROM regions"),
                                           QStringLiteral("Failing"))),
                 QStringLiteral("(true,)"));
        QTRY_VERIFY(answer.Seen());
        QCOMPARE(second, QStringLiteral("(true,)"));
        QVERIFY(stillOpen);
        QCOMPARE(boxTitle, ProgramTitle());
        // The second call replaced the failing report, so the title and rows are those of
        // "Second".
        QCOMPARE(served.window.Session().Report().strReportTitle(), QStringLiteral("Second"));
        QVERIFY(served.window.Session().Report().lngRecordCount > 0);
        // Closes any further modal the calls left open before the next test starts.
        CloseEveryModal rest;
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // For a file that does not exist, the call still answers true and the open dialog starts in
    // the session's query folder.
    void missingQueryFileOpensTheDialogInTheQueryFolder()
    {
        Served served;
        QString folder;
        ModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        QCOMPARE(CallOwn(QStringLiteral("OpenSQLQueryFile"), {QStringLiteral("/no/such/report.tqf")}),
                 QStringLiteral("(true,)"));
        QVERIFY(answer.Seen());
        QCOMPARE(folder, QDir(SessionState::QueryFolder()).absolutePath());
    }

    // The report file gives the title, and the given connection string is opened without asking.
    void existingQueryFileLoadsWithoutADialog()
    {
        Served served;
        QCOMPARE(CallOwn(QStringLiteral("OpenSQLQueryFileAutoConnect"),
                         {SampleConnection(), uitest::SampleReport()}),
                 QStringLiteral("(true,)"));
        QCOMPARE(served.window.Session().Report().strReportTitle(), QStringLiteral("Sales orders by region"));
        QVERIFY(served.window.HasConnection());
    }

    // The query names the test host as server, ORDER_ID as the value column and "ORDER ___" as the
    // command. Sending order 2 executes "ORDER 2", so the value takes the place of "___".
    void doubleClickSendsThePickedValuesToTheHost()
    {
        volibrary::testing::DdeTestHost host;
        QVERIFY(host.Serving());
        Served served;
        QCOMPARE(CallOwn(QStringLiteral("SQLQuery"),
                         SqlQueryArguments(SampleConnection(),
                                           QStringLiteral("SELECT o.quantity, o.order_id FROM orders o WHERE order_id <= 3 ORDER BY order_id"),
                                           QStringLiteral("Picks"), host.Name(), QStringLiteral("ORDER_ID"),
                                           QStringLiteral("ORDER ___"))),
                 QStringLiteral("(true,)"));
        frmReport& w = served.window;
        QCOMPARE(w.Session().Report().lngRecordCount, 3L);
        // The value column is index 1, order_id, found from "ORDER_ID" even though the query's
        // column name is lower case.
        QCOMPARE(w.Session().Report().lngDDEValueColumn, 1L);
        // Showing the window and waiting until it is exposed gives the view real geometry, so
        // visualRect points at the cell that is clicked.
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Double-click on a cell of the second row: its order number goes, whatever column.
        ResultsGridView* view = w.Results()->GridView();
        // This is model row 1, column 0: the quantity cell of the second order. Its order number
        // is still what gets sent.
        const QRect cell = view->visualRect(view->model()->index(1, 0));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(host.Executes(), QStringList{QStringLiteral("ORDER 2")});

        // Three rows with the value separator: one joined command.
        ResultsGrid& grid = w.Session().ResultsGridModel();
        // With grid rows 1..3 selected and ";" as the separator, one command carries all three
        // values, joined in row order.
        grid.SetRow(1);
        grid.SetRowSel(3);
        w.Session().Report().strDDEValueSeparator = QStringLiteral(";");
        QVERIFY(w.SendValuesToHost());
        QTRY_COMPARE(host.Executes().size(), 2);
        QCOMPARE(host.Executes().last(), QStringLiteral("ORDER 1;2;3"));

        // Without a host named, nothing is sent and the caller does its other action.
        w.Session().Report().strDDEServer.clear();
        w.Session().Report().strDDETopic.clear();
        QVERIFY(!w.SendValuesToHost());
    }
};

// Builds the test program's entry point around TestAutomation; the moc include below supplies the
// Q_OBJECT code for this class defined in a .cpp file.
TABULOR_QTEST_MAIN(TestAutomation)
#include "test_automation.moc"
