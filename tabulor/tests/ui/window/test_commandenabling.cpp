// The toolbar rules as a table: window states and the commands they turn on, off or leave to the
// graph; and the window state's busy marks and change signals.

#include "ui/uitestsupport.h"

#include "ui/window/commandenabling.h"
#include "ui/window/maintoolbar.h"
#include "ui/window/windowstate.h"

#include <QSignalSpy>

using namespace tabulor::ui;

namespace {

// One character per toolbar position 1..13: '1' on, '0' off, '.' left as it is (the graph holds
// it, or a separator).
QString Pattern(const CommandEnabling& enabling)
{
    // Builds the string from enabling[1] to enabling[ButtonCount]: an empty optional gives '.',
    // true gives '1' and false gives '0'. For example, an empty window gives "110.0000.0001": only
    // Close, Open and Info are on, and positions 4 and 9 stay '.'.
    QString text;
    for (int i = 1; i <= MainToolbar::ButtonCount; ++i) {
        const std::optional<bool> enabled = enabling[i];
        text += !enabled ? QLatin1Char('.') : *enabled ? QLatin1Char('1') : QLatin1Char('0');
    }
    return text;
}

// Copies the five arguments into the fields. busy defaults to false, so only rows that pass it
// explicitly test a busy window.
WindowStateValues State(bool queryRunning, bool graphShown, long records, bool hasQuery, bool busy = false)
{
    WindowStateValues state;
    state.busy = busy;
    state.queryRunning = queryRunning;
    state.graphShown = graphShown;
    state.recordCount = records;
    state.hasQuery = hasQuery;
    return state;
}

} // namespace

class TestCommandEnabling : public QObject
{
    Q_OBJECT

private slots:
    void enabledCommandsFollowTheState_data()
    {
        QTest::addColumn<WindowStateValues>("state");
        // Close Open Save | Refresh Export Graph Print | View Tools Find Info
        QTest::addColumn<QString>("expected");
        // Reading "110.1000.0001": a query without records adds only Refresh to the commands of
        // the empty window.
        QTest::newRow("empty window") << State(false, false, 0, false) << QStringLiteral("110.0000.0001");
        QTest::newRow("query without records") << State(false, false, 0, true) << QStringLiteral("110.1000.0001");
        QTest::newRow("query with records") << State(false, false, 25, true) << QStringLiteral("111.1111.1111");
        // Records without a query keep every result command but turn Refresh off.
        QTest::newRow("records without a query") << State(false, false, 25, false) << QStringLiteral("111.0111.1111");
        QTest::newRow("one record") << State(false, false, 1, true) << QStringLiteral("111.1111.1111");
        QTest::newRow("busy alone changes nothing") << State(false, false, 25, true, true)
                                                    << QStringLiteral("111.1111.1111");
        // While a query runs, only Close and Refresh stay on, with Refresh serving as Stop, even
        // when no query is prepared yet.
        QTest::newRow("rows streaming in: Close and Stop") << State(true, false, 25, true)
                                                           << QStringLiteral("100.1000.0000");
        QTest::newRow("query starting, none prepared") << State(true, false, 0, false)
                                                       << QStringLiteral("100.1000.0000");
        // With the graph shown, the state decides only Close, Refresh and Info. Refresh follows
        // hasQuery, and Info turns off while a query runs.
        QTest::newRow("graph shown") << State(false, true, 25, true) << QStringLiteral("1...1.......1");
        QTest::newRow("graph shown, no query") << State(false, true, 25, false) << QStringLiteral("1...0.......1");
        QTest::newRow("graph shown while a query runs") << State(true, true, 25, true)
                                                        << QStringLiteral("1...1.......0");
    }
    void enabledCommandsFollowTheState()
    {
        QFETCH(WindowStateValues, state);
        QFETCH(QString, expected);
        // Each data row is compared as one whole string, so a mismatch shows every position at
        // once.
        QCOMPARE(Pattern(Enabling(state)), expected);
    }

    // Busy is true when the window holds a scope mark or the session flag is set. The spied moves
    // are: outer scope begins (true), outer scope ends (false), SetSessionBusy(true) (true),
    // SetSessionBusy(false) (false), four in all. The inner scope and the session toggle inside it
    // never move the combined value.
    void busyIsTheWindowsMarksOrTheSessions()
    {
        WindowState state;
        QSignalSpy busy(&state, &WindowState::BusyChanged);
        QSignalSpy changed(&state, &WindowState::Changed);
        {
            const WindowState::BusyScope outer(state);
            QVERIFY(state.Busy());
            {
                const WindowState::BusyScope inner(state);
                state.SetSessionBusy(true);
                state.SetSessionBusy(false);
            }
            QVERIFY(state.Busy());
        }
        QVERIFY(!state.Busy());
        state.SetSessionBusy(true);
        QVERIFY(state.Busy());
        QCOMPARE(state.Values().busy, true);
        state.SetSessionBusy(false);
        // Only the moves of the combined value are signalled.
        QCOMPARE(busy.count(), 4);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        QCOMPARE(changed.count(), 4);
    }

    void eachValueSignalsItsChangesOnly()
    {
        WindowState state;
        QSignalSpy running(&state, &WindowState::QueryRunningChanged);
        QSignalSpy graph(&state, &WindowState::GraphShownChanged);
        QSignalSpy records(&state, &WindowState::RecordCountChanged);
        QSignalSpy changed(&state, &WindowState::Changed);
        // The repeated calls with the same value must stay silent, so each spy counts once and
        // Changed counts three.
        state.SetQueryRunning(true);
        state.SetQueryRunning(true);
        state.SetGraphShown(true);
        state.SetRecordCount(12);
        state.SetRecordCount(12);
        QCOMPARE(running.count(), 1);
        QCOMPARE(graph.count(), 1);
        QCOMPARE(records.count(), 1);
        QCOMPARE(records.at(0).at(0).value<long>(), 12L);
        QCOMPARE(changed.count(), 3);
        // hasQuery is never set here, so it stays false in the compared values.
        QCOMPARE(state.Values(), State(true, true, 12, false));
        QVERIFY(!state.Busy());
    }
};

TABULOR_QTEST_MAIN(TestCommandEnabling)
#include "test_commandenabling.moc"
