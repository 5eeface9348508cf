#include "gridtools/sortkeybuilder.h"

#include "gridtools/cellvaluereader.h"
#include "gridtools/functionrowkind.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <numeric>

namespace tabulor {

namespace {
constexpr int kTimedLookAhead = 10;
constexpr std::int64_t kTimeDigits = 1000000; // YYYYMMDDHHNNSS / 10^6 = YYYYMMDD

// Case folding without a QString round trip for the usual ASCII texts.
void FoldCase(std::string_view text, std::string& out)
{
    out.assign(text);
    bool ascii = true;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (!ascii)
        out = QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toStdString();
}
} // namespace

SortKeyBuilder::SortKeyBuilder(int dataKind, std::size_t expectedRows) : m_dataKind(dataKind)
{
    m_keys.reserve(expectedRows);
}

void SortKeyBuilder::Add(std::string_view cellText)
{
    switch (m_dataKind) {
    case kDataKindText:
        AddText(cellText, true);
        break;
    case kDataKindNumber:
        if (cellText.empty())
            m_keys.push_back({0, Empty});
        else if (const auto value = CellValueReader::ReadNumber(cellText))
            m_keys.push_back({*value, Number});
        else
            AddText(cellText, false); // a word in a number column keeps its text as key
        break;
    case kDataKindDate: {
        // Non-dates key as 0, before every date.
        const auto stamp = CellValueReader::ReadDateStamp(cellText);
        m_keys.push_back({stamp ? static_cast<double>(*stamp) : 0.0, Number});
        break;
    }
    default:
        m_keys.push_back({0, Empty});
        break;
    }
}

void SortKeyBuilder::AddText(std::string_view text, bool foldCase)
{
    std::string_view key = text;
    if (foldCase) {
        FoldCase(text, m_foldBuffer);
        key = m_foldBuffer;
    }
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
    // UTF-8 byte order is code point order.
    m_idOfRank.resize(m_texts.size());
    std::iota(m_idOfRank.begin(), m_idOfRank.end(), 0u);
    std::sort(m_idOfRank.begin(), m_idOfRank.end(),
              [this](std::uint32_t a, std::uint32_t b) { return m_texts[a] < m_texts[b]; });
    std::vector<std::uint32_t> rankOfId(m_texts.size());
    for (std::uint32_t rank = 0; rank < m_idOfRank.size(); ++rank)
        rankOfId[m_idOfRank[rank]] = rank;
    for (Key& key : m_keys) {
        if (key.cls == Text)
            key.value = rankOfId[static_cast<std::uint32_t>(key.value)];
    }
    m_textIds.clear();
}

int SortKeyBuilder::GridSortSetting(bool descending) const
{
    switch (m_dataKind) {
    case kDataKindText:
        return descending ? 6 : 5;
    case kDataKindNumber:
    case kDataKindDate:
        return descending ? 2 : 1;
    default:
        return 0;
    }
}

bool SortKeyBuilder::TimedRange(std::size_t begin, std::size_t end) const
{
    // Rows that are no dates (key 0) count towards the ten as well.
    const std::size_t stop = std::min(end, begin + kTimedLookAhead);
    for (std::size_t i = begin; i < stop; ++i) {
        const auto stamp = static_cast<std::int64_t>(m_keys[i].value);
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
    std::iota(order.begin(), order.end(), 0u);
    const Key* keys = m_keys.data() + begin;
    const auto sortWith = [&order, descending](auto less) {
        if (descending)
            std::stable_sort(order.begin(), order.end(),
                             [&less](std::uint32_t a, std::uint32_t b) { return less(b, a); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    };
    if (m_dataKind == kDataKindDate && !TimedRange(begin, end)) {
        // Day keys: times of the same day do not order rows.
        sortWith([keys](std::uint32_t a, std::uint32_t b) {
            return static_cast<std::int64_t>(keys[a].value) / kTimeDigits <
                   static_cast<std::int64_t>(keys[b].value) / kTimeDigits;
        });
        return;
    }
    sortWith([keys](std::uint32_t a, std::uint32_t b) {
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
        if (m_dataKind == kDataKindDate && !TimedRange(0, m_keys.size()))
            value = double(static_cast<std::int64_t>(value) / kTimeDigits);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
        return buffer;
    }
    }
}

} // namespace tabulor
