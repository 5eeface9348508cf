/*
 * m_free, m_ready and m_holding, guarded by m_mutex and announced on m_changed, count which blocks
 * each side may touch, and both sides step through the two blocks in the same 0, 1, 0 order, so
 * blocks reach the caller in the order they were fetched.
 */
#include "blockprefetcher.h"

#include "backend.h"

namespace volibrary::data::internal {

BlockPrefetcher::BlockPrefetcher(Cursor& cursor, int columnCount, int blockRows, std::function<bool()> stop)
    : m_cursor(cursor)
    , m_blockRows(blockRows)
    , m_stop(std::move(stop))
    , m_blocks{RowBlock(columnCount), RowBlock(columnCount)}
    , m_thread([this] { Run(); })
{
}

BlockPrefetcher::~BlockPrefetcher()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the thread cannot miss it between its check and its wait; join
        // then waits out a fetch already in progress.
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BlockPrefetcher::Run()
{
    for (int write = 0;; write ^= 1) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_free > 0 || m_quit; });
            if (m_quit)
                return;
            --m_free;
        }
        bool more = false;
        std::exception_ptr error;
        // A stop leaves `more` false with no error, so the loop ends as if the rows had run out.
        if (!m_stop()) {
            try {
                more = m_cursor.Fetch(m_blocks[write], m_blockRows);
            } catch (...) {
                error = std::current_exception();
            }
        }
        {
            std::lock_guard lock(m_mutex);
            if (more) {
                ++m_ready;
            } else {
                // A fetch that threw or found no rows is never counted ready; Next sees m_finished
                // instead.
                m_error = error;
                m_finished = true;
            }
        }
        m_changed.notify_all();
        if (!more)
            return;
    }
}

const RowBlock* BlockPrefetcher::Next(const std::function<bool()>& giveUp)
{
    // Short enough that a stop is felt at once, long enough to cost nothing while rows flow.
    constexpr auto kSlice = std::chrono::milliseconds(50);
    std::unique_lock lock(m_mutex);
    if (m_holding) {
        // The caller is done with the block it held: the fetching thread may refill it.
        m_holding = false;
        ++m_free;
        m_changed.notify_all();
    }
    const auto arrived = [this] { return m_ready > 0 || m_finished; };
    if (!giveUp) {
        m_changed.wait(lock, arrived);
    } else {
        while (!m_changed.wait_for(lock, kSlice, arrived)) {
            if (giveUp()) {
                m_abandoned = true;
                return nullptr;
            }
        }
    }
    if (m_ready > 0) {
        --m_ready;
        m_holding = true;
        const RowBlock* block = &m_blocks[m_read];
        m_read ^= 1;
        return block;
    }
    // The error surfaces only after every ready block was taken.
    if (m_error)
        std::rethrow_exception(m_error);
    return nullptr;
}

} // namespace volibrary::data::internal
