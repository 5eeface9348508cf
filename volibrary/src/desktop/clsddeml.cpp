#include "volibrary/desktop/clsddeml.h"
#include "volibrary/text/stringutilities.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusError>

#include <algorithm>
#include <atomic>
#include <optional>

#include <unistd.h>

namespace volibrary {

namespace {

// The process's one client instance, as the DDE management library keeps it: each new object
// takes a fresh id, releasing any object ends the instance.
std::atomic<std::uint32_t> g_instance{0};
std::atomic<std::uint32_t> g_lastIssued{0};

constexpr int kBusTimeOut = 5000;

bool IsNameCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A well-known bus name: two or more dot-separated elements of letters, digits, "_" and "-",
// none empty or starting with a digit. Unique names (":1.42") are not hosts one can name.
bool IsValidWellKnownName(const QString& name)
{
    if (name.isEmpty() || name.size() > 255 || name.startsWith(u'.') || name.endsWith(u'.'))
        return false;
    const QStringList elements = name.split(u'.');
    if (elements.size() < 2)
        return false;
    for (const QString& element : elements) {
        if (element.isEmpty() || element.front().isDigit())
            return false;
        for (QChar c : element) {
            if (!IsNameCharacter(c) && c != u'-')
                return false;
        }
    }
    return true;
}

QDBusMessage CallBus(const QDBusConnection& bus, const QString& method, const QVariantList& arguments,
                     int timeOut)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, timeOut);
}

bool IsTimeOut(const QDBusMessage& reply)
{
    const QDBusError::ErrorType type = QDBusError(reply).type();
    return type == QDBusError::NoReply || type == QDBusError::Timeout || type == QDBusError::TimedOut;
}

// The connection that owns the host's name, started by the bus when it offers one and none runs.
// nullopt when there is none (or the start did not finish within the time-out).
std::optional<QString> HostConnection(const QDBusConnection& bus, const QString& busName, int timeOut)
{
    QDBusMessage owner = CallBus(bus, QStringLiteral("GetNameOwner"), {busName}, kBusTimeOut);
    if (owner.type() != QDBusMessage::ReplyMessage) {
        const QDBusMessage started =
            CallBus(bus, QStringLiteral("StartServiceByName"), {busName, 0u}, timeOut);
        if (started.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        owner = CallBus(bus, QStringLiteral("GetNameOwner"), {busName}, kBusTimeOut);
        if (owner.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
    }
    if (owner.arguments().size() != 1)
        return std::nullopt;
    return owner.arguments().front().toString();
}

std::int32_t TimeOutCode(int type)
{
    switch (static_cast<c_enuDDECmdType>(type)) {
    case c_enuDDECmdType::vbDDEAdviseStart:
        return clsDDEML::DMLERR_ADVACKTIMEOUT;
    case c_enuDDECmdType::vbDDEAdviseStop:
        return clsDDEML::DMLERR_UNADVACKTIMEOUT;
    case c_enuDDECmdType::vbDDEExecute:
        return clsDDEML::DMLERR_EXECACKTIMEOUT;
    case c_enuDDECmdType::vbDDEPoke:
        return clsDDEML::DMLERR_POKEACKTIMEOUT;
    case c_enuDDECmdType::vbDDERequest:
        return clsDDEML::DMLERR_DATAACKTIMEOUT;
    }
    return clsDDEML::DMLERR_SYS_ERROR;
}

} // namespace

clsDDEML::clsDDEML(std::int32_t minimumTimeOut, QObject* parent)
    : QObject(parent)
    , m_minimumTimeOut(minimumTimeOut)
{
    // Without a session bus there is nothing to register with: the instance stays 0 and every
    // command answers "DLL not initialised.".
    if (!QDBusConnection::sessionBus().isConnected()) {
        g_instance = 0;
        return;
    }
    std::uint32_t id = ++g_lastIssued;
    if (id == 0)
        id = ++g_lastIssued;
    m_instance = id;
    g_instance = id;
}

clsDDEML::~clsDDEML()
{
    g_instance = 0;
}

std::uint32_t clsDDEML::InstanceId()
{
    return g_instance;
}

QString clsDDEML::ErrorText(std::int32_t code)
{
    switch (code) {
    case DMLERR_NO_ERROR: return QStringLiteral("No error.");
    case DMLERR_ADVACKTIMEOUT: return QStringLiteral("Post advice time-out.");
    case DMLERR_BUSY: return QStringLiteral("Busy with conversation.");
    case DMLERR_DATAACKTIMEOUT: return QStringLiteral("Data acknowledge time-out.");
    case DMLERR_DLL_NOT_INITIALIZED: return QStringLiteral("DLL not initialised.");
    case DMLERR_DLL_USAGE: return QStringLiteral("DLL already in use/loaded.");
    case DMLERR_EXECACKTIMEOUT: return QStringLiteral("Execute command time-out.");
    case DMLERR_INVALIDPARAMETER: return QStringLiteral("Invalid parameter.");
    case DMLERR_LOW_MEMORY: return QStringLiteral("Low memory!");
    case DMLERR_MEMORY_ERROR: return QStringLiteral("Memory error!");
    case DMLERR_NOTPROCESSED: return QStringLiteral("Command not processed.");
    case DMLERR_NO_CONV_ESTABLISHED: return QStringLiteral("Unable to setup DDE conversation.");
    case DMLERR_POKEACKTIMEOUT: return QStringLiteral("Data poke time-out.");
    case DMLERR_POSTMSG_FAILED: return QStringLiteral("Post message failure.");
    case DMLERR_REENTRANCY: return QStringLiteral("DMLERR_REENTRANCY");
    case DMLERR_SERVER_DIED: return QStringLiteral("Conversation host is not accessable.");
    case DMLERR_SYS_ERROR: return QStringLiteral("System error.");
    case DMLERR_UNADVACKTIMEOUT: return QStringLiteral("DMLERR_UNADVACKTIMEOUT");
    case DMLERR_UNFOUND_QUEUE_ID: return QStringLiteral("DMLERR_UNFOUND_QUEUE_ID");
    default: return {};
    }
}

QString clsDDEML::BusName(const QString& server)
{
    const QString name = server.trimmed();
    if (name.contains(u'.'))
        return IsValidWellKnownName(name) ? name : QString();
    if (name.isEmpty())
        return {};
    // A classic server name ("Excel", "My Host") becomes one element of the prefix.
    QString element;
    element.reserve(name.size() + 1);
    for (QChar c : name)
        element += IsNameCharacter(c) || c == u'-' ? c : QChar(u'_');
    if (element.front().isDigit())
        element.prepend(u'_');
    const QString busName = QLatin1String(ServerPrefix) + element;
    return IsValidWellKnownName(busName) ? busName : QString();
}

QString clsDDEML::ObjectPath(const QString& topic)
{
    QString path = QStringLiteral("/");
    path.reserve(topic.size() + 1);
    for (QChar c : topic)
        path += IsNameCharacter(c) ? c : QChar(u'_');
    return path;
}

std::int32_t clsDDEML::Fail(std::int32_t code)
{
    emit DDELastError(code, u'[' + ErrorText(code) + u']');
    return code;
}

std::int32_t clsDDEML::DDECommand(int p_intDDECmdType, std::int32_t p_lngDDETimeOut,
                                  const QString& p_strDDEServer, const QString& p_strDDETopic,
                                  const QString& p_strDDEItem, const QString& p_strDDEValue)
{
    QString item = p_strDDEItem;
    return DDECommand(p_intDDECmdType, p_lngDDETimeOut, p_strDDEServer, p_strDDETopic, item,
                      p_strDDEValue);
}

std::int32_t clsDDEML::DDECommand(int p_intDDECmdType, std::int32_t p_lngDDETimeOut,
                                  const QString& p_strDDEServer, const QString& p_strDDETopic,
                                  QString& p_strDDEItem, const QString& p_strDDEValue)
{
    if (g_instance == 0 || m_instance == 0)
        return Fail(DMLERR_DLL_NOT_INITIALIZED);
    const int timeOut = std::max(p_lngDDETimeOut, m_minimumTimeOut);

    // Bus messages cannot carry NUL characters: such a text cannot be sent as it stands.
    if (p_strDDEItem.contains(QChar(u'\0')) || p_strDDEValue.contains(QChar(u'\0')))
        return Fail(DMLERR_INVALIDPARAMETER);

    const QString busName = BusName(p_strDDEServer);
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (busName.isEmpty() || !bus.isConnected())
        return Fail(DMLERR_NO_CONV_ESTABLISHED);

    // The conversation: the connection that owns the name now, checked to be a program of this
    // user; the transaction goes to that connection, so the name cannot change hands between
    // the check and the call.
    const std::optional<QString> host = HostConnection(bus, busName, timeOut);
    if (!host)
        return Fail(DMLERR_NO_CONV_ESTABLISHED);
    const QDBusMessage uid =
        CallBus(bus, QStringLiteral("GetConnectionUnixUser"), {*host}, kBusTimeOut);
    if (uid.type() != QDBusMessage::ReplyMessage || uid.arguments().size() != 1
        || uid.arguments().front().toUInt() != ::getuid())
        return Fail(DMLERR_NO_CONV_ESTABLISHED);

    QString method;
    QVariantList arguments;
    switch (static_cast<c_enuDDECmdType>(p_intDDECmdType)) {
    case c_enuDDECmdType::vbDDEAdviseStart:
        method = QStringLiteral("AdviseStart");
        arguments = {p_strDDEItem};
        break;
    case c_enuDDECmdType::vbDDEAdviseStop:
        method = QStringLiteral("AdviseStop");
        arguments = {p_strDDEItem};
        break;
    case c_enuDDECmdType::vbDDEExecute:
        method = QStringLiteral("Execute");
        arguments = {p_strDDEValue};
        break;
    case c_enuDDECmdType::vbDDEPoke:
        method = QStringLiteral("Poke");
        arguments = {p_strDDEItem, p_strDDEValue};
        break;
    case c_enuDDECmdType::vbDDERequest:
        method = QStringLiteral("Request");
        arguments = {p_strDDEItem};
        break;
    }
    // Any other type: a conversation without a transaction, which succeeds.
    if (method.isEmpty())
        return DMLERR_NO_ERROR;

    QDBusMessage call = QDBusMessage::createMethodCall(*host, ObjectPath(p_strDDETopic),
                                                       QLatin1String(Interface), method);
    call.setArguments(arguments);
    // Block, not BlockWithGui: nothing of the caller runs while it waits, as with a synchronous
    // transaction.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeOut);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (IsTimeOut(reply))
            return Fail(TimeOutCode(p_intDDECmdType));
        const QDBusError::ErrorType type = QDBusError(reply).type();
        if (type == QDBusError::ServiceUnknown || type == QDBusError::Disconnected
            || type == QDBusError::NoServer)
            return Fail(DMLERR_SERVER_DIED);
        return Fail(DMLERR_NOTPROCESSED);
    }
    const bool request = p_intDDECmdType == int(c_enuDDECmdType::vbDDERequest);
    if (reply.signature() != (request ? QLatin1String("s") : QLatin1String("")))
        return Fail(DMLERR_NOTPROCESSED);
    if (request)
        emit DDEReturnBuffer(volibrary::TrimSpaces(reply.arguments().front().toString()));
    return DMLERR_NO_ERROR;
}

} // namespace volibrary
