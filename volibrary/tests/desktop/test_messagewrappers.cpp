/*
 * Drives the MessageWrappers pop-up calls against a real vomessage server, on a private
 * dbus-daemon each fixture test starts. The server's state is read and driven through a
 * diagnostics interface (State, Tick, Click, SetManualClock) that is served only when an
 * environment switch is set. With the manual clock, only the test's ticks advance timeouts.
 * Further tests cover MessageProxy's Ready and Unreachable states and its retry after a delay, a
 * server started without diagnostics, a server the library starts itself when the bus cannot
 * activate one, the server ending with its bus, and a child process with no bus at all.
 */
#include "messageproxy.h"

#include <volibrary/desktop/messagewrappers.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <utility>

#include <signal.h>

using volibrary::MessageWrappers;

namespace {

// Each test gets a bus of its own (every test runs in its own process under CTest), whose
// service folder is the build's: so the first call really activates the built vomessage, and
// no other test's pop-up calls can disturb the window's state.
class PopupServer : public ::testing::Test
{
protected:
    // Set in the child process that PopupWithoutBus starts; tests on this fixture skip there,
    // since the child has no bus.
    static constexpr const char* ChildVariable = "VOLIBRARY_TEST_NO_BUS_CHILD";

    // Order matters: the child check first, then the claim of the one bus per process, then a bus
    // whose service folder is the build's.
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            GTEST_SKIP() << "child run";
        // The process keeps its first session bus and its link to the server: one test per
        // process, as CTest runs them.
        if (!ClaimBus())
            GTEST_SKIP() << "run one pop-up test per process (--gtest_filter)";
        StartBus(QStringLiteral(TABULOR_BINARY_DIR "/share/dbus-1/services"));
    }

    // The server serves its diagnostics interface (clock, ticks, clicks) only when the test switch
    // is set; the activated server inherits it from the bus, a started one from this process.
    static constexpr const char* DiagnosticsVariable = "VOMESSAGE_TEST_DIAGNOSTICS";
    // PopupServerInProduction clears this in its constructor, before SetUp reads it in StartBus.
    bool m_diagnostics = true;

    // std::exchange returns the old value, so only the first call in a process gets true and later
    // fixture tests skip.
    static bool ClaimBus()
    {
        static bool used = false;
        return !std::exchange(used, true);
    }

    // Covers tests that fail before the daemon ends on its own.
    void TearDown() override
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    // Writes a config that listens on a socket in m_folder, uses the given service folder and
    // allows everything. It then starts dbus-daemon in the foreground, printing its address on
    // stdout, and points this process's session bus at it. The switch is set or removed in both
    // the daemon's environment and this process's, so an activated server and one the library
    // starts agree.
    void StartBus(const QString& serviceFolder)
    {
        ASSERT_TRUE(m_folder.isValid());
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral(
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig>\n  <type>session</type>\n  <listen>unix:dir=%1</listen>\n"
                         "  <servicedir>%2</servicedir>\n"
                         "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                         "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
                         .arg(m_folder.path(), serviceFolder)
                         .toUtf8());
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The activated server inherits this: a window without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QString::fromLatin1(DiagnosticsVariable));
        if (m_diagnostics) {
            environment.insert(QString::fromLatin1(DiagnosticsVariable), QStringLiteral("1"));
            qputenv(DiagnosticsVariable, "1");
        } else {
            qunsetenv(DiagnosticsVariable);
        }
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        QByteArray address;
        QDeadlineTimer deadline(10000);
        // The address may arrive in pieces; the loop reads in 200 ms slices until a newline or 10
        // s.
        while (!address.contains('\n') && !deadline.hasExpired()) {
            m_daemon.waitForReadyRead(200);
            address += m_daemon.readAllStandardOutput();
        }
        ASSERT_TRUE(address.contains('\n')) << "dbus-daemon gave no address";
        // Must happen before the process's first sessionBus() call, which keeps its connection
        // afterwards.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        // For a server this process starts itself rather than the bus.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }

    // Calls the bus daemon's own methods, waiting at most 5 s.
    static QDBusMessage Bus(const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    }

    // A missing or error reply yields an empty value, which reads as false.
    static bool ServerRuns() { return Bus(QStringLiteral("NameHasOwner"), {QStringLiteral("org.vornic.voMessage")}).arguments().value(0).toBool(); }

    // Addressed to the server's /Message object; without the switch the reply is an error.
    static QDBusMessage Diagnostics(const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.vornic.voMessage"), QStringLiteral("/Message"),
                                                           QStringLiteral("org.vornic.voMessage.Diagnostics"), method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    }

    // The dictionary arrives wrapped as a QDBusArgument, hence qdbus_cast.
    static QVariantMap State()
    {
        const QDBusMessage reply = Diagnostics(QStringLiteral("State"));
        return qdbus_cast<QVariantMap>(reply.arguments().value(0));
    }

    static void Tick(int count) { Diagnostics(QStringLiteral("Tick"), {count}); }

    // Links to the server and stops its real clock, so only the test's ticks count.
    static void ConnectWithManualClock()
    {
        ASSERT_TRUE(MessageWrappers::PopupAvailable());
        // PopupAvailable comes first so the server is running before its clock is switched.
        Diagnostics(QStringLiteral("SetManualClock"), {true});
    }

    QTemporaryDir m_folder;
    QProcess m_daemon;
};

// The first wrapper call both activates the server and shows the message: the text is trimmed,
// type 7 and the first hour-glass picture are shown, and with zero seconds the limit is 20 ticks.
TEST_F(PopupServer, FirstCallActivatesTheServerAndShowsTheMessage)
{
    EXPECT_FALSE(ServerRuns());
    MessageWrappers::MessageHourGlass(QStringLiteral("  Formatting information...  "), 0);
    EXPECT_TRUE(ServerRuns());
    const QVariantMap state = State();
    EXPECT_TRUE(state.value("loaded").toBool());
    EXPECT_EQ(state.value("type").toInt(), 7);
    EXPECT_EQ(state.value("text").toString(), QStringLiteral("Formatting information..."));
    EXPECT_EQ(state.value("pictures").toStringList(), QStringList{"imgHourGlass0"});
    EXPECT_EQ(state.value("tickLimit").toInt(), 20);
    EXPECT_EQ(volibrary::MessageProxy::Instance().CurrentState(), volibrary::MessageProxy::State::Ready);
}

// Zero seconds gives 20 ticks. After 19 the window is still open, showing picture 19 mod 8 = 3,
// and the 20th tick closes it.
TEST_F(PopupServer, HourGlassWithZeroSecondsClosesAfterTwentyTicks)
{
    ConnectWithManualClock();
    MessageWrappers::MessageHourGlass(QStringLiteral("Sorting information..."), 0);
    Tick(19);
    QVariantMap state = State();
    EXPECT_TRUE(state.value("loaded").toBool());
    EXPECT_EQ(state.value("tickCount").toInt(), 19);
    EXPECT_EQ(state.value("pictures").toStringList(), QStringList{"imgHourGlass3"}); // 19 mod 8
    Tick(1);
    EXPECT_FALSE(State().value("loaded").toBool());
}

// 3 seconds gives 12 ticks (the NoActivation test gets 8 from 2 seconds). A later zero-second call
// reopens with the count at 0 but keeps 12, and a call into the open window leaves the count at
// 11.
TEST_F(PopupServer, DisplayTimeIsKeptForLaterCallsWithZeroSeconds)
{
    ConnectWithManualClock();
    MessageWrappers::MessageDatabaseMagnify(QStringLiteral("Opening database..."), 3);
    EXPECT_EQ(State().value("tickLimit").toInt(), 12);
    Tick(12);
    EXPECT_FALSE(State().value("loaded").toBool());

    MessageWrappers::MessageHourGlass(QStringLiteral("Printing report..."), 0);
    QVariantMap state = State();
    EXPECT_TRUE(state.value("loaded").toBool());
    EXPECT_EQ(state.value("tickCount").toInt(), 0);
    EXPECT_EQ(state.value("tickLimit").toInt(), 12);
    Tick(11);
    EXPECT_TRUE(State().value("loaded").toBool());
    // A new message in the open window keeps counting towards the old deadline.
    MessageWrappers::MessageInformation(QStringLiteral("Almost done"), 0);
    EXPECT_EQ(State().value("tickCount").toInt(), 11);
    Tick(1);
    EXPECT_FALSE(State().value("loaded").toBool());
}

// Hide closes the pop-up without waiting for the remaining ticks.
TEST_F(PopupServer, HideClosesAtOnce)
{
    ConnectWithManualClock();
    MessageWrappers::MessageBookMagnify(QStringLiteral("Loading browse data..."), 0);
    EXPECT_TRUE(State().value("loaded").toBool());
    MessageWrappers::MessageHide();
    EXPECT_FALSE(State().value("loaded").toBool());
    MessageWrappers::MessageHide(); // hiding a hidden pop-up is harmless
    EXPECT_FALSE(State().value("loaded").toBool());
}

// Each row pairs a wrapper with the type and pictures it must produce. All rows reuse one open
// window, so each call replaces the previous type and pictures. MessageGlobeMagify is named as the
// header declares it.
TEST_F(PopupServer, EveryWrapperShowsItsPicture)
{
    ConnectWithManualClock();
    const struct
    {
        void (*call)(const QString&, std::int16_t);
        int type;
        QStringList pictures;
    } table[] = {
        {&MessageWrappers::MessageBookMagnify, 1, {"imgBook", "imgMagnify"}},
        {&MessageWrappers::MessageGlobeMagify, 2, {"imgGlobe", "imgMagnify"}},
        {&MessageWrappers::MessageCabinetMagnify, 3, {"imgCabinet", "imgMagnify"}},
        {&MessageWrappers::MessageDatabaseMagnify, 4, {"imgDatabase", "imgMagnify"}},
        {&MessageWrappers::MessageInformation, 5, {"imgInformation"}},
        {&MessageWrappers::MessageExclamation, 6, {"imgExclamation"}},
        {&MessageWrappers::MessageHourGlass, 7, {"imgHourGlass0"}},
    };
    for (const auto& row : table) {
        row.call(QStringLiteral("text"), 0);
        const QVariantMap state = State();
        EXPECT_EQ(state.value("type").toInt(), row.type);
        EXPECT_EQ(state.value("pictures").toStringList(), row.pictures) << row.type;
    }
}

// Text of blanks alone trims to empty and is replaced by the library name.
TEST_F(PopupServer, EmptyTextShowsTheLibraryName)
{
    ConnectWithManualClock();
    MessageWrappers::MessageExclamation(QStringLiteral("   "), 0);
    EXPECT_EQ(State().value("text").toString(), QStringLiteral("Vornic Message Library"));
}

// The first click moves the window right and down without closing it; the second closes it.
TEST_F(PopupServer, ClicksMoveThePopupAsideThenCloseIt)
{
    ConnectWithManualClock();
    MessageWrappers::MessageInformation(QStringLiteral("Done"), 0);
    const QVariantMap centred = State();
    Diagnostics(QStringLiteral("Click"));
    const QVariantMap aside = State();
    EXPECT_TRUE(aside.value("loaded").toBool());
    EXPECT_GT(aside.value("x").toInt(), centred.value("x").toInt());
    EXPECT_GT(aside.value("y").toInt(), centred.value("y").toInt());
    Diagnostics(QStringLiteral("Click"));
    EXPECT_FALSE(State().value("loaded").toBool());
}

// The shown text is at most 4001 characters and ends in U+2026, the window fits the test display's
// height, and the proxy is still Ready afterwards.
TEST_F(PopupServer, LongTextIsCutAndTheWindowStaysOnTheScreen)
{
    ConnectWithManualClock();
    // 1 MB of text, as a whole file passed by mistake would be.
    const QString text = QString(1024 * 1024, QLatin1Char('x'));
    MessageWrappers::MessageInformation(text, 0);
    const QVariantMap state = State();
    EXPECT_TRUE(state.value("loaded").toBool());
    const QString shown = state.value("text").toString();
    EXPECT_LE(shown.size(), 4001);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.right(10).toStdString();
    EXPECT_LE(state.value("height").toInt(), 1200); // the test display's height
    // The server still answers at once.
    EXPECT_EQ(volibrary::MessageProxy::Instance().CurrentState(), volibrary::MessageProxy::State::Ready);
    MessageWrappers::MessageHide();
    EXPECT_FALSE(State().value("loaded").toBool());
}

// The server's process id comes from the bus. SIGSTOP makes the proxy's call time out, so the
// proxy turns Unreachable. After SIGCONT the queued call is handled. The Hide sent inside the
// retry delay is skipped, leaving the window loaded; after FirstRetryDelayMs plus a margin it is
// sent again and the proxy is Ready. State() goes over the test's own connection, not the proxy's.
TEST_F(PopupServer, TimedOutServerIsTriedAgainLater)
{
    ConnectWithManualClock();
    const QDBusMessage reply = Bus(QStringLiteral("GetConnectionUnixProcessID"), {QStringLiteral("org.vornic.voMessage")});
    const auto pid = pid_t(reply.arguments().value(0).toUInt());
    ASSERT_GT(pid, 0);
    // A server that does not answer in time (stopped here; busy in real life) ...
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    MessageWrappers::MessageInformation(QStringLiteral("Lost while the server hangs"), 0);
    EXPECT_EQ(volibrary::MessageProxy::Instance().CurrentState(), volibrary::MessageProxy::State::Unreachable);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_TRUE(State().value("loaded").toBool()); // it caught up with the queued call
    // ... is left alone for a while, so a hanging server does not stall every call ...
    MessageWrappers::MessageHide();
    EXPECT_TRUE(State().value("loaded").toBool());
    // ... and then used again, rather than losing the pop-ups for the life of the process.
    QThread::msleep(volibrary::MessageProxy::FirstRetryDelayMs + 300);
    MessageWrappers::MessageHide();
    EXPECT_FALSE(State().value("loaded").toBool());
    EXPECT_EQ(volibrary::MessageProxy::Instance().CurrentState(), volibrary::MessageProxy::State::Ready);
}

// The same server started without the test switch, as every user's session starts it.
class PopupServerInProduction : public PopupServer
{
protected:
    // Set here because the constructor runs before SetUp.
    PopupServerInProduction() { m_diagnostics = false; }
};

// Every diagnostics call fails, but not with ServiceUnknown, so the server is running and only
// refuses these calls.
TEST_F(PopupServerInProduction, DiagnosticsAreNotServed)
{
    ASSERT_TRUE(MessageWrappers::PopupAvailable());
    ASSERT_TRUE(ServerRuns());
    MessageWrappers::MessageInformation(QStringLiteral("Done"), 0);
    const QDBusMessage calls[] = {Diagnostics(QStringLiteral("State")), Diagnostics(QStringLiteral("Click")),
                                  Diagnostics(QStringLiteral("Tick"), {100}),
                                  Diagnostics(QStringLiteral("SetManualClock"), {true})};
    for (const QDBusMessage& reply : calls) {
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_NE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
    }
    // The pop-up members still work.
    MessageWrappers::MessageHide();
    EXPECT_EQ(volibrary::MessageProxy::Instance().CurrentState(), volibrary::MessageProxy::State::Ready);
}

// Ending the daemon must end the server. It counts as ended when its /proc entry is gone or its
// state is "Z". The state is the character two places after the last ")", since the command name
// in parentheses may itself contain spaces or parentheses. Polling gives up after 20 s.
TEST_F(PopupServer, ServerEndsWhenItsBusGoesAway)
{
    ASSERT_TRUE(MessageWrappers::PopupAvailable());
    const QDBusMessage reply = Bus(QStringLiteral("GetConnectionUnixProcessID"), {QStringLiteral("org.vornic.voMessage")});
    const uint pid = reply.arguments().value(0).toUInt();
    ASSERT_GT(pid, 0u);
    m_daemon.terminate();
    ASSERT_TRUE(m_daemon.waitForFinished(5000));
    // Gone, or a zombie nobody has reaped yet: either way it has ended.
    const auto ended = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close >= 0 && text.mid(close + 2, 1) == "Z";
    };
    QDeadlineTimer deadline(20000);
    while (!ended() && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(ended());
}

// A plain TEST reuses the fixture's helpers through a local subclass; gtest does not call this
// object's SetUp or TearDown, so Run claims the bus itself and calls TearDown at its end.
TEST(PopupWithoutActivation, ServerBesideTheLibraryIsStarted)
{
    if (qEnvironmentVariableIsSet("VOLIBRARY_TEST_NO_BUS_CHILD"))
        GTEST_SKIP() << "child run";
    // A bus that knows no .service file: the library starts the vomessage it finds itself.
    class NoActivation : public PopupServer
    {
    public:
        // Required because the test base class declares TestBody abstract.
        void TestBody() override {}
        void Run()
        {
            if (!ClaimBus())
                GTEST_SKIP() << "run one pop-up test per process (--gtest_filter)";
            QTemporaryDir empty;
            // An empty service folder leaves the bus unable to activate the server, so only
            // PopupAvailable can start it.
            StartBus(empty.path());
            ASSERT_FALSE(ServerRuns());
            EXPECT_TRUE(MessageWrappers::PopupAvailable());
            EXPECT_TRUE(ServerRuns());
            Diagnostics(QStringLiteral("SetManualClock"), {true});
            MessageWrappers::MessageCabinetMagnify(QStringLiteral("Filing..."), 2);
            EXPECT_EQ(State().value("tickLimit").toInt(), 8);
            TearDown();
        }
    } fixture;
    fixture.Run();
}

// Run in a child process without any session bus: every wrapper returns at once and quietly.
TEST(PopupWithoutBus, WrappersDoNothing)
{
    // Runs its own executable again via /proc/self/exe. The child's environment has no bus
    // address, no display and a private runtime folder, so it finds no session bus. "[  PASSED  ]
    // 1 test" is required because a skipped run also exits with 0.
    if (!qEnvironmentVariableIsSet("VOLIBRARY_TEST_NO_BUS_CHILD")) {
        QTemporaryDir runtime;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("VOLIBRARY_TEST_NO_BUS_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=PopupWithoutBus.WrappersDoNothing")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    // In the child, each wrapper returns without effect, PopupAvailable is false and the proxy is
    // Unreachable.
    MessageWrappers::MessageHourGlass(QStringLiteral("Formatting information..."), 2);
    MessageWrappers::MessageBookMagnify(QStringLiteral("Loading browse data..."), 0);
    MessageWrappers::MessageHide();
    EXPECT_FALSE(MessageWrappers::PopupAvailable());
    EXPECT_EQ(volibrary::MessageProxy::Instance().CurrentState(), volibrary::MessageProxy::State::Unreachable);
}

} // namespace
