// The watcher of an ODBC statement's wait: cancel at the time-out, the socket shut down when the
// cancel is not answered within its grace.

#include "odbcwatchdog.h"

#include <sqlext.h>

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace volibrary::data::internal {

// Scans /proc/self/fd, so nothing is found where /proc is absent; the sorted result lets
// OpenedSince binary-search an earlier snapshot.
std::vector<int> DriverSocket::OpenStreamSockets()
{
    std::vector<int> sockets;
    const QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        // Entries are descriptor numbers; anything else is skipped.
        const int fd = entry.toInt(&number);
        if (!number)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        int type = 0;
        socklen_t length = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM)
            sockets.push_back(fd);
    }
    std::sort(sockets.begin(), sockets.end());
    return sockets;
}

DriverSocket DriverSocket::OpenedSince(const std::vector<int>& before, int port)
{
    DriverSocket found;
    int count = 0;
    for (int fd : OpenStreamSockets()) {
        // Descriptors already in the earlier snapshot are passed over; before must be sorted, as
        // OpenStreamSockets returns it.
        if (std::binary_search(before.begin(), before.end(), fd))
            continue;
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        // Unconnected or listening sockets have no peer and are skipped.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        int peerPort = 0;
        if (peer.ss_family == AF_INET)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
        else if (peer.ss_family == AF_INET6)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
        // A socket of another family, such as a Unix domain socket, leaves peerPort at 0 and
        // passes this filter.
        if (port > 0 && peerPort != 0 && peerPort != port)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            continue;
        found.fd = fd;
        found.inode = info.st_ino;
        // Every match is counted and the last one fills found; with two or more, the empty
        // DriverSocket is returned instead.
        ++count;
    }
    return count == 1 ? found : DriverSocket{};
}

void DriverSocket::ShutDown() const
{
    struct stat info {};
    // fd -1 means none was found; the inode test skips a number closed and reused for another file
    // since OpenedSince ran.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_ino != inode)
        return;
    ::shutdown(fd, SHUT_RDWR);
}

// The flags and graceEnd are read and written under mutex; graceEnd stays at max until a cancel
// starts.
struct OdbcWatchdog::State
{
    SQLHSTMT statement;
    DriverSocket socket;
    Clock::time_point deadline;
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    bool interrupted = false;
    bool cancelDone = false;
    bool shutDown = false;
    Clock::time_point graceEnd = Clock::time_point::max();
};

namespace {

// Under the state's lock: the cancel request goes out from a helper thread, which may wait in
// the driver for as long as the server does not answer; the grace starts now.
void StartCancel(const std::shared_ptr<OdbcWatchdog::State>& state)
{
    state->interrupted = true;
    state->graceEnd = OdbcWatchdog::Clock::now() + OdbcWatchdog::kCancelGrace;
    // The helper keeps its own reference to the state, so the watchdog may be destroyed while
    // SQLCancel still blocks.
    std::thread([state] {
        SQLCancel(state->statement);
        {
            std::lock_guard lock(state->mutex);
            state->cancelDone = true;
        }
        state->changed.notify_all();
    }).detach();
    // Wakes the watcher, which then waits for graceEnd instead of the deadline.
    state->changed.notify_all();
}

} // namespace

OdbcWatchdog::OdbcWatchdog(SQLHSTMT statement, DriverSocket socket, Clock::time_point deadline)
    : m_state(std::make_shared<State>())
{
    m_state->statement = statement;
    m_state->socket = socket;
    m_state->deadline = deadline;
    // The detached watcher holds the lock except while waiting and ends when ended is set or the
    // socket is shut down.
    std::thread([state = m_state] {
        std::unique_lock lock(state->mutex);
        for (;;) {
            if (state->ended)
                return;
            // E.g. a deadline 30 s away: at 30 s the cancel starts, and at 35 s, if Finish has not
            // come, the socket is shut down.
            const Clock::time_point wake = state->interrupted ? state->graceEnd : state->deadline;
            if (Clock::now() >= wake) {
                if (!state->interrupted) {
                    StartCancel(state);
                    // Loops at once to re-read wake, now graceEnd, without releasing the lock.
                    continue;
                }
                state->socket.ShutDown();
                state->shutDown = true;
                return;
            }
            // With no deadline the wait is untimed and only Interrupt or Finish wakes it.
            if (wake == Clock::time_point::max())
                state->changed.wait(lock);
            else
                state->changed.wait_until(lock, wake);
        }
    }).detach();
}

OdbcWatchdog::~OdbcWatchdog()
{
    // Finishes the watch when the owner did not; the result is dropped.
    if (!m_finished)
        Finish();
}

void OdbcWatchdog::Interrupt()
{
    std::lock_guard lock(m_state->mutex);
    // Only the first interrupt starts a cancel, and none starts after Finish.
    if (!m_state->interrupted && !m_state->ended)
        StartCancel(m_state);
}

bool OdbcWatchdog::Finish()
{
    m_finished = true;
    std::unique_lock lock(m_state->mutex);
    m_state->ended = true;
    m_state->changed.notify_all();
    if (!m_state->interrupted)
        return true;
    // Waits at most until graceEnd for the helper's SQLCancel to return; the predicate is checked
    // first, so a cancel already done returns true at once.
    return m_state->changed.wait_until(lock, m_state->graceEnd, [this] { return m_state->cancelDone; });
}

bool OdbcWatchdog::SocketShutDown() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->shutDown;
}

} // namespace volibrary::data::internal
