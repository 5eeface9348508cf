#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace volibrary {
class CellTextCodec;
}

namespace volibrary::data {

// How a long fetch reports progress and can be stopped, and the locale its dates are written in.
struct FetchOptions
{
    // Rows per block handed to a sink (and per ODBC row array).
    int blockRows = 1024;
    // Called after each block with the rows fetched so far; return false to cancel.
    std::function<bool(std::int64_t rowsFetched)> progress;
    // Set from any thread to cancel; the fetch ends with a Cancelled error.
    const std::atomic_bool* cancel = nullptr;
    // The codec of the locale the rows are shown in: dates and times are written in its general
    // date form. Without one, the process's default locale as it is when the fetch
    // starts. Read when the fetch starts; the codec need not outlive that.
    const volibrary::CellTextCodec* display = nullptr;
};

} // namespace volibrary::data
