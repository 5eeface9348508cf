/*
 * Turns the cells of one grid column into compact sort keys and a stable row order. Add is called
 * once per row, in row order; each key is a class (empty, number or text) plus a double, and texts
 * first hold ids of distinct strings. Finish, run on first need by StableOrder or KeyText,
 * replaces those ids with collation ranks, so keys then compare as plain numbers. Date columns
 * sort by day alone unless the rows looked at carry a time of day.
 */
#include "gridtools/sortkeybuilder.h"

#include "gridtools/cellvaluereader.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <numeric>

namespace tabulor {

namespace {
constexpr int kTimedLookAhead = 10;
constexpr std::int64_t kTimeDigits = 1000000; // YYYYMMDDHHNNSS / 10^6 = YYYYMMDD

} // namespace

SortKeyBuilder::SortKeyBuilder(DataKind dataKind, const volibrary::CellTextCodec& codec,
                               std::size_t expectedRows)
    : m_dataKind(dataKind), m_codec(codec)
{
    m_keys.reserve(expectedRows);
}

void SortKeyBuilder::Add(std::string_view cellText)
{
    switch (m_dataKind) {
    case DataKind::Text:
        AddText(cellText);
        break;
    case DataKind::Number:
        if (cellText.empty())
            m_keys.push_back({0, Empty});
        else if (const auto value = m_codec.ReadNumber(cellText))
            m_keys.push_back({*value, Number});
        else
            AddText(cellText); // a word in a number column keeps its text as key
        break;
    case DataKind::Date: {
        // Non-dates key as 0, before every date.
        const auto stamp = CellValueReader::ReadDateStamp(cellText, m_codec);
        m_keys.push_back({stamp ? static_cast<double>(*stamp) : 0.0, Number});
        break;
    }
    default:
        m_keys.push_back({0, Empty});
        break;
    }
}

void SortKeyBuilder::AddText(std::string_view key)
{
    // Each distinct text is stored once, and its position in m_texts is its id: rows b, a, b get
    // ids 0, 1, 0.
    auto it = m_textIds.find(key);
    std::uint32_t id;
    if (it == m_textIds.end()) {
        id = static_cast<std::uint32_t>(m_texts.size());
        m_texts.emplace_back(key);
        m_textIds.emplace(m_texts.back(), id);
    } else {
        id = it->second;
    }
    m_keys.push_back({static_cast<double>(id), Text});
}

void SortKeyBuilder::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_texts.empty())
        return;
    // One collation key per distinct text; texts with equal keys get one rank, so they tie and
    // keep their row order in the stable sort.
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(m_texts.size());
    for (const std::string& text : m_texts)
        sortKeys.push_back(m_codec.SortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    m_idOfRank.resize(m_texts.size());
    std::iota(m_idOfRank.begin(), m_idOfRank.end(), 0u);
    // Ids are sorted by collation key. The sort is not stable, so texts with equal keys come out
    // in no set order.
    std::sort(m_idOfRank.begin(), m_idOfRank.end(), [&sortKeys](std::uint32_t a, std::uint32_t b) {
        return sortKeys[a].compare(sortKeys[b]) < 0;
    });
    std::vector<std::uint32_t> rankOfId(m_texts.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < m_idOfRank.size(); ++i) {
        // Ranks are dense and grow only where the collation key changes: ids ordered a, b get
        // ranks 0, 1, and rows b, a, b end with keys 1, 0, 1.
        if (i > 0 && sortKeys[m_idOfRank[i - 1]].compare(sortKeys[m_idOfRank[i]]) != 0)
            ++rank;
        rankOfId[m_idOfRank[i]] = rank;
    }
    // From here on: the first text of each rank, for KeyText.
    std::vector<std::uint32_t> firstOfRank;
    firstOfRank.reserve(std::size_t(rank) + 1);
    for (std::size_t i = 0; i < m_idOfRank.size(); ++i)
        if (firstOfRank.size() == rankOfId[m_idOfRank[i]])
            firstOfRank.push_back(m_idOfRank[i]);
    m_idOfRank.swap(firstOfRank);
    for (Key& key : m_keys) {
        if (key.cls == Text)
            key.value = rankOfId[static_cast<std::uint32_t>(key.value)];
    }
    // The id map is no longer needed once every text key holds its rank.
    m_textIds.clear();
}

int SortKeyBuilder::GridSortSetting(bool descending) const
{
    switch (m_dataKind) {
    case DataKind::Text:
        return descending ? 6 : 5;
    case DataKind::Number:
    case DataKind::Date:
        return descending ? 2 : 1;
    default:
        // Other kinds give 0, which makes StableOrder return an empty order.
        return 0;
    }
}

bool SortKeyBuilder::TimedRange(std::size_t begin, std::size_t end) const
{
    // Rows that are no dates (key 0) count towards the ten as well.
    const std::size_t stop = std::min(end, begin + kTimedLookAhead);
    for (std::size_t i = begin; i < stop; ++i) {
        const auto stamp = static_cast<std::int64_t>(m_keys[i].value);
        // A positive stamp whose last six digits are not all zero has a time of day. Only the
        // first ten keys of the range are looked at.
        if (stamp > 0 && stamp % kTimeDigits != 0)
            return true;
    }
    return false;
}

std::vector<std::uint32_t> SortKeyBuilder::StableOrder(bool descending)
{
    std::vector<std::uint32_t> order;
    StableOrder(0, m_keys.size(), descending, order);
    return order;
}

void SortKeyBuilder::StableOrder(std::size_t begin, std::size_t end, bool descending,
                                 std::vector<std::uint32_t>& order)
{
    order.clear();
    if (GridSortSetting(descending) == 0 || end <= begin || end > m_keys.size())
        return;
    Finish();
    order.resize(end - begin);
    // The order holds offsets from begin, not grid row numbers.
    std::iota(order.begin(), order.end(), 0u);
    const Key* keys = m_keys.data() + begin;
    const auto sortWith = [&order, descending](auto less) {
        // Descending swaps the arguments instead of reversing the result, so equal keys keep their
        // row order either way.
        if (descending)
            std::stable_sort(order.begin(), order.end(),
                             [&less](std::uint32_t a, std::uint32_t b) { return less(b, a); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    };
    if (m_dataKind == DataKind::Date && !TimedRange(begin, end)) {
        // Day keys: times of the same day do not order rows.
        sortWith([keys](std::uint32_t a, std::uint32_t b) {
            return static_cast<std::int64_t>(keys[a].value) / kTimeDigits <
                   static_cast<std::int64_t>(keys[b].value) / kTimeDigits;
        });
        return;
    }
    sortWith([keys](std::uint32_t a, std::uint32_t b) {
        // Keys of different classes order by class value alone, so texts and numbers in one column
        // never interleave.
        if (keys[a].cls != keys[b].cls)
            return keys[a].cls < keys[b].cls;
        return keys[a].value < keys[b].value;
    });
}

std::string SortKeyBuilder::KeyText(std::size_t row)
{
    Finish();
    if (row >= m_keys.size())
        return {};
    const Key& key = m_keys[row];
    switch (key.cls) {
    case Empty:
        return {};
    case Text:
        return m_texts[m_idOfRank[static_cast<std::uint32_t>(key.value)]];
    case Number:
    default: {
        double value = key.value;
        // Dates are written as their day part when the first keys of the column show no time of
        // day, matching the day-only sort.
        if (m_dataKind == DataKind::Date && !TimedRange(0, m_keys.size()))
            value = double(static_cast<std::int64_t>(value) / kTimeDigits);
        char buffer[32];
        // Up to 15 significant digits are written, so 3.5 gives "3.5" and 2 gives "2".
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
        return buffer;
    }
    }
}

} // namespace tabulor
