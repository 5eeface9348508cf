// Bounded waits on a PostgreSQL session: non-blocking libpq, poll() with a limit, a cancel
// request that never holds the caller, and a session given up when its server stops answering.

#include "pglink.h"

#include <volibrary/data/dataerror.h>

#include <QString>

#include <algorithm>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/socket.h>

namespace volibrary::data::internal {

namespace {

// A poll() never sleeps longer than this, so a cancel's grace is noticed in time.
constexpr auto kSlice = std::chrono::milliseconds(100);

int Milliseconds(PgLink::Clock::duration span)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(span).count();
    return int(std::clamp<std::int64_t>(ms, 0, kSlice.count()));
}

} // namespace

PgLink::PgLink(PGconn* connection)
    : m_connection(connection), m_cancel(PQgetCancel(connection))
{
    // Sending never blocks either: a full socket buffer is waited on like an answer.
    PQsetnonblocking(m_connection, 1);
}

PgLink::~PgLink()
{
    {
        std::lock_guard lock(m_cancelMutex);
        PQfreeCancel(m_cancel);
        m_cancel = nullptr;
    }
    // Non-blocking: the goodbye message is sent if it can be, never waited on.
    PQfinish(m_connection);
}

void PgLink::BeginStatement(Clock::time_point deadline)
{
    {
        std::lock_guard lock(m_cancelMutex);
        // A cancel request still on its way reaches the server whenever it gets through, and
        // would then stop whatever runs next on this session: it is waited for (within its
        // grace), and when it is still not through, the session is not used again.
        if (m_cancelRequest) {
            std::unique_lock answer(m_cancelRequest->mutex);
            if (!m_cancelRequest->answered.wait_until(answer, GraceEnd(), [this] { return m_cancelRequest->done; }))
                Break();
        }
        m_cancelRequest.reset();
        m_cancelAt = 0;
        if (!m_cancel && !m_broken)
            m_cancel = PQgetCancel(m_connection);
    }
    m_deadline = deadline;
}

bool PgLink::Broken() const
{
    return m_broken || PQstatus(m_connection) != CONNECTION_OK;
}

void PgLink::Break()
{
    if (m_broken)
        return;
    m_broken = true;
    const int socket = PQsocket(m_connection);
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
}

PgLink::Clock::time_point PgLink::GraceEnd() const
{
    const Clock::rep asked = m_cancelAt.load();
    if (asked == 0)
        return Clock::time_point::max();
    return Clock::time_point(Clock::duration(asked)) + kCancelGrace;
}

void PgLink::ThrowTimeout() const
{
    throw DataError(DataError::Timeout, QStringLiteral("Query timeout expired"), QStringLiteral("HYT00"));
}

PgLink::Awaited PgLink::AwaitInput(Clock::time_point until)
{
    const auto now = Clock::now();
    const auto grace = GraceEnd();
    if (now >= grace) {
        // Cancelled, and still no end after the grace: the server is not coming back.
        Break();
        PQconsumeInput(m_connection);
        return Awaited::Failed;
    }
    if (now >= until)
        return Awaited::Expired;
    pollfd watched{PQsocket(m_connection), POLLIN, 0};
    if (watched.fd < 0)
        return Awaited::Failed;
    ::poll(&watched, 1, Milliseconds(std::min({until, grace, now + kSlice}) - now));
    if (!PQconsumeInput(m_connection))
        return Awaited::Failed;
    return Awaited::Input;
}

bool PgLink::Send(const std::function<int(PGconn*)>& send)
{
    if (m_broken || !send(m_connection))
        return false;
    for (;;) {
        const int flushed = PQflush(m_connection);
        if (flushed == 0)
            return true;
        if (flushed < 0)
            return false;
        const auto now = Clock::now();
        if (now >= GraceEnd()) {
            Break();
            return false;
        }
        if (now >= m_deadline)
            ThrowTimeout();
        pollfd watched{PQsocket(m_connection), POLLIN | POLLOUT, 0};
        if (watched.fd < 0)
            return false;
        ::poll(&watched, 1, Milliseconds(std::min({m_deadline, GraceEnd(), now + kSlice}) - now));
        // The server may be waiting for its own answers to be read before it reads more.
        if ((watched.revents & POLLIN) && !PQconsumeInput(m_connection))
            return false;
    }
}

PGresult* PgLink::NextResult()
{
    for (;;) {
        if (!PQisBusy(m_connection))
            return PQgetResult(m_connection);
        switch (AwaitInput(m_deadline)) {
        case Awaited::Expired:
            ThrowTimeout();
        case Awaited::Failed:
            // libpq now holds the connection's error and hands it on as a result.
            if (PQstatus(m_connection) != CONNECTION_OK)
                return PQgetResult(m_connection);
            break;
        case Awaited::Input:
            break;
        }
    }
}

PGresult* PgLink::FirstResult()
{
    PGresult* first = NextResult();
    try {
        while (PGresult* extra = NextResult())
            PQclear(extra);
    } catch (...) {
        PQclear(first);
        throw;
    }
    return first;
}

PGresult* PgLink::LastResult()
{
    PGresult* kept = nullptr;
    try {
        while (PGresult* result = NextResult()) {
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_COPY_OUT || status == PGRES_COPY_IN || status == PGRES_COPY_BOTH) {
                // The rows follow as COPY data; no further result comes before them.
                PQclear(kept);
                return result;
            }
            const bool keptFailed = kept && (PQresultStatus(kept) == PGRES_FATAL_ERROR || PQresultStatus(kept) == PGRES_BAD_RESPONSE);
            if (keptFailed) {
                PQclear(result);
                continue;
            }
            PQclear(kept);
            kept = result;
        }
    } catch (...) {
        PQclear(kept);
        throw;
    }
    return kept;
}

int PgLink::CopyLine(char** line)
{
    for (;;) {
        const int length = PQgetCopyData(m_connection, line, 1);
        if (length != 0)
            return length;
        if (PQstatus(m_connection) != CONNECTION_OK)
            return -2;
        switch (AwaitInput(m_deadline)) {
        case Awaited::Expired:
            ThrowTimeout();
        case Awaited::Failed:
            if (PQstatus(m_connection) != CONNECTION_OK)
                return -2;
            break;
        case Awaited::Input:
            break;
        }
    }
}

void PgLink::Cancel()
{
    std::lock_guard lock(m_cancelMutex);
    if (m_cancelAt.load() != 0)
        return;
    m_cancelAt = Clock::now().time_since_epoch().count();
    PGcancel* cancel = std::exchange(m_cancel, nullptr);
    if (!cancel)
        return;
    // PQcancel waits for the server's side of the request to close, which a stopped server or a
    // dead network path never does; the helper owns its copy of the cancel data and may be left
    // waiting. The session's own waits end with the grace whatever the helper does.
    auto request = std::make_shared<CancelRequest>();
    m_cancelRequest = request;
    std::thread([cancel, request] {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
        {
            std::lock_guard lock(request->mutex);
            request->done = true;
        }
        request->answered.notify_all();
    }).detach();
}

void PgLink::Drain(bool cancel)
{
    if (cancel)
        Cancel();
    const auto until = Cancelling() ? GraceEnd() : Clock::now() + kCancelGrace;
    try {
        for (;;) {
            if (Broken())
                return;
            if (PQisBusy(m_connection)) {
                if (AwaitInput(until) == Awaited::Expired) {
                    Break();
                    return;
                }
                continue;
            }
            PGresult* result = PQgetResult(m_connection);
            if (!result)
                return;
            const ExecStatusType status = PQresultStatus(result);
            PQclear(result);
            if (status != PGRES_COPY_OUT)
                continue;
            for (;;) {
                char* line = nullptr;
                const int length = PQgetCopyData(m_connection, &line, 1);
                if (length > 0) {
                    PQfreemem(line);
                    continue;
                }
                if (length < 0)
                    break;
                if (PQstatus(m_connection) != CONNECTION_OK)
                    return;
                if (AwaitInput(until) == Awaited::Expired) {
                    Break();
                    return;
                }
            }
        }
    } catch (...) {
        Break();
    }
}

} // namespace volibrary::data::internal
