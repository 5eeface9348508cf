/*
 * Static paging helpers. PageCount and PageOf turn a record count into pages of kPageSize, along
 * with the window's back and next state. RowKey and PositionOfKey carry a record's 1-based
 * position through a list item's key and back. The other functions build the page label and the
 * status texts.
 */
#include "browsepager.h"

#include "browsedata.h"

#include <algorithm>

namespace vobrowse::internal {

std::int64_t BrowsePager::PageCount(std::int64_t records)
{
    if (records <= 0)
        return 0;
    // Ceiling division: with records = 2 * kPageSize + 1 the result is 3, and the last page holds
    // one record.
    return (records + kPageSize - 1) / kPageSize;
}

BrowsePager::Page BrowsePager::PageOf(std::int64_t records, std::int64_t page)
{
    Page result;
    const std::int64_t count = PageCount(records);
    // An empty count or an out-of-range page gives the default Page: no rows and both buttons off.
    if (count == 0 || page < 1 || page > count)
        return result;
    result.firstRecord = (page - 1) * kPageSize;
    // Rows stop at kListLimit even when more records exist, so a page beyond the listed records
    // gets 0 rows.
    const std::int64_t listed = std::min(records, kListLimit);
    result.rows = int(std::clamp<std::int64_t>(listed - result.firstRecord, 0, kPageSize));
    result.backEnabled = page > 1;
    result.nextEnabled = page < count;
    return result;
}

QString BrowsePager::RowKey(std::int64_t position)
{
    return QString::number(position) + QLatin1Char('k');
}

std::int64_t BrowsePager::PositionOfKey(const QString& key)
{
    qsizetype digits = 0;
    while (digits < key.size() && key[digits].isDigit())
        ++digits;
    bool ok = false;
    const std::int64_t position = key.left(digits).toLongLong(&ok);
    return ok ? position : 0;
}

QString BrowsePager::PageLabel(std::int64_t page, std::int64_t pageCount)
{
    if (page <= 0)
        return {};
    return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
}

bool BrowsePager::LimitReached(std::int64_t records)
{
    return records == kMaxRecords;
}

QString BrowsePager::LimitMessage()
{
    return QStringLiteral("Your query selected more that %1 records, only %1 have been listed.").arg(kListLimit);
}

QString BrowsePager::ChooseHint()
{
    return QStringLiteral("Click left mouse to select, or right mouse for menu options.");
}

} // namespace vobrowse::internal
