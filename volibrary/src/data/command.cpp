#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/rowsink.h>

#include "backend.h"
#include "blockprefetcher.h"

#include <QDeadlineTimer>

namespace volibrary::data {

namespace {

[[noreturn]] void ThrowCancelled()
{
    throw DataError(DataError::Cancelled, QStringLiteral("Operation cancelled"));
}

[[noreturn]] void ThrowTimeout()
{
    throw DataError(DataError::Timeout, QStringLiteral("Query timeout expired"));
}

} // namespace

Command::Command() = default;
Command::~Command() = default;

std::unique_ptr<Recordset> Command::Execute(const FetchOptions& options)
{
    auto recordset = std::make_unique<Recordset>();
    auto filler = recordset->MakeFiller(m_maxRecords);
    if (!ExecuteStream(*filler, options))
        return recordset; // closed: a statement without rows
    return recordset;
}

bool Command::ExecuteStream(RowSink& sink, const FetchOptions& options)
{
    if (!m_connection || m_connection->State() != ObjectState::Open)
        throw DataError(DataError::ObjectClosed,
                        QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    if (m_text.trimmed().isEmpty())
        throw DataError(DataError::SyntaxError, QStringLiteral("Command text was not set for the command object."));
    m_cancel = false;
    // Either flag stops the fetch: the caller's own, or Cancel() on this command.
    struct CancelFlags
    {
        const std::atomic_bool* caller;
        const std::atomic_bool* own;
        bool Raised() const { return (caller && caller->load()) || own->load(); }
    } flags{options.cancel, &m_cancel};

    internal::ExecuteRequest request;
    request.text = m_text;
    request.storedProcedure = m_type == CommandType::StoredProc;
    request.parameters = m_parameters;
    request.timeoutSeconds = m_timeout > 0 ? m_timeout : m_connection->CommandTimeout();
    // The time-out bounds the whole fetch, not only the statement: a result without end (a
    // recursive query with no stop) would otherwise grow until memory runs out.
    const QDeadlineTimer deadline = request.timeoutSeconds > 0
                                        ? QDeadlineTimer(std::chrono::seconds(request.timeoutSeconds))
                                        : QDeadlineTimer(QDeadlineTimer::Forever);
    request.maxRecords = m_maxRecords;
    request.cancel = &m_cancel;
    request.display = options.display;
    std::unique_ptr<internal::Cursor> cursor = m_connection->Backend()->Execute(request);
    if (!cursor->HasRowset())
        return false;
    {
        std::lock_guard lock(m_runningMutex);
        m_running = cursor.get();
    }
    struct Unregister
    {
        Command* self;
        ~Unregister()
        {
            std::lock_guard lock(self->m_runningMutex);
            self->m_running = nullptr;
        }
    } unregister{this};

    sink.Begin(cursor->Fields());
    const int blockRows = options.blockRows > 0 ? options.blockRows : 1024;
    std::int64_t fetched = 0;
    {
        // The next block is fetched while the sink takes this one.
        const auto stopWaiting = [&] { return flags.Raised() || deadline.hasExpired(); };
        internal::BlockPrefetcher blocks(*cursor, int(cursor->Fields().size()), blockRows, stopWaiting);
        // A fetch stuck in the driver is interrupted, so the fetching thread ends with it.
        const auto stopNow = [&] {
            cursor->Interrupt();
            if (flags.Raised())
                ThrowCancelled();
            ThrowTimeout();
        };
        for (;;) {
            if (stopWaiting())
                stopNow();
            const RowBlock* block = nullptr;
            try {
                block = blocks.Next(stopWaiting);
            } catch (const DataError&) {
                // An interrupted fetch fails in the driver's words; it was a cancel or time-out.
                if (flags.Raised())
                    ThrowCancelled();
                if (deadline.hasExpired())
                    ThrowTimeout();
                throw;
            }
            if (blocks.Abandoned())
                stopNow();
            if (!block) {
                // The fetching thread also stops early when asked to: that is no end of rows.
                if (stopWaiting())
                    stopNow();
                break;
            }
            fetched += block->RowCount();
            if (!sink.Rows(*block))
                ThrowCancelled();
            if (options.progress && !options.progress(fetched))
                ThrowCancelled();
        }
    }
    sink.End();
    return true;
}

void Command::Cancel()
{
    m_cancel = true;
    std::lock_guard lock(m_runningMutex);
    if (m_running)
        m_running->Interrupt();
}

} // namespace volibrary::data
