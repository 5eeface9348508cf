#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace volibrary::data {

// How a long fetch reports progress and can be stopped.
struct FetchOptions
{
    // Rows per block handed to a sink (and per ODBC row array).
    int blockRows = 1024;
    // Called after each block with the rows fetched so far; return false to cancel.
    std::function<bool(std::int64_t rowsFetched)> progress;
    // Set from any thread to cancel; the fetch ends with a Cancelled error.
    const std::atomic_bool* cancel = nullptr;
};

} // namespace volibrary::data
