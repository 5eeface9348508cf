#pragma once

// A limit on how long one ODBC statement may wait for its server. Driver calls block in the
// driver's own socket reads, and a stopped server (or a network path that silently stopped
// carrying packets) never answers them, nor a cancel request: the statement's own time-out
// (SQL_ATTR_QUERY_TIMEOUT) is enforced by the server, which is the part not answering. So a
// watcher thread asks the driver to cancel (SQLCancel, on a helper thread that may be left
// waiting) when the statement's time-out has passed or when the caller interrupts it, and when
// the statement has still not ended kCancelGrace later, shuts down the connection's socket:
// the blocked driver call then fails at once.

#include <sql.h>

#include <chrono>
#include <memory>
#include <vector>

namespace volibrary::data::internal {

// The socket a driver connection reads from, found by what the connect call opened, and told
// apart from a later socket that happens to get the same number by its inode.
struct DriverSocket
{
    int fd = -1;
    unsigned long long inode = 0;

    // The stream sockets this process has open.
    static std::vector<int> OpenStreamSockets();
    // The one connected stream socket opened since `before` was taken (and still open) whose
    // peer is at `port` (any port when 0); none when there is not exactly one, because shutting
    // down a socket of someone else's is worse than waiting.
    static DriverSocket OpenedSince(const std::vector<int>& before, int port);
    // Shuts the socket down when it is still the one found.
    void ShutDown() const;
};

class OdbcWatchdog
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kCancelGrace{5};

    // Watches `statement` from now until Finish; at `deadline` (Clock::time_point::max(): none)
    // the statement is interrupted.
    OdbcWatchdog(SQLHSTMT statement, DriverSocket socket, Clock::time_point deadline);
    ~OdbcWatchdog();
    OdbcWatchdog(const OdbcWatchdog&) = delete;
    OdbcWatchdog& operator=(const OdbcWatchdog&) = delete;

    // Cancels the statement and bounds the wait for its end. Returns at once; thread-safe.
    void Interrupt();
    // The statement's driver call returned: stop watching. Waits (within the grace) for a cancel
    // still under way; false when it is still under way, so the statement handle must not be
    // freed (the helper thread still uses it).
    bool Finish();
    // True when the socket was shut down: the connection is lost.
    bool SocketShutDown() const;

    // Shared with the watcher and cancel threads, which may outlive this object.
    struct State;

private:
    std::shared_ptr<State> m_state;
    bool m_finished = false;
};

} // namespace volibrary::data::internal
