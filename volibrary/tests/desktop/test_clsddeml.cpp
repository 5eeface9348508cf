// The DDE client against the example host program on the session bus: every command type, the
// error codes of a missing, slow or misbehaving host, time-outs and the shared instance.

#include <volibrary/desktop/clsddeml.h>

#include "support/ddetesthost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#include <memory>

using volibrary::c_enuDDECmdType;
using volibrary::clsDDEML;

namespace {

// Converts the enum to the plain int that DDECommand takes as its command type, so the tests can
// pass named types and raw numbers such as 3 or 9 through the same parameter.
int Type(c_enuDDECmdType type)
{
    return static_cast<int>(type);
}

// Builds the single QCoreApplication on the first call and returns it on every later call. The
// function-local statics keep argc and argv alive as long as the application, because
// QCoreApplication keeps referring to them.
QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "test_clsddeml";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

using Host = volibrary::testing::DdeTestHost;

// Each test gets a fresh client. The fixture records every DDELastError and DDEReturnBuffer signal
// in the order they arrive, so a test can check both the returned code and what was emitted.
class DDEML : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object must exist before the session bus is first asked for.
        App();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run through scripts/run-tests.sh)";
        // The client is built only after the bus check, so a skipped test creates none.
        m_dde = std::make_unique<clsDDEML>();
        // The lambdas capture this. That is sound because the client they connect to belongs to
        // the fixture and is destroyed with it.
        QObject::connect(m_dde.get(), &clsDDEML::DDELastError, [this](std::int32_t code, const QString& text) {
            m_errors.push_back({code, text});
        });
        QObject::connect(m_dde.get(), &clsDDEML::DDEReturnBuffer,
                         [this](const QString& text) { m_buffers.push_back(text); });
    }

    // The client under test; the second test block and the shared-instance test also create other
    // objects next to it.
    std::unique_ptr<clsDDEML> m_dde;
    // Pairs of error code and text from DDELastError, in emission order; the text arrives wrapped
    // in square brackets.
    std::vector<std::pair<std::int32_t, QString>> m_errors;
    // Texts from DDEReturnBuffer; only a request fills this.
    std::vector<QString> m_buffers;
};

} // namespace

// The table gives the exact text of every code from 0 through 0x4011. Three codes (0x400D, 0x4010,
// 0x4011) come back as their constant names rather than as sentences.
TEST(DDEMLTexts, EveryCodeOfTheTableAndNoneElse)
{
    const std::vector<std::pair<std::int32_t, const char*>> table{
        {0, "No error."},
        {0x4000, "Post advice time-out."},
        {0x4001, "Busy with conversation."},
        {0x4002, "Data acknowledge time-out."},
        {0x4003, "DLL not initialised."},
        {0x4004, "DLL already in use/loaded."},
        {0x4005, "Execute command time-out."},
        {0x4006, "Invalid parameter."},
        {0x4007, "Low memory!"},
        {0x4008, "Memory error!"},
        {0x4009, "Command not processed."},
        {0x400A, "Unable to setup DDE conversation."},
        {0x400B, "Data poke time-out."},
        {0x400C, "Post message failure."},
        {0x400D, "DMLERR_REENTRANCY"},
        {0x400E, "Conversation host is not accessable."},
        {0x400F, "System error."},
        {0x4010, "DMLERR_UNADVACKTIMEOUT"},
        {0x4011, "DMLERR_UNFOUND_QUEUE_ID"},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(clsDDEML::ErrorText(code), QString::fromLatin1(text)) << code;
    // These probe both edges of the range, 0x3FFF just below 0x4000 and 0x4012 just above 0x4011,
    // plus values far outside it. Each must give an empty string, not a neighbour's text.
    for (std::int32_t unknown : {1, -1, 0x3FFF, 0x4012, 0x7FFFFFFF})
        EXPECT_TRUE(clsDDEML::ErrorText(unknown).isEmpty()) << unknown;
}

TEST(DDEMLNames, ServersAndTopicsMapToBusNamesAndPaths)
{
    // A plain name gets the prefix. The examples show that surrounding spaces are dropped, inner
    // spaces become underscores (" My Host " becomes "My_Host") and a leading digit gets an
    // underscore ("7zip" becomes "_7zip"). A name that already has dots is used as given.
    EXPECT_EQ(clsDDEML::BusName(QStringLiteral("SalesHost")), QStringLiteral("org.vornic.dde.SalesHost"));
    EXPECT_EQ(clsDDEML::BusName(QStringLiteral(" My Host ")), QStringLiteral("org.vornic.dde.My_Host"));
    EXPECT_EQ(clsDDEML::BusName(QStringLiteral("7zip")), QStringLiteral("org.vornic.dde._7zip"));
    EXPECT_EQ(clsDDEML::BusName(QStringLiteral("com.example.Host")), QStringLiteral("com.example.Host"));
    // Names that cannot be a host's bus name, unique connection names included.
    for (const char* bad : {"", "   ", ":1.42", "com..example", "com.example.", "com.1x", "a.b c"})
        EXPECT_TRUE(clsDDEML::BusName(QString::fromLatin1(bad)).isEmpty()) << bad;

    // The topic becomes one path element after "/". An empty topic gives the root path. Each
    // character that is not an ASCII letter or digit becomes one underscore: "a/b c.d-é" gives
    // a_b_c_d__, with "é" turned into the last underscore.
    EXPECT_EQ(clsDDEML::ObjectPath(QStringLiteral("Orders")), QStringLiteral("/Orders"));
    EXPECT_EQ(clsDDEML::ObjectPath(QStringLiteral("")), QStringLiteral("/"));
    EXPECT_EQ(clsDDEML::ObjectPath(QStringLiteral("a/b c.d-é")), QStringLiteral("/a_b_c_d__"));
}

TEST_F(DDEML, EveryCommandTypeReachesTheHost)
{
    Host host;
    // The host's captured output is printed when it fails to start, because that is the only clue
    // to why.
    ASSERT_TRUE(host.Serving()) << host.Output().toStdString();
    const QString topic = QStringLiteral("Orders");

    // Every call passes a time-out of 0. A host that answers at once finishes well within the
    // least wait that the slow-host test shows.
    EXPECT_EQ(m_dde->DDECommand(Type(c_enuDDECmdType::vbDDEExecute), 0, host.Name(), topic, QString(),
                                QStringLiteral("ORDER 42")), 0);
    // The value keeps its padding on the way in; the host output checked below shows the spaces
    // intact.
    EXPECT_EQ(m_dde->DDECommand(Type(c_enuDDECmdType::vbDDEPoke), 0, host.Name(), topic,
                                QStringLiteral("Total"), QStringLiteral("   1.234,50  ")), 0);
    EXPECT_EQ(m_dde->DDECommand(Type(c_enuDDECmdType::vbDDEAdviseStart), 0, host.Name(), topic,
                                QStringLiteral("Total")), 0);
    EXPECT_EQ(m_dde->DDECommand(Type(c_enuDDECmdType::vbDDEAdviseStop), 0, host.Name(), topic,
                                QStringLiteral("Total")), 0);
    // A request comes back with its padding removed.
    EXPECT_EQ(m_dde->DDECommand(Type(c_enuDDECmdType::vbDDERequest), 0, host.Name(), topic,
                                QStringLiteral("Total")), 0);
    // Only the request emits DDEReturnBuffer, so the five earlier commands must have left the list
    // empty.
    ASSERT_EQ(m_buffers.size(), 1u);
    EXPECT_EQ(m_buffers[0], QStringLiteral("1.234,50"));
    // Any other type is a conversation without a transaction.
    EXPECT_EQ(m_dde->DDECommand(9, 0, host.Name(), topic), 0);
    // Six commands, including the type 9 one, and not a single DDELastError.
    EXPECT_TRUE(m_errors.empty());

    // Each line of the host's log shows the transaction kind, the topic in brackets and then the
    // item or text.
    const QString output = host.Output();
    EXPECT_TRUE(output.contains(QStringLiteral("Execute [Orders]: ORDER 42"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Poke [Orders]: Total =    1.234,50  ")));
    EXPECT_TRUE(output.contains(QStringLiteral("AdviseStart [Orders]: Total")));
    EXPECT_TRUE(output.contains(QStringLiteral("AdviseStop [Orders]: Total")));
    EXPECT_TRUE(output.contains(QStringLiteral("Request [Orders]: Total")));
}

TEST_F(DDEML, RefusedCommandsGiveNotProcessed)
{
    Host host;
    ASSERT_TRUE(host.Serving());
    // An empty item with a request: the host refuses it.
    EXPECT_EQ(m_dde->DDECommand(Type(c_enuDDECmdType::vbDDERequest), 0, host.Name(), QStringLiteral("T")),
              clsDDEML::DMLERR_NOTPROCESSED);
    // 0x4009 is the code of "Command not processed." in the table above. The signal carries that
    // text in brackets.
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].first, 0x4009);
    EXPECT_EQ(m_errors[0].second, QStringLiteral("[Command not processed.]"));
    EXPECT_TRUE(m_buffers.empty());
    // An empty item with an execute works.
    EXPECT_EQ(m_dde->DDECommand(Type(c_enuDDECmdType::vbDDEExecute), 0, host.Name(), QStringLiteral("T"),
                                QString(), QStringLiteral("x")), 0);
    // A text the bus cannot carry is not sent.
    EXPECT_EQ(m_dde->DDECommand(Type(c_enuDDECmdType::vbDDEExecute), 0, host.Name(), QStringLiteral("T"),
                                QString(), QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")),
              clsDDEML::DMLERR_INVALIDPARAMETER);
}

// The host name includes this process's PID, so no host from another test program on the same bus
// can own it.
TEST_F(DDEML, MissingHostCannotSetUpAConversation)
{
    // Not waited for: nobody can answer, so no command takes anything near its half-minute
    // time-out.
    for (int type = 1; type <= 5; ++type) {
        QElapsedTimer clock;
        clock.start();
        // The raw types 1 to 5 are each tried with a 30000 ms time-out. The 15000 ms bound proves
        // the failure comes from the missing name, not from waiting the time-out out.
        EXPECT_EQ(m_dde->DDECommand(type, 30000, QStringLiteral("NoSuchHost%1").arg(QCoreApplication::applicationPid()),
                                    QStringLiteral("Orders"), QStringLiteral("i"), QStringLiteral("v")),
                  clsDDEML::DMLERR_NO_CONV_ESTABLISHED);
        EXPECT_LT(clock.elapsed(), 15000) << type;
    }
    // Each of the five failures emits exactly one error signal.
    ASSERT_EQ(m_errors.size(), 5u);
    EXPECT_EQ(m_errors[0].second, QStringLiteral("[Unable to setup DDE conversation.]"));
    // A server name that cannot be a bus name is no conversation either.
    EXPECT_EQ(m_dde->DDECommand(3, 0, QStringLiteral("com..bad"), QStringLiteral("T")),
              clsDDEML::DMLERR_NO_CONV_ESTABLISHED);
}

TEST_F(DDEML, SlowHostEndsTheTransactionAtTheTimeOut)
{
    // The host answers after 40 s: every wait below ends at its time-out, long before that.
    Host host({QStringLiteral("--delay-ms"), QStringLiteral("40000")});
    ASSERT_TRUE(host.Serving());
    // Pairs a transaction kind with the time-out code it must return.
    struct Case
    {
        c_enuDDECmdType type;
        std::int32_t code;
    };
    // A time-out of 0 still waits the least time (1000 ms); each kind of transaction has its
    // own time-out code.
    for (const Case& c : {Case{c_enuDDECmdType::vbDDEExecute, clsDDEML::DMLERR_EXECACKTIMEOUT},
                          Case{c_enuDDECmdType::vbDDERequest, clsDDEML::DMLERR_DATAACKTIMEOUT},
                          Case{c_enuDDECmdType::vbDDEPoke, clsDDEML::DMLERR_POKEACKTIMEOUT}}) {
        QElapsedTimer clock;
        clock.start();
        // The return value alone tells which of the three waits ended.
        EXPECT_EQ(m_dde->DDECommand(Type(c.type), 0, host.Name(), QStringLiteral("T"), QStringLiteral("i"),
                                    QStringLiteral("v")),
                  c.code);
        EXPECT_GE(clock.elapsed(), 900); // the bus library may end a wait a little early
        EXPECT_LT(clock.elapsed(), 20000);
    }
    // Tabulor's own client waits at least 2000 ms.
    clsDDEML tabulorClient(2000);
    // This client is constructed with 2000, which raises its least wait. A requested time-out of 1
    // therefore still waits about 2000 ms, so the bound is 1800 to allow for an early wake-up.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(tabulorClient.DDECommand(3, 1, host.Name(), QStringLiteral("T"), QString(), QStringLiteral("v")),
              clsDDEML::DMLERR_EXECACKTIMEOUT);
    EXPECT_GE(clock.elapsed(), 1800);
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST_F(DDEML, AnswerWithTheWrongSignatureIsNotProcessed)
{
    // With this flag the host answers every call, but with a reply whose signature the client does
    // not accept.
    Host host({QStringLiteral("--wrong-reply")});
    ASSERT_TRUE(host.Serving());
    EXPECT_EQ(m_dde->DDECommand(3, 0, host.Name(), QStringLiteral("T"), QString(), QStringLiteral("x")),
              clsDDEML::DMLERR_NOTPROCESSED);
    EXPECT_EQ(m_dde->DDECommand(4, 0, host.Name(), QStringLiteral("T"), QStringLiteral("i"), QStringLiteral("x")),
              clsDDEML::DMLERR_NOTPROCESSED);
    EXPECT_EQ(m_dde->DDECommand(5, 0, host.Name(), QStringLiteral("T"), QStringLiteral("i")),
              clsDDEML::DMLERR_NOTPROCESSED);
    // No DDEReturnBuffer is emitted even for the call that carries an item and no value.
    EXPECT_TRUE(m_buffers.empty());
}

TEST_F(DDEML, ReleasingAnyObjectEndsTheSharedInstance)
{
    Host host;
    ASSERT_TRUE(host.Serving());
    // The fixture's client already holds the shared instance, so its id is non-zero before
    // anything else runs.
    EXPECT_NE(clsDDEML::InstanceId(), 0u);
    {
        // A second object shares that instance and can use it. Destroying it at the end of the
        // block ends the instance for every object, not just its own use.
        clsDDEML second;
        EXPECT_NE(clsDDEML::InstanceId(), 0u);
        EXPECT_EQ(second.DDECommand(3, 0, host.Name(), QStringLiteral("T"), QString(), QStringLiteral("x")), 0);
    }
    EXPECT_EQ(clsDDEML::InstanceId(), 0u);
    // The fixture's client still exists but now finds no instance and reports 0x4003.
    EXPECT_EQ(m_dde->DDECommand(3, 0, host.Name(), QStringLiteral("T"), QString(), QStringLiteral("x")),
              clsDDEML::DMLERR_DLL_NOT_INITIALIZED);
    // Exactly one error is recorded. The second object's successful command emitted nothing
    // through the fixture's connections, which listen only to the fixture's client.
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].second, QStringLiteral("[DLL not initialised.]"));
}
