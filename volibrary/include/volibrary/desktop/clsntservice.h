#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

namespace volibrary {

// The service states (0 when the state cannot be read).
enum class c_enuServiceStatus : int {
    Error_0 = 0,
    Stopped_1 = 1,
    StartPending_2 = 2,
    StopPending_3 = 3,
    Running_4 = 4,
    ContinuePending_5 = 5,
    PausePending_6 = 6,
    Paused_7 = 7,
};

// Services are systemd units, reached through systemd's manager on D-Bus
// (org.freedesktop.systemd1). The service name is a unit name; without a suffix ".service" is
// meant. The database name picks the manager: empty or "system" the system's (system bus),
// "user" the user's own (session bus). Only the local machine is managed: any other machine name
// gives false and 0. Starting and stopping are allowed or refused by systemd (polkit) for the
// calling user; a refusal gives false. Nothing here ever raises or blocks for long.
class VOLIBRARY_EXPORT clsNTService
{
public:
    c_enuServiceStatus ServiceStatus(const QString& p_strServiceName, const QString& p_strMachineName = QString(),
                                     const QString& p_strSCMDatabase = QString());
    bool ServiceStart(const QString& p_strServiceName, const QString& p_strMachineName = QString(),
                      const QString& p_strSCMDatabase = QString());
    bool ServiceStop(const QString& p_strServiceName, const QString& p_strMachineName = QString(),
                     const QString& p_strSCMDatabase = QString());
    // True when the unit exists (systemd could load it).
    bool ServiceQuery(const QString& p_strServiceName, const QString& p_strMachineName = QString(),
                      const QString& p_strSCMDatabase = QString());

    // The state number of systemd's ActiveState/SubState pair.
    static c_enuServiceStatus StatusOf(const QString& activeState, const QString& subState);
};

} // namespace volibrary
