#pragma once

#include <vobrowse/vobrowse_export.h>

#include <QString>

#include <cstdint>

namespace vobrowse::internal {

// The paging arithmetic of the look-up list: pages of kPageSize records, at most kListLimit
// records listed in the whole browse, rows keyed by their record position ("61k").
class VOBROWSE_EXPORT BrowsePager
{
public:
    struct Page
    {
        std::int64_t firstRecord = 0; // 0-based index of the page's first record
        int rows = 0;                 // records shown on the page
        bool backEnabled = false;
        bool nextEnabled = false;
    };

    static std::int64_t PageCount(std::int64_t records);
    static Page PageOf(std::int64_t records, std::int64_t page);

    // Row keys hold the 1-based record position: 61 -> "61k"; a key without a number gives 0.
    static QString RowKey(std::int64_t position);
    static std::int64_t PositionOfKey(const QString& key);

    // "Page 2 of 9"; empty for page 0 or less.
    static QString PageLabel(std::int64_t page, std::int64_t pageCount);
    // The status line after loading: the limit message when the query reached the limit.
    static bool LimitReached(std::int64_t records);
    static QString LimitMessage();
    static QString ChooseHint();
};

} // namespace vobrowse::internal
