/*
 * Queries, starts and stops systemd units over D-Bus for clsNTService. Each public call first runs
 * Resolve, which accepts only the local machine, picks the system or session bus and turns the
 * service name into a unit name. OpenUnit then confirms that systemd knows the unit before
 * anything else is asked. Status maps the unit's ActiveState onto c_enuServiceStatus, while start
 * and stop queue a job through ManagerJob. Failures come back as Error_0 or false.
 */
#include <volibrary/desktop/clsntservice.h>

#include <volibrary/system/clswinfunctions.h>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <optional>

namespace volibrary {

namespace {

const QString kService = QStringLiteral("org.freedesktop.systemd1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString kManager = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString kUnit = QStringLiteral("org.freedesktop.systemd1.Unit");
constexpr int kCallTimeoutMs = 10000;

// The manager's bus and the unit's name, or nothing when the call cannot be made here.
struct Target
{
    QDBusConnection bus;
    QString unit;
};

// Only the local machine passes: an empty name, "localhost", "." or this machine's own name, in
// any case. Empty or "system" selects the system bus and "user" the session bus; other values give
// nothing. A bare name gets ".service", so "sshd" becomes "sshd.service", and a name with a slash
// is refused.
std::optional<Target> Resolve(const QString& serviceName, const QString& machineName, const QString& database)
{
    const QString machine = machineName.trimmed();
    if (!machine.isEmpty() && machine.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0
        && machine != QLatin1String(".") && machine.compare(clsWinFunctions::GetMachineName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString db = database.trimmed().toLower();
    std::optional<QDBusConnection> bus;
    if (db.isEmpty() || db == QLatin1String("system"))
        bus = QDBusConnection::systemBus();
    else if (db == QLatin1String("user"))
        bus = QDBusConnection::sessionBus();
    else
        return std::nullopt;
    if (!bus->isConnected())
        return std::nullopt;
    QString unit = serviceName.trimmed();
    if (unit.isEmpty() || unit.contains(QLatin1Char('/')))
        return std::nullopt;
    static const QStringList kSuffixes{QStringLiteral(".service"), QStringLiteral(".socket"), QStringLiteral(".target"),
                                       QStringLiteral(".timer"),   QStringLiteral(".mount"),  QStringLiteral(".path")};
    // Any listed suffix keeps the name as it is, but the test is case-sensitive, so "X.SERVICE"
    // still gets ".service" appended.
    bool suffixed = false;
    for (const QString& suffix : kSuffixes)
        suffixed = suffixed || unit.endsWith(suffix);
    if (!suffixed)
        unit += QStringLiteral(".service");
    return Target{*bus, unit};
}

// The loaded unit's object path when the unit exists.
std::optional<QString> OpenUnit(const Target& target)
{
    QDBusInterface manager(kService, kManagerPath, kManager, target.bus);
    if (!manager.isValid())
        return std::nullopt;
    manager.setTimeout(kCallTimeoutMs);
    const QDBusReply<QDBusObjectPath> path = manager.call(QStringLiteral("LoadUnit"), target.unit);
    if (!path.isValid())
        return std::nullopt;
    QDBusInterface properties(kService, path.value().path(), QStringLiteral("org.freedesktop.DBus.Properties"), target.bus);
    properties.setTimeout(kCallTimeoutMs);
    // A path from LoadUnit alone does not show that the unit exists, so its LoadState is read as
    // well. Only "loaded" and "masked" count, so a misspelled name such as "nosuch.service" ends
    // here with nothing.
    const QDBusReply<QDBusVariant> loadState = properties.call(QStringLiteral("Get"), kUnit, QStringLiteral("LoadState"));
    if (!loadState.isValid())
        return std::nullopt;
    const QString state = loadState.value().variant().toString();
    if (state != QLatin1String("loaded") && state != QLatin1String("masked"))
        return std::nullopt;
    return path.value().path();
}

// Reads one string property of org.freedesktop.systemd1.Unit at the given path. A failed or
// timed-out read gives an empty string, which StatusOf maps to Error_0.
QString UnitProperty(const Target& target, const QString& path, const QString& name)
{
    QDBusInterface properties(kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), target.bus);
    properties.setTimeout(kCallTimeoutMs);
    const QDBusReply<QDBusVariant> value = properties.call(QStringLiteral("Get"), kUnit, name);
    return value.isValid() ? value.value().variant().toString() : QString();
}

// Calls a manager method such as StartUnit or StopUnit in "replace" mode, once OpenUnit has
// confirmed the unit. A valid reply carries the queued job's path, so true means systemd accepted
// the job, not that the unit has already reached its new state.
bool ManagerJob(const QString& method, const QString& serviceName, const QString& machineName, const QString& database)
{
    const std::optional<Target> target = Resolve(serviceName, machineName, database);
    if (!target || !OpenUnit(*target))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kManager, method);
    call << target->unit << QStringLiteral("replace");
    // Let polkit ask the user when the desktop has an agent; a refusal comes back as an error.
    call.setInteractiveAuthorizationAllowed(true);
    const QDBusReply<QDBusObjectPath> job = target->bus.call(call, QDBus::Block, kCallTimeoutMs);
    return job.isValid();
}

} // namespace

// Maps systemd's ActiveState onto the status enum: "active" and "reloading" give Running_4,
// "activating" StartPending_2, "deactivating" StopPending_3, and "inactive", "failed" and
// "maintenance" Stopped_1. subState plays no part, and an empty or unknown state gives Error_0.
c_enuServiceStatus clsNTService::StatusOf(const QString& activeState, const QString& subState)
{
    if (activeState == QLatin1String("active") || activeState == QLatin1String("reloading"))
        return c_enuServiceStatus::Running_4;
    if (activeState == QLatin1String("activating"))
        return c_enuServiceStatus::StartPending_2;
    if (activeState == QLatin1String("deactivating"))
        return c_enuServiceStatus::StopPending_3;
    if (activeState == QLatin1String("inactive") || activeState == QLatin1String("failed")
        || activeState == QLatin1String("maintenance"))
        return c_enuServiceStatus::Stopped_1;
    Q_UNUSED(subState);
    return c_enuServiceStatus::Error_0;
}

c_enuServiceStatus clsNTService::ServiceStatus(const QString& p_strServiceName, const QString& p_strMachineName,
                                               const QString& p_strSCMDatabase)
{
    const std::optional<Target> target = Resolve(p_strServiceName, p_strMachineName, p_strSCMDatabase);
    if (!target)
        return c_enuServiceStatus::Error_0;
    const std::optional<QString> path = OpenUnit(*target);
    if (!path)
        return c_enuServiceStatus::Error_0;
    return StatusOf(UnitProperty(*target, *path, QStringLiteral("ActiveState")),
                    UnitProperty(*target, *path, QStringLiteral("SubState")));
}

bool clsNTService::ServiceStart(const QString& p_strServiceName, const QString& p_strMachineName,
                                const QString& p_strSCMDatabase)
{
    return ManagerJob(QStringLiteral("StartUnit"), p_strServiceName, p_strMachineName, p_strSCMDatabase);
}

bool clsNTService::ServiceStop(const QString& p_strServiceName, const QString& p_strMachineName,
                               const QString& p_strSCMDatabase)
{
    return ManagerJob(QStringLiteral("StopUnit"), p_strServiceName, p_strMachineName, p_strSCMDatabase);
}

// True when the name resolves to a local unit that systemd reports as loaded or masked; whether it
// runs is not consulted.
bool clsNTService::ServiceQuery(const QString& p_strServiceName, const QString& p_strMachineName,
                                const QString& p_strSCMDatabase)
{
    const std::optional<Target> target = Resolve(p_strServiceName, p_strMachineName, p_strSCMDatabase);
    return target && OpenUnit(*target).has_value();
}

} // namespace volibrary
