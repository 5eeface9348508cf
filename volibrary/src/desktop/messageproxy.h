#pragma once

#include <volibrary/volibrary_export.h>

#include <QDeadlineTimer>
#include <QString>
#include <QVariantList>

#include <mutex>

namespace volibrary {

// The process's one link to the pop-up server. It is made on first use: the bus activates the
// server from its .service file; when activation is not set up, the vomessage program installed
// with this library (found relative to the library, so from its install prefix) is started.
//
// A link that cannot be made, or a call that times out, marks the server unreachable for a while,
// so the calls in between cost nothing; then the link is tried again, waiting twice as long after
// every failure in a row (up to a few minutes). A server that was only busy for a moment thus
// shows the pop-ups again instead of losing them for the life of the process. Without a session
// bus at all the server stays unreachable.
class VOLIBRARY_EXPORT MessageProxy
{
public:
    static constexpr const char* ServiceName = "org.vornic.voMessage";
    static constexpr const char* ObjectPath = "/Message";
    static constexpr const char* InterfaceName = "org.vornic.voMessage";

    enum class State { NotConnected, Ready, Unreachable };

    static MessageProxy& Instance();

    void Call(const QString& method, const QVariantList& arguments);
    bool EnsureReady();
    State CurrentState() const;

    // Where the library looks for vomessage when the bus cannot activate it.
    static QStringList ProgramCandidates();

    // The wait before the first retry; it doubles after each failure in a row up to the maximum.
    static constexpr int FirstRetryDelayMs = 2000;
    static constexpr int MaxRetryDelayMs = 5 * 60 * 1000;

private:
    MessageProxy() = default;
    bool Connect();
    bool StartBesideLibrary();
    // Called with m_mutex held.
    void MarkUnreachable(bool forGood);

    mutable std::mutex m_mutex;
    State m_state = State::NotConnected;
    QDeadlineTimer m_retryAt;
    int m_retryDelayMs = FirstRetryDelayMs;
    bool m_unreachableForGood = false;
};

} // namespace volibrary
