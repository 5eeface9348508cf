#pragma once

#include <volibrary/data/rowblock.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace volibrary::data::internal {

class Cursor;

// Fetches the next block of a cursor on its own thread while the caller hands the previous one
// on, so the driver's conversions and the sink's work (grid append, text cleaning) overlap.
// Two blocks alternate: the fetching thread fills one while the caller holds the other, so memory
// stays at two blocks whatever the size of the result. The cursor is only ever used by one thread
// at a time and outlives this object; destroying it stops the fetching thread after the fetch in
// progress (one block) has returned.
class BlockPrefetcher
{
public:
    // `stop` is asked before each fetch; when it answers true no further block is fetched.
    BlockPrefetcher(Cursor& cursor, int columnCount, int blockRows, std::function<bool()> stop);
    ~BlockPrefetcher();
    BlockPrefetcher(const BlockPrefetcher&) = delete;
    BlockPrefetcher& operator=(const BlockPrefetcher&) = delete;

    // The next filled block, valid until the next call; nullptr once the rows are exhausted or
    // fetching was stopped. Rethrows what the cursor threw.
    //
    // While it waits, `giveUp` (when given) is asked every few milliseconds: a fetch can sit in
    // the driver for good (a recursive query whose next row never comes), and only the caller
    // can then interrupt the cursor. When it answers true, Next returns nullptr and Abandoned()
    // is true; the fetch in progress is left to the cursor's interruption.
    const RowBlock* Next(const std::function<bool()>& giveUp = {});
    bool Abandoned() const { return m_abandoned; }

private:
    void Run();

    Cursor& m_cursor;
    const int m_blockRows;
    const std::function<bool()> m_stop;
    RowBlock m_blocks[2];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_free = 2;         // blocks the fetching thread may fill
    int m_ready = 0;        // filled blocks not yet taken
    bool m_holding = false; // the caller holds a block
    int m_read = 0;         // the block the caller takes next
    bool m_finished = false;
    bool m_quit = false;
    bool m_abandoned = false;
    std::exception_ptr m_error;
    std::thread m_thread; // last: started once everything above exists
};

} // namespace volibrary::data::internal
