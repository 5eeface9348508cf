#pragma once

#include <volibrary/volibrary_export.h>

#include <QObject>
#include <QString>

#include <cstdint>

namespace volibrary {

// Kinds of transaction DDECommand performs.
enum class c_enuDDECmdType : int {
    vbDDEAdviseStart = 1,
    vbDDEAdviseStop = 2,
    vbDDEExecute = 3,
    vbDDEPoke = 4,
    vbDDERequest = 5,
};

// The DDE client: one call opens a conversation with a host program, performs one transaction
// and closes it again. Hosts serve the session bus: server S is the bus name S when it holds a
// dot, else "org.vornic.dde." + S; topic T is the object path "/" + T (characters other than
// letters, digits and "_" become "_"); the interface "org.vornic.dde" has Execute(s),
// Poke(s item, s value), Request(s item) -> s, AdviseStart(s item) and AdviseStop(s item).
//
// Errors are never raised: DDECommand returns 0 or the DDE error code, and reports a failure
// through DDELastError as well. Every call waits for the host at most its time-out (a host that
// is missing, hangs or answers with something else never blocks the caller for longer).
//
// The host must be a program of the same user: a bus name whose owner runs under another user
// id is not talked to (the session bus may be shared through a configured policy).
class VOLIBRARY_EXPORT clsDDEML : public QObject
{
    Q_OBJECT

public:
    // Error codes (the DDE management library's numbering).
    static constexpr std::int32_t DMLERR_NO_ERROR = 0;
    static constexpr std::int32_t DMLERR_ADVACKTIMEOUT = 0x4000;
    static constexpr std::int32_t DMLERR_BUSY = 0x4001;
    static constexpr std::int32_t DMLERR_DATAACKTIMEOUT = 0x4002;
    static constexpr std::int32_t DMLERR_DLL_NOT_INITIALIZED = 0x4003;
    static constexpr std::int32_t DMLERR_DLL_USAGE = 0x4004;
    static constexpr std::int32_t DMLERR_EXECACKTIMEOUT = 0x4005;
    static constexpr std::int32_t DMLERR_INVALIDPARAMETER = 0x4006;
    static constexpr std::int32_t DMLERR_LOW_MEMORY = 0x4007;
    static constexpr std::int32_t DMLERR_MEMORY_ERROR = 0x4008;
    static constexpr std::int32_t DMLERR_NOTPROCESSED = 0x4009;
    static constexpr std::int32_t DMLERR_NO_CONV_ESTABLISHED = 0x400A;
    static constexpr std::int32_t DMLERR_POKEACKTIMEOUT = 0x400B;
    static constexpr std::int32_t DMLERR_POSTMSG_FAILED = 0x400C;
    static constexpr std::int32_t DMLERR_REENTRANCY = 0x400D;
    static constexpr std::int32_t DMLERR_SERVER_DIED = 0x400E;
    static constexpr std::int32_t DMLERR_SYS_ERROR = 0x400F;
    static constexpr std::int32_t DMLERR_UNADVACKTIMEOUT = 0x4010;
    static constexpr std::int32_t DMLERR_UNFOUND_QUEUE_ID = 0x4011;

    static constexpr const char* Interface = "org.vornic.dde";
    static constexpr const char* ServerPrefix = "org.vornic.dde.";

    // minimumTimeOut: the least time a transaction waits (1000 ms for the library's own users;
    // Tabulor gives 2000). Registers this object as the process's one DDE client instance.
    explicit clsDDEML(std::int32_t minimumTimeOut = 1000, QObject* parent = nullptr);
    // Ends the process's instance (whichever object registered it last).
    ~clsDDEML() override;

    // One conversation: connect, one transaction of p_intDDECmdType, disconnect. Returns 0 on
    // success, else the DDE error code. p_strDDEItem is in-out as the classic call has it; it is
    // left as given.
    std::int32_t DDECommand(int p_intDDECmdType, std::int32_t p_lngDDETimeOut,
                            const QString& p_strDDEServer, const QString& p_strDDETopic,
                            QString& p_strDDEItem, const QString& p_strDDEValue = QString());
    std::int32_t DDECommand(int p_intDDECmdType, std::int32_t p_lngDDETimeOut,
                            const QString& p_strDDEServer, const QString& p_strDDETopic,
                            const QString& p_strDDEItem = QString(),
                            const QString& p_strDDEValue = QString());

    // The text of an error code; empty for codes not in the table.
    static QString ErrorText(std::int32_t code);
    // The process's instance id: 0 when no client instance is registered.
    static std::uint32_t InstanceId();
    // Where a server and a topic are reached; empty when they cannot name a host.
    static QString BusName(const QString& server);
    static QString ObjectPath(const QString& topic);

    std::int32_t MinimumTimeOut() const { return m_minimumTimeOut; }

signals:
    void DDELastError(std::int32_t p_lngErrorNum, const QString& p_strErrorContext);
    void DDEReturnBuffer(const QString& p_strDDEDataBuffer);

private:
    // Records the code as the instance's last error, raises DDELastError, returns the code.
    std::int32_t Fail(std::int32_t code);

    std::int32_t m_minimumTimeOut;
    std::uint32_t m_instance = 0;
};

} // namespace volibrary
