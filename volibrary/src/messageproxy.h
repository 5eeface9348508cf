#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>
#include <QVariantList>

#include <mutex>

namespace volibrary {

// The process's one link to the pop-up server. It is made on first use: the bus activates the
// server from its .service file; when activation is not set up, the vomessage program installed
// beside this library is started. A link that cannot be made, or a call that times out, marks
// the server unreachable for good, so later calls cost nothing.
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

private:
    MessageProxy() = default;
    bool Connect();
    bool StartBesideLibrary();

    mutable std::mutex m_mutex;
    State m_state = State::NotConnected;
};

} // namespace volibrary
