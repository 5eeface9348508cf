// ResultsGrid: the selection as clip text, and the stable multi-column sort of the selected rows.
#include "core/grid/resultsgrid.h"

#include <QByteArray>

#include <cstring>

namespace tabulor {

// --- Clip ----------------------------------------------------------------------------------------

std::string ResultsGrid::ClipUtf8() const
{
    std::string out;
    if (!ValidCell(m_row, m_col))
        return out;
    const int firstRow = SelFirstRow();
    const int lastRow = SelLastRow();
    const int firstCol = SelFirstCol();
    const int lastCol = SelLastCol();
    std::size_t bytes = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            bytes += TextUtf8(r, c).size() + 1;
    out.reserve(bytes);
    for (int r = firstRow; r <= lastRow; ++r) {
        if (r > firstRow)
            out.push_back('\r');
        for (int c = firstCol; c <= lastCol; ++c) {
            if (c > firstCol)
                out.push_back('\t');
            out.append(TextUtf8(r, c));
        }
    }
    return out;
}

QString ResultsGrid::Clip() const
{
    const std::string utf8 = ClipUtf8();
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void ResultsGrid::SetClip(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SetClipUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void ResultsGrid::SetClipUtf8(std::string_view text)
{
    if (!ValidCell(m_row, m_col))
        return;
    const int firstRow = SelFirstRow();
    const int lastRow = SelLastRow();
    const int firstCol = SelFirstCol();
    const int lastCol = SelLastCol();
    int row = firstRow;
    std::size_t pos = 0;
    while (row <= lastRow && pos <= text.size()) {
        std::size_t end = text.find('\r', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        const std::uint32_t id = m_order[static_cast<std::size_t>(row)];
        std::size_t cellStart = 0;
        for (int c = firstCol; c <= lastCol && cellStart <= line.size(); ++c) {
            std::size_t tab = line.find('\t', cellStart);
            if (tab == std::string_view::npos)
                tab = line.size();
            m_columns[static_cast<std::size_t>(c)].text.SetText(id, line.substr(cellStart, tab - cellStart));
            cellStart = tab + 1;
        }
        ++row;
        if (end == text.size())
            break;
        pos = end + 1;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    NotifyCells(firstRow, lastRow, firstCol, lastCol);
}

// --- Sort ----------------------------------------------------------------------------------------

namespace {

// A cell text as a number, the way every other part of the program reads cells.
bool ParseNumber(const volibrary::CellTextCodec& codec, std::string_view text, double& value)
{
    const std::optional<double> number = codec.ReadNumber(text);
    if (!number)
        return false;
    value = *number;
    return true;
}

// Sort key of one cell. Ranks keep the order total even when a column mixes numbers and words:
// empty cells first, then numbers by value, then other texts by their bytes (code-point order).
struct SortKey {
    const char* text = nullptr;
    std::uint32_t length = 0;
    std::uint8_t rank = 0; // 0 empty, 1 number, 2 text
    double number = 0;
};

inline unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

int CompareBytes(const SortKey& a, const SortKey& b)
{
    const std::size_t n = std::min(a.length, b.length);
    const int c = n ? std::memcmp(a.text, b.text, n) : 0;
    if (c != 0)
        return c;
    return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
}

// Texts whose non-ASCII characters were case-folded beforehand; ASCII letters are folded here.
int CompareFolded(const SortKey& a, const SortKey& b)
{
    const std::size_t n = std::min(a.length, b.length);
    const auto* pa = reinterpret_cast<const unsigned char*>(a.text);
    const auto* pb = reinterpret_cast<const unsigned char*>(b.text);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldAscii(pa[i]);
        const unsigned char cb = FoldAscii(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

enum class SortMode { Generic, Numeric, TextNoCase, TextCase };

int CompareKeys(SortMode mode, const SortKey& a, const SortKey& b)
{
    switch (mode) {
    case SortMode::Generic:
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        if (a.rank == 1)
            return CompareNumbers(a.number, b.number);
        return CompareBytes(a, b);
    case SortMode::Numeric:
        return CompareNumbers(a.number, b.number);
    case SortMode::TextNoCase:
        return CompareFolded(a, b);
    case SortMode::TextCase:
        return CompareBytes(a, b);
    }
    return 0;
}

// First key column of a row: rank (high byte of lengthRank), byte length (low 24 bits) and
// an order-preserving 64-bit prefix.
struct FastKey {
    std::uint64_t prefix;
    std::uint32_t pos;
    std::uint32_t lengthRank;

    std::uint32_t Length() const { return lengthRank & 0xFFFFFF; }
    std::uint32_t Rank() const { return lengthRank >> 24; }
};

// Maps a double onto an unsigned integer with the same order (-0 and 0 equal).
std::uint64_t NumberPrefix(double value)
{
    if (value == 0)
        value = 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & (std::uint64_t(1) << 63)) ? ~bits : bits | (std::uint64_t(1) << 63);
}

// The first 8 bytes of a text, big-endian, zero-padded; ASCII letters folded when asked.
std::uint64_t TextPrefix(const char* text, std::uint32_t length, bool fold)
{
    std::uint64_t prefix = 0;
    const std::uint32_t n = std::min<std::uint32_t>(length, 8);
    for (std::uint32_t i = 0; i < 8; ++i) {
        unsigned char c = i < n ? static_cast<unsigned char>(text[i]) : 0;
        if (fold)
            c = FoldAscii(c);
        prefix = (prefix << 8) | c;
    }
    return prefix;
}

bool HasNonAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

void ResultsGrid::SetSort(int setting)
{
    SortMode mode;
    bool descending = false;
    switch (setting) {
    case 1: mode = SortMode::Generic; break;
    case 2: mode = SortMode::Generic; descending = true; break;
    case 3: mode = SortMode::Numeric; break;
    case 4: mode = SortMode::Numeric; descending = true; break;
    case 5: mode = SortMode::TextNoCase; break;
    case 6: mode = SortMode::TextNoCase; descending = true; break;
    case 7: mode = SortMode::TextCase; break;
    case 8: mode = SortMode::TextCase; descending = true; break;
    default: return; // 0 none, 9 custom: nothing to do without a comparison callback
    }
    if (!ValidCell(m_row, m_col))
        return;
    const int firstRow = std::max(SelFirstRow(), m_fixedRows);
    const int lastRow = SelLastRow();
    if (lastRow - firstRow < 1)
        return;
    const int firstCol = SelFirstCol();
    const int keyCount = SelLastCol() - firstCol + 1;
    const auto count = static_cast<std::size_t>(lastRow - firstRow + 1);

    // Every row gets a 16-byte key of its first sort column: rank, and an order-preserving 64-bit
    // prefix (the number's bits, or the text's first 8 bytes). Sorting these keys in place keeps
    // the merge passes sequential in memory; full texts and further key columns are looked at only
    // when two prefixes tie.
    const bool fold = mode == SortMode::TextNoCase;
    std::vector<const char*> firstText(count);
    std::vector<FastKey> fast(count);
    std::vector<std::uint64_t> secondPrefix(mode == SortMode::Numeric ? 0 : count, 0);
    std::string folded; // case-folded copies of non-ASCII texts (TextNoCase only)
    std::vector<std::pair<std::size_t, std::size_t>> foldedRefs; // (key slot, offset in folded)
    std::vector<SortKey> more(count * static_cast<std::size_t>(keyCount - 1));
    for (int k = 0; k < keyCount; ++k) {
        const GridTextColumn& column = m_columns[static_cast<std::size_t>(firstCol + k)].text;
        SortKey* out = k > 0 ? more.data() + static_cast<std::size_t>(k - 1) * count : nullptr;
        const std::uint32_t* order = m_order.Contiguous(static_cast<std::size_t>(firstRow), count);
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 16 < count)
                column.PrefetchRef(order[i + 16]);
            if (i + 8 < count)
                column.PrefetchText(order[i + 8]);
            const std::string_view text = column.Text(order[i]);
            SortKey key;
            bool isFolded = false;
            key.text = text.data();
            key.length = static_cast<std::uint32_t>(text.size());
            switch (mode) {
            case SortMode::Generic:
                key.rank = text.empty() ? 0 : (ParseNumber(m_codec, text, key.number) ? 1 : 2);
                break;
            case SortMode::Numeric:
                key.rank = 1;
                if (!ParseNumber(m_codec, text, key.number))
                    key.number = 0;
                break;
            case SortMode::TextNoCase:
                key.rank = 2;
                if (HasNonAscii(text)) {
                    const QByteArray foldedText =
                        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toUtf8();
                    foldedRefs.emplace_back(static_cast<std::size_t>(k) * count + i, folded.size());
                    folded.append(foldedText.constData(), static_cast<std::size_t>(foldedText.size()));
                    key.length = static_cast<std::uint32_t>(foldedText.size());
                    isFolded = true;
                }
                break;
            case SortMode::TextCase:
                key.rank = 2;
                break;
            }
            if (k == 0) {
                fast[i] = FastKey{key.rank == 1 ? NumberPrefix(key.number) : 0, static_cast<std::uint32_t>(i),
                                  std::min<std::uint32_t>(key.length, 0xFFFFFF) | (std::uint32_t(key.rank) << 24)};
                firstText[i] = key.text;
                // The first 16 bytes are read now, while the text is in cache; later passes over
                // tied runs then touch the text itself only from byte 16 on.
                if (key.rank == 2 && !isFolded) {
                    fast[i].prefix = TextPrefix(key.text, key.length, fold);
                    if (key.length > 8)
                        secondPrefix[i] = TextPrefix(key.text + 8, key.length - 8, fold);
                }
            } else {
                out[i] = key;
            }
        }
    }
    for (const auto& [slot, offset] : foldedRefs) {
        const char* text = folded.data() + offset;
        if (slot < count) {
            firstText[slot] = text;
            const std::uint32_t length = fast[slot].Length();
            fast[slot].prefix = TextPrefix(text, length, fold);
            if (length > 8)
                secondPrefix[slot] = TextPrefix(text + 8, length - 8, fold);
        } else {
            more[slot - count].text = text;
        }
    }
    // Texts are ordered 8 bytes at a time: one stable sort on the prefix at depth d, then only
    // the runs still tied (equal 8 bytes, both longer) are sorted again on their next 8 bytes.
    // Each pass reads each text once instead of once per comparison.
    const auto levelKey = [](const FastKey& k, std::uint32_t depth) {
        const std::uint32_t length = k.Length();
        const std::uint32_t done = depth * 8;
        return length <= done ? 0u : std::min<std::uint32_t>(length - done, 9);
    };
    struct Range {
        std::size_t begin;
        std::size_t end;
        std::uint32_t depth;
    };
    std::vector<Range> pending{{0, count, 0}};
    std::vector<Range> tiedRuns; // runs equal in the first key column, for the further columns
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        FastKey* const b = fast.data() + range.begin;
        FastKey* const e = fast.data() + range.end;
        const std::uint32_t depth = range.depth;
        if (depth > 0) {
            for (FastKey* k = b; k != e; ++k)
                if (k->Rank() == 2) {
                    const std::uint32_t done = depth * 8;
                    const std::uint32_t length = k->Length();
                    if (depth == 1)
                        k->prefix = secondPrefix[k->pos];
                    else
                        k->prefix = length > done ? TextPrefix(firstText[k->pos] + done, length - done, fold) : 0;
                }
        }
        std::stable_sort(b, e, [&](const FastKey& x, const FastKey& y) {
            int c = 0;
            if (x.Rank() != y.Rank())
                c = x.Rank() < y.Rank() ? -1 : 1;
            else if (x.prefix != y.prefix)
                c = x.prefix < y.prefix ? -1 : 1;
            else if (x.Rank() == 2) {
                const std::uint32_t lx = levelKey(x, depth);
                const std::uint32_t ly = levelKey(y, depth);
                c = lx < ly ? -1 : (lx > ly ? 1 : 0);
            }
            return descending ? c > 0 : c < 0;
        });
        for (FastKey* run = b; run != e;) {
            FastKey* next = run + 1;
            while (next != e && next->Rank() == run->Rank() && next->prefix == run->prefix
                   && (run->Rank() != 2 || levelKey(*next, depth) == levelKey(*run, depth)))
                ++next;
            if (next - run > 1) {
                const auto first = static_cast<std::size_t>(run - fast.data());
                const auto last = static_cast<std::size_t>(next - fast.data());
                if (run->Rank() == 2 && levelKey(*run, depth) > 8)
                    pending.push_back({first, last, depth + 1});
                else if (keyCount > 1)
                    tiedRuns.push_back({first, last, 0});
            }
            run = next;
        }
    }
    for (const Range& run : tiedRuns)
        std::stable_sort(fast.begin() + static_cast<std::ptrdiff_t>(run.begin),
                         fast.begin() + static_cast<std::ptrdiff_t>(run.end),
                         [&](const FastKey& x, const FastKey& y) {
                             int c = 0;
                             for (int k = 1; c == 0 && k < keyCount; ++k) {
                                 const SortKey* column = more.data() + static_cast<std::size_t>(k - 1) * count;
                                 c = CompareKeys(mode, column[x.pos], column[y.pos]);
                             }
                             return descending ? c > 0 : c < 0;
                         });
    std::uint32_t* order = m_order.Contiguous(static_cast<std::size_t>(firstRow), count);
    std::vector<std::uint32_t> ids(count);
    for (std::size_t i = 0; i < count; ++i)
        ids[i] = order[fast[i].pos];
    std::copy(ids.begin(), ids.end(), order);
    Notify(GridChange::Kind::RowsMoved, firstRow, lastRow, 0, Cols() - 1);
}

} // namespace tabulor
