/*
 * Sends the library's pop-up requests over the D-Bus session bus to a separate server process
 * through one shared MessageProxy. Each wrapper passes a method name and arguments to Call, which
 * first runs EnsureReady under the mutex. On first use, or once the retry deadline has passed,
 * EnsureReady connects by checking whether the service name already has an owner, then asking the
 * bus daemon to activate it, then launching vomessage from beside the library and polling for the
 * name. Any failure moves the proxy to Unreachable with a doubling retry delay, and a successful
 * call resets that delay.
 */
#include "messageproxy.h"

#include <volibrary/desktop/messagewrappers.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include <dlfcn.h>

namespace volibrary {

namespace {

// Activation starts a process: give it time once. Calls to a running server answer in
// milliseconds, so a server that does not answer within a second is treated as gone.
constexpr int kActivationTimeoutMs = 5000;
constexpr int kCallTimeoutMs = 1000;

// Asks the bus daemon whether any connection owns the service name. An error reply, a timeout or
// an empty argument list all count as not owned.
bool IsNameOwned(const QDBusConnection& bus)
{
    QDBusMessage query = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("NameHasOwner"));
    query << QString::fromLatin1(MessageProxy::ServiceName);
    const QDBusMessage reply = bus.call(query, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toBool();
}

} // namespace

MessageProxy& MessageProxy::Instance()
{
    // A function-local static is built once, on the first call, and C++ makes that first
    // construction thread-safe, so every wrapper shares this one object.
    static MessageProxy proxy;
    return proxy;
}

MessageProxy::State MessageProxy::CurrentState() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

// The search list is built from the file that holds this very function, found with dladdr, so it
// follows the library wherever it is installed. For example, a library in /usr/lib gives
// /usr/lib/vomessage, /usr/bin/vomessage and /usr/libexec/vomessage. If dladdr fails, the list is
// empty and StartBesideLibrary starts nothing.
QStringList MessageProxy::ProgramCandidates()
{
    QStringList candidates;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&MessageProxy::ProgramCandidates), &info) != 0 && info.dli_fname) {
        const QDir libraryDir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
        candidates << libraryDir.filePath(QStringLiteral("vomessage"))
                   << QDir::cleanPath(libraryDir.filePath(QStringLiteral("../bin/vomessage")))
                   << QDir::cleanPath(libraryDir.filePath(QStringLiteral("../libexec/vomessage")));
    }
    candidates.removeDuplicates();
    return candidates;
}

bool MessageProxy::StartBesideLibrary()
{
    // Candidates are tried in order, and the first one that exists, is executable and starts
    // decides the result. A later candidate is not tried when a started program never takes the
    // name.
    for (const QString& candidate : ProgramCandidates()) {
        const QFileInfo program(candidate);
        if (!program.isFile() || !program.isExecutable())
            continue;
        if (!QProcess::startDetached(program.absoluteFilePath(), {QStringLiteral("-embed")}))
            continue;
        // The server owns its name once it is ready for calls.
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // Polls every 25 ms for up to 5000 ms, so about 200 checks are made before it gives up.
        QDeadlineTimer deadline(kActivationTimeoutMs);
        while (!deadline.hasExpired()) {
            if (IsNameOwned(bus))
                return true;
            QThread::msleep(25);
        }
        return false;
    }
    return false;
}

// The steps run cheapest first: an owner check, then bus activation, then starting the program
// directly. With no session bus, nothing is tried.
bool MessageProxy::Connect()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (IsNameOwned(bus))
        return true;
    QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("StartServiceByName"));
    // The unsigned 0 fills the flags argument that StartServiceByName takes. Any normal reply,
    // whether the bus says it started the server or that it was already running, counts as
    // success.
    start << QString::fromLatin1(ServiceName) << 0u;
    const QDBusMessage reply = bus.call(start, QDBus::Block, kActivationTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // An error reply from activation, for example when no activation file is installed or
    // activation timed out, falls back to launching the program.
    return StartBesideLibrary();
}

void MessageProxy::MarkUnreachable(bool forGood)
{
    // Returns early while already Unreachable, so a burst of failing calls doubles the delay only
    // once.
    if (m_state == State::Unreachable)
        return;
    m_state = State::Unreachable;
    m_unreachableForGood = m_unreachableForGood || forGood;
    // The deadline uses the current delay before it is doubled. Failures in a row wait 2000, 4000,
    // 8000 and so on up to 256000 ms, and from the ninth failure on the wait is capped at 300000.
    m_retryAt = QDeadlineTimer(m_retryDelayMs);
    m_retryDelayMs = std::min(m_retryDelayMs * 2, MaxRetryDelayMs);
}

// Holds the mutex through Connect, which can block for about ten seconds (activation plus
// launching), so other threads calling in wait for it. The result is true only in Ready, and
// nothing here ever leaves Ready.
bool MessageProxy::EnsureReady()
{
    std::lock_guard lock(m_mutex);
    // A retry is allowed only after the deadline has passed, and never once forGood has been set.
    if (m_state == State::Unreachable && !m_unreachableForGood && m_retryAt.hasExpired())
        m_state = State::NotConnected;
    if (m_state == State::NotConnected) {
        if (Connect()) {
            m_state = State::Ready;
        } else {
            // Qt keeps the session bus it first got: without one now, there never is one.
            MarkUnreachable(!QDBusConnection::sessionBus().isConnected());
        }
    }
    return m_state == State::Ready;
}

// The blocking bus call runs without the lock, so calls from several threads can overlap. The lock
// is taken again only to update the state afterwards.
void MessageProxy::Call(const QString& method, const QVariantList& arguments)
{
    try {
        if (!EnsureReady())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(ServiceName),
                                                           QString::fromLatin1(ObjectPath),
                                                           QString::fromLatin1(InterfaceName), method);
        call.setArguments(arguments);
        // With a 1000 ms timeout, a server that is slow to answer gets an error reply, which sends
        // the proxy to Unreachable below.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
        std::lock_guard lock(m_mutex);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            const QString error = reply.errorName();
            // A server that went away or hangs is not waited for until the retry time; an argument
            // mistake is not a reason to give the pop-up up.
            if (error != QLatin1String("org.freedesktop.DBus.Error.InvalidArgs")
                && error != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                MarkUnreachable(false);
        } else {
            // Any successful reply brings the delay back to 2000 ms, so the next failure starts
            // again at the shortest wait.
            m_retryDelayMs = FirstRetryDelayMs;
        }
    } catch (...) {
        // The pop-up is a convenience: its failures never reach the caller.
    }
}

namespace {

void Forward(const char* method, const QString& text, std::int16_t seconds)
{
    // The seconds are wrapped as qint16 so the message carries a 16-bit integer rather than a
    // widened int.
    MessageProxy::Instance().Call(QString::fromLatin1(method), {text, QVariant::fromValue<qint16>(seconds)});
}

} // namespace

void MessageWrappers::MessageBookMagnify(const QString& messageText, std::int16_t displaySeconds)
{
    Forward("BookMagnify", messageText, displaySeconds);
}

void MessageWrappers::MessageGlobeMagify(const QString& messageText, std::int16_t displaySeconds)
{
    Forward("GlobeMagnify", messageText, displaySeconds);
}

void MessageWrappers::MessageCabinetMagnify(const QString& messageText, std::int16_t displaySeconds)
{
    Forward("CabinetMagnify", messageText, displaySeconds);
}

void MessageWrappers::MessageDatabaseMagnify(const QString& messageText, std::int16_t displaySeconds)
{
    Forward("DatabaseMagnify", messageText, displaySeconds);
}

void MessageWrappers::MessageInformation(const QString& messageText, std::int16_t displaySeconds)
{
    Forward("Information", messageText, displaySeconds);
}

void MessageWrappers::MessageExclamation(const QString& messageText, std::int16_t displaySeconds)
{
    Forward("Exclamation", messageText, displaySeconds);
}

void MessageWrappers::MessageHourGlass(const QString& messageText, std::int16_t displaySeconds)
{
    Forward("HourGlass", messageText, displaySeconds);
}

// Hide sends no arguments. While the proxy is unreachable it is dropped just like the other calls.
void MessageWrappers::MessageHide() { MessageProxy::Instance().Call(QStringLiteral("Hide"), {}); }

// This can start a connection attempt and block; CurrentState reads the state without trying to
// connect.
bool MessageWrappers::PopupAvailable() { return MessageProxy::Instance().EnsureReady(); }

} // namespace volibrary
