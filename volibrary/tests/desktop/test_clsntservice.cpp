// Services as systemd units. The test machines run no systemd: the manager is a test double that
// serves systemd's manager and unit interfaces (the methods and properties the service class
// uses, with systemd's answers) under systemd's name on the private session bus of the test run.
// Where a systemd user instance runs, one test also asks it about a real unit.
#include <volibrary/desktop/clsntservice.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace volibrary;

namespace {

// The double claims this well-known name on the test run's bus. The real-systemd test checks that
// something owns it before it asks.
const QString kBusName = QStringLiteral("org.freedesktop.systemd1");

// Stands in for one unit object. The three state properties are exported read-only through their
// getters, while the public fields let the manager and the tests change the state directly. A new
// unit starts as loaded, inactive and dead.
class FakeUnit : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Unit")
    Q_PROPERTY(QString LoadState READ LoadState)
    Q_PROPERTY(QString ActiveState READ ActiveState)
    Q_PROPERTY(QString SubState READ SubState)

public:
    using QObject::QObject;
    QString LoadState() const { return loadState; }
    QString ActiveState() const { return activeState; }
    QString SubState() const { return subState; }

    QString loadState = QStringLiteral("loaded");
    QString activeState = QStringLiteral("inactive");
    QString subState = QStringLiteral("dead");
    bool refuse = false; // start and stop denied, as polkit denies an unprivileged caller
};

// Answers LoadUnit, StartUnit and StopUnit on the manager interface. It keeps the units as its
// QObject children under their names. QDBusContext lets the job slots send an error reply instead
// of their normal result.
class FakeManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")

public:
    // The connection handle is kept so that later Add calls, including those made from LoadUnit,
    // register unit objects on the double's own connection.
    explicit FakeManager(QDBusConnection bus) : m_bus(bus) {}

    // Registers the unit at the encoded path of its name, with all of its properties exported, and
    // returns it so the caller can adjust fields such as loadState.
    FakeUnit* Add(const QString& name, const QString& activeState, bool refuse = false)
    {
        auto* unit = new FakeUnit(this);
        unit->activeState = activeState;
        unit->refuse = refuse;
        m_units.insert(name, unit);
        m_bus.registerObject(PathOf(name), unit, QDBusConnection::ExportAllProperties);
        return unit;
    }

public slots:
    // The not-found unit stays in the map, so a second LoadUnit of the same name returns the same
    // path without adding it again.
    QDBusObjectPath LoadUnit(const QString& name)
    {
        // systemd loads any well-formed name; a unit without a file reads "not-found".
        if (!m_units.contains(name)) {
            FakeUnit* unit = Add(name, QStringLiteral("inactive"));
            unit->loadState = QStringLiteral("not-found");
        }
        return QDBusObjectPath(PathOf(name));
    }
    // Start and stop differ only in the state the unit is left in.
    QDBusObjectPath StartUnit(const QString& name, const QString& mode) { return Job(name, mode, QStringLiteral("active")); }
    QDBusObjectPath StopUnit(const QString& name, const QString& mode) { return Job(name, mode, QStringLiteral("inactive")); }

private:
    // Letters and digits are kept, and every other character becomes "_" plus its code as two hex
    // digits. For example, "web.service" becomes ".../unit/web_2eservice".
    static QString PathOf(const QString& name)
    {
        QString path = QStringLiteral("/org/freedesktop/systemd1/unit/");
        for (const QChar c : name)
            path += c.isLetterOrNumber() ? QString(c) : QStringLiteral("_%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        return path;
    }
    // The checks run in order. An unknown unit, a unit that is not loaded, or any mode other than
    // "replace" gets NoSuchUnit; only then is a refusing unit denied. A successful job changes the
    // state at once, with no pending phase. After sendErrorReply, the empty path that is returned
    // is not sent as the reply.
    QDBusObjectPath Job(const QString& name, const QString& mode, const QString& state)
    {
        FakeUnit* unit = m_units.value(name);
        if (!unit || unit->loadState != QLatin1String("loaded") || mode != QLatin1String("replace")) {
            sendErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"), QStringLiteral("Unit not found."));
            return {};
        }
        if (unit->refuse) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Access denied"));
            return {};
        }
        unit->activeState = state;
        // The counter is incremented first, so the first job path ends in 1.
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/%1").arg(++m_jobs));
    }

    QDBusConnection m_bus;
    QMap<QString, FakeUnit*> m_units;
    int m_jobs = 0;
};

// The double lives on its own connection and thread, so the service class's blocking calls are
// answered while they wait.
class SystemdDouble
{
public:
    // Queues the setup onto the worker thread and blocks on the semaphore until the name
    // registration has either succeeded or given up. The local semaphore stays alive because
    // acquire does not return before the lambda has released it.
    SystemdDouble()
    {
        m_thread.start();
        QSemaphore ready;
        QMetaObject::invokeMethod(
            m_context.get(),
            [this, &ready] {
                // The double uses its own named connection, created on the worker thread. Calls to
                // its objects are therefore handled by that thread's event loop while the test
                // thread sits inside a blocking call.
                QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("systemd-double"));
                m_manager = new FakeManager(bus);
                running = m_manager->Add(QStringLiteral("web.service"), QStringLiteral("active"));
                stopped = m_manager->Add(QStringLiteral("backup.service"), QStringLiteral("inactive"));
                // The last argument makes this unit refuse start and stop.
                guarded = m_manager->Add(QStringLiteral("guarded.service"), QStringLiteral("active"), true);
                // Gives a unit in a transitional state, which the status test maps to
                // StartPending_2.
                starting = m_manager->Add(QStringLiteral("slow.service"), QStringLiteral("activating"));
                // The manager exports its slots as methods; the units were registered with their
                // properties instead.
                bus.registerObject(QStringLiteral("/org/freedesktop/systemd1"), m_manager, QDBusConnection::ExportAllSlots);
                // Test programs run side by side on the run's one session bus: the name is
                // free again as soon as the double of another one has finished.
                QDeadlineTimer deadline(60000);
                // Retries every 20 ms for up to 60 s. The result is stored in registered for the
                // fixture to assert on.
                while (!(registered = bus.registerService(kBusName)) && !deadline.hasExpired())
                    QThread::msleep(20);
                ready.release();
            },
            Qt::QueuedConnection);
        ready.acquire();
    }
    // The blocking call waits until the worker thread has given up the name and deleted the
    // manager together with its child units. Only then is the connection closed and the thread
    // stopped, so another program's double can claim the name afterwards.
    ~SystemdDouble()
    {
        QMetaObject::invokeMethod(
            m_context.get(),
            [this] {
                QDBusConnection bus(QStringLiteral("systemd-double"));
                bus.unregisterService(kBusName);
                delete m_manager;
            },
            Qt::BlockingQueuedConnection);
        QDBusConnection::disconnectFromBus(QStringLiteral("systemd-double"));
        m_context.reset();
        m_thread.quit();
        m_thread.wait();
    }

    // True only if the well-known name was obtained before the deadline.
    bool registered = false;
    // These point at units owned by the manager and are valid only until the destructor runs.
    FakeUnit* running = nullptr;
    FakeUnit* stopped = nullptr;
    FakeUnit* guarded = nullptr;
    FakeUnit* starting = nullptr;

private:
    // Declared before m_context because members are built in declaration order, and the context's
    // initializer moves the context onto this thread.
    QThread m_thread;
    std::unique_ptr<QObject> m_context = [this] {
        auto context = std::make_unique<QObject>();
        context->moveToThread(&m_thread);
        return context;
    }();
    FakeManager* m_manager = nullptr;
};

class NTService : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_clsntservice";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }
    // A new double is built for every test, so each test starts from the four units' initial
    // states; the start/stop test, for example, changes backup.
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (scripts/run-tests.sh starts one)";
        m_double = std::make_unique<SystemdDouble>();
        ASSERT_TRUE(m_double->registered);
    }
    // The double is torn down before the fixture's members are destroyed.
    void TearDown() override { m_double.reset(); }

    std::unique_ptr<SystemdDouble> m_double;
    clsNTService m_service;
    // The scope the tests pass as the third argument; another value is rejected, as the last
    // refusal case shows.
    const QString user = QStringLiteral("user");
};

TEST_F(NTService, StatusFollowsTheUnitsState)
{
    // A bare name resolves to its ".service" unit.
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral("web"), QString(), user), c_enuServiceStatus::Running_4);
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral("backup.service"), QString(), user), c_enuServiceStatus::Stopped_1);
    // Surrounding spaces are ignored in the name, the machine and the scope alike. A machine of
    // only spaces counts as this machine.
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral(" slow "), QStringLiteral(" "), QStringLiteral(" user ")),
              c_enuServiceStatus::StartPending_2);
    EXPECT_TRUE(m_service.ServiceQuery(QStringLiteral("web"), QString(), user));
}

TEST_F(NTService, UnknownUnitsGiveZeroAndFalse)
{
    // The double answers LoadUnit for an unknown name with a not-found unit, which reads as
    // Error_0. Start and stop then get NoSuchUnit.
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral("no-such-unit"), QString(), user), c_enuServiceStatus::Error_0);
    EXPECT_FALSE(m_service.ServiceQuery(QStringLiteral("no-such-unit"), QString(), user));
    EXPECT_FALSE(m_service.ServiceStart(QStringLiteral("no-such-unit"), QString(), user));
    EXPECT_FALSE(m_service.ServiceStop(QStringLiteral("no-such-unit"), QString(), user));
    EXPECT_EQ(m_service.ServiceStatus(QString(), QString(), user), c_enuServiceStatus::Error_0);
    // An empty name and a name containing a path separator both give Error_0.
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral("../web"), QString(), user), c_enuServiceStatus::Error_0);
}

TEST_F(NTService, StartAndStopChangeTheState)
{
    EXPECT_TRUE(m_service.ServiceStart(QStringLiteral("backup"), QString(), user));
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral("backup"), QString(), user), c_enuServiceStatus::Running_4);
    // The name "localhost" is accepted as this machine.
    EXPECT_TRUE(m_service.ServiceStop(QStringLiteral("backup"), QStringLiteral("localhost"), user));
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral("backup"), QString(), user), c_enuServiceStatus::Stopped_1);
}

TEST_F(NTService, RefusedStartsAndOtherMachinesGiveFalse)
{
    // The access-denied reply turns into false, and the unit keeps its active state.
    EXPECT_FALSE(m_service.ServiceStop(QStringLiteral("guarded"), QString(), user));
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral("guarded"), QString(), user), c_enuServiceStatus::Running_4);
    // Any machine name other than this one gives false and Error_0 without a result from the
    // double.
    EXPECT_FALSE(m_service.ServiceQuery(QStringLiteral("web"), QStringLiteral("fileserver7"), user));
    EXPECT_EQ(m_service.ServiceStatus(QStringLiteral("web"), QStringLiteral("fileserver7"), user), c_enuServiceStatus::Error_0);
    EXPECT_FALSE(m_service.ServiceQuery(QStringLiteral("web"), QString(), QStringLiteral("ServicesActive2")));
}

TEST(NTServiceStates, SystemdStatesMapToServiceStates)
{
    // Shows how the state pairs map: "reloading" still counts as running, "deactivating" is
    // stop-pending, "failed" counts as stopped, and an empty state is an error.
    EXPECT_EQ(clsNTService::StatusOf(QStringLiteral("active"), QStringLiteral("running")), c_enuServiceStatus::Running_4);
    EXPECT_EQ(clsNTService::StatusOf(QStringLiteral("reloading"), QString()), c_enuServiceStatus::Running_4);
    EXPECT_EQ(clsNTService::StatusOf(QStringLiteral("deactivating"), QString()), c_enuServiceStatus::StopPending_3);
    EXPECT_EQ(clsNTService::StatusOf(QStringLiteral("failed"), QString()), c_enuServiceStatus::Stopped_1);
    EXPECT_EQ(clsNTService::StatusOf(QString(), QString()), c_enuServiceStatus::Error_0);
}

TEST(NTServiceRealSystemd, UserInstanceAnswersAboutItsOwnTarget)
{
    // Only where a systemd user instance runs and owns the session bus's systemd name (never on
    // the test machines, whose test run has a private bus).
    QProcess probe;
    // The probe's output is one word. Both "running" and "degraded" mean a manager is up and
    // answering.
    probe.start(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("is-system-running")});
    // Waits at most 5 s. An unfinished probe or a missing systemctl leads to the skip below.
    const bool finished = probe.waitForFinished(5000);
    const QByteArray state = probe.readAllStandardOutput().trimmed();
    const bool managerRuns = finished && (state == "running" || state == "degraded");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!managerRuns || !bus.isConnected() || !bus.interface()->isServiceRegistered(kBusName))
        GTEST_SKIP() << "no systemd user instance on this session bus";
    clsNTService service;
    EXPECT_TRUE(service.ServiceQuery(QStringLiteral("default.target"), QString(), QStringLiteral("user")));
    EXPECT_EQ(service.ServiceStatus(QStringLiteral("default.target"), QString(), QStringLiteral("user")),
              c_enuServiceStatus::Running_4);
    EXPECT_EQ(service.ServiceStatus(QStringLiteral("surely-not-a-unit-4711"), QString(), QStringLiteral("user")),
              c_enuServiceStatus::Error_0);
}

} // namespace

#include "test_clsntservice.moc"
