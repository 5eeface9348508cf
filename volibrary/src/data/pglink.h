#pragma once

// The wire to one PostgreSQL session, where every wait has a limit. libpq's blocking calls wait
// for the server as long as it takes: a stopped server process, or a network path that stops
// carrying packets without closing, would hold a report forever. Here the connection is
// non-blocking and every wait polls its socket until a deadline; a cancel request is sent from
// a helper thread (libpq's own cancel call blocks until the server answers it), and when the
// server has not finished the statement within kCancelGrace of the request, the socket is shut
// down and the session given up.

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace volibrary::data::internal {

class PgLink
{
public:
    using Clock = std::chrono::steady_clock;
    // How long a cancelled statement may take to end (the cancel request included) before the
    // session is closed.
    static constexpr std::chrono::seconds kCancelGrace{5};

    explicit PgLink(PGconn* connection);
    ~PgLink();
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    PGconn* Handle() const { return m_connection; }

    // A new statement begins: its answers are awaited until `deadline`. A cancel request still
    // under way for an earlier statement could stop this one, so the session is given up then.
    void BeginStatement(Clock::time_point deadline);
    Clock::time_point Deadline() const { return m_deadline; }
    // A later limit for the same statement (its clean-up after the time-out).
    void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }

    // Sends with `send` (one of libpq's PQsend... calls) and flushes it. False when the
    // connection failed (the error is the connection's).
    bool Send(const std::function<int(PGconn*)>& send);
    // The next result of the command sent, nullptr after the last; waits until the deadline,
    // then throws DataError::Timeout.
    PGresult* NextResult();
    // The first result of the command sent, the rest read away so the connection is free for the
    // next command; nullptr when there was none. Throws as NextResult.
    PGresult* FirstResult();
    // Every result of the command sent: the first failing one, else the last (as PQexec).
    PGresult* LastResult();
    // One line of COPY ... TO STDOUT as PQgetCopyData: its length, -1 after the last, -2 when
    // the connection failed. Waits until the deadline, then throws DataError::Timeout.
    int CopyLine(char** line);

    // Asks the server to stop the running statement; returns at once. Thread-safe.
    void Cancel();
    bool Cancelling() const { return m_cancelAt.load() != 0; }
    // Reads away what the server still sends for the command in progress (rows of a COPY,
    // results), asking it to stop first when `cancel`. Never throws: a server that does not
    // finish within the grace loses its session.
    void Drain(bool cancel);

    // True once the session was given up (or libpq found it broken).
    bool Broken() const;
    // Gives the session up: its socket is shut down, so nothing waits on it any more.
    void Break();

private:
    enum class Awaited { Input, Failed, Expired };
    Awaited AwaitInput(Clock::time_point until);
    Clock::time_point GraceEnd() const;
    [[noreturn]] void ThrowTimeout() const;

    PGconn* m_connection;
    Clock::time_point m_deadline = Clock::time_point::max();
    // When the cancel of the running statement was asked (steady-clock ticks, 0: not asked).
    std::atomic<Clock::rep> m_cancelAt{0};
    std::mutex m_cancelMutex;
    PGcancel* m_cancel = nullptr;
    // The helper thread's cancel request, shared with it: done once the server answered it.
    struct CancelRequest
    {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
    };
    std::shared_ptr<CancelRequest> m_cancelRequest;
    bool m_broken = false;
};

} // namespace volibrary::data::internal
