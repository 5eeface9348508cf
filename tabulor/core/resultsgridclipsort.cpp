// ResultsGrid: the selection as clip text, and the stable multi-column sort of the selected rows.
#include "core/resultsgrid.h"

#include <QByteArray>

#include <charconv>
#include <cstring>
#include <cmath>

namespace tabulor {

// --- Clip ----------------------------------------------------------------------------------------

std::string ResultsGrid::ClipUtf8() const
{
    // Cells are joined by tabs and rows by a lone '\r', with no trailing separator. An invalid
    // current cell gives an empty text. For example, a 2×2 selection of a, b / c, d gives
    // "a\tb\rc\td".
    std::string out;
    if (!ValidCell(m_row, m_col))
        return out;
    const int firstRow = SelFirstRow();
    const int lastRow = SelLastRow();
    const int firstCol = SelFirstCol();
    const int lastCol = SelLastCol();
    // The first pass counts one separator byte per cell, one more than are written, so a single
    // allocation holds the whole text.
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

// Pasted lines end at '\r', and a '\n' right after it is skipped, so "\r\n" and "\r" both end a
// line; a lone '\n' stays in the cell. Lines beyond the selection's last row and cells beyond its
// last column are dropped. A line with fewer cells leaves the rest of its row unchanged. An empty
// text clears the first selected cell.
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
        // Rows are written through m_order, so the paste lands on the rows in their current sorted
        // places.
        const std::uint32_t id = m_order[static_cast<std::size_t>(row)];
        std::size_t cellStart = 0;
        // After the last cell, cellStart passes the line's end and stops the loop. "a\tb" pasted
        // into three columns sets the first two and leaves the third as it was; "a\t" sets "a" and
        // an empty second cell.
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
    // One notice covers the whole selection rectangle, however many cells the text filled.
    NotifyCells(firstRow, lastRow, firstCol, lastCol);
}

// --- Sort ----------------------------------------------------------------------------------------

namespace {

// A cell text as a plain number: optional blanks, sign, digits with an optional decimal point and
// exponent, optional blanks. Anything else (also "inf"/"nan") is text.
bool ParseNumber(std::string_view text, double& value)
{
    // Blanks and tabs around the number are ignored, so "  -1.5e3 " gives -1500.
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    // The sign is taken off here and applied after from_chars, which does not read a leading '+'.
    bool negative = false;
    if (text[b] == '+' || text[b] == '-') {
        negative = text[b] == '-';
        ++b;
    }
    std::size_t i = b;
    bool digits = false;
    while (i < e && text[i] >= '0' && text[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < e && text[i] == '.') {
        ++i;
        while (i < e && text[i] >= '0' && text[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    // ".5" and "5." count as numbers; "." and "-" alone do not.
    if (!digits)
        return false;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < e && (text[j] == '+' || text[j] == '-'))
            ++j;
        // An exponent needs at least one digit: "1e" and "1e+" are text.
        if (j == e || text[j] < '0' || text[j] > '9')
            return false;
        while (j < e && text[j] >= '0' && text[j] <= '9')
            ++j;
        i = j;
    }
    // Trailing characters, as in "12px", make the cell text.
    if (i != e)
        return false;
    double v = 0;
    const auto result = std::from_chars(text.data() + b, text.data() + e, v);
    if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)
        return false;
    value = negative ? -v : v;
    return std::isfinite(value);
}

// Sort key of one cell. Ranks keep the order total even when a column mixes numbers and words:
// empty cells first, then numbers by value, then other texts by their bytes (code-point order).
struct SortKey {
    // Points either into the column's own storage or into the folded buffer of SetSort; the key
    // owns neither.
    const char* text = nullptr;
    std::uint32_t length = 0;
    std::uint8_t rank = 0; // 0 empty, 1 number, 2 text
    double number = 0;
};

inline unsigned char FoldAscii(unsigned char c)
{
    // Only 'A'..'Z' are changed; every other byte, including each byte of a UTF-8 sequence, passes
    // through.
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

int CompareBytes(const SortKey& a, const SortKey& b)
{
    // memcmp compares unsigned bytes, so UTF-8 order matches code-point order. On an equal prefix
    // the shorter text comes first: "ab" before "abc". The n check keeps memcmp away from a null
    // text.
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
    // "Abc" against "abd" folds to a==a and b==b, then c<d, giving -1.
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
    // Ranks decide first, so "" < "7" < "10" < "apple". Numbers compare by value, putting "7"
    // before "10" although their bytes order them the other way.
    case SortMode::Generic:
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        if (a.rank == 1)
            return CompareNumbers(a.number, b.number);
        return CompareBytes(a, b);
    case SortMode::Numeric:
        // Non-numbers were given 0 in SetSort, so "abc" ties with "0" and keeps its place among
        // the zeros.
        return CompareNumbers(a.number, b.number);
    case SortMode::TextNoCase:
        return CompareFolded(a, b);
    case SortMode::TextCase:
        return CompareBytes(a, b);
    }
    return 0;
}

bool HasNonAscii(std::string_view text)
{
    // A byte of 0x80 or above marks a UTF-8 multi-byte character, which needs Qt's case folding;
    // pure ASCII keys keep pointing at the grid's own bytes.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

void ResultsGrid::SetSort(int setting)
{
    // Settings 1..8 are four modes, each ascending then descending; any other value leaves the
    // grid as it is.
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
    // Fixed header rows never move, even when they are in the selection. Fewer than two sortable
    // rows leaves nothing to do.
    const int firstRow = std::max(SelFirstRow(), m_fixedRows);
    const int lastRow = SelLastRow();
    if (lastRow - firstRow < 1)
        return;
    const int firstCol = SelFirstCol();
    // The selected columns are the keys, leftmost first. Whole rows move, across every column, not
    // only the selected ones.
    const int keyCount = SelLastCol() - firstCol + 1;
    const auto count = static_cast<std::size_t>(lastRow - firstRow + 1);

    // Keys are prepared once per cell; the sort then moves 4-byte positions only.
    std::vector<SortKey> keys(count * static_cast<std::size_t>(keyCount));
    std::string folded; // case-folded copies of non-ASCII texts (TextNoCase only)
    // The folded buffer may move while it grows, so only offsets are kept until it is complete.
    std::vector<std::pair<std::size_t, std::size_t>> foldedRefs; // (key slot, offset in folded)
    for (int k = 0; k < keyCount; ++k) {
        const GridTextColumn& column = m_columns[static_cast<std::size_t>(firstCol + k)].text;
        SortKey* out = keys.data() + static_cast<std::size_t>(k) * count;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view text = column.Text(m_order[static_cast<std::size_t>(firstRow) + i]);
            SortKey& key = out[i];
            key.text = text.data();
            key.length = static_cast<std::uint32_t>(text.size());
            switch (mode) {
            case SortMode::Generic:
                key.rank = text.empty() ? 0 : (ParseNumber(text, key.number) ? 1 : 2);
                break;
            case SortMode::Numeric:
                if (!ParseNumber(text, key.number))
                    key.number = 0;
                break;
            case SortMode::TextNoCase:
                if (HasNonAscii(text)) {
                    const QByteArray fold =
                        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded().toUtf8();
                    foldedRefs.emplace_back(static_cast<std::size_t>(k) * count + i, folded.size());
                    folded.append(fold.constData(), static_cast<std::size_t>(fold.size()));
                    // The folded length can differ from the original byte count, so the key takes
                    // the folded one.
                    key.length = static_cast<std::uint32_t>(fold.size());
                }
                break;
            case SortMode::TextCase:
                break;
            }
        }
    }
    for (const auto& [slot, offset] : foldedRefs)
        keys[slot].text = folded.data() + offset;

    std::vector<std::uint32_t> positions(count);
    for (std::size_t i = 0; i < count; ++i)
        positions[i] = static_cast<std::uint32_t>(i);
    // The first key that differs decides. Descending flips only unequal results, so rows with
    // equal keys stay false in both directions.
    const auto less = [&](std::uint32_t a, std::uint32_t b) {
        for (int k = 0; k < keyCount; ++k) {
            const SortKey* column = keys.data() + static_cast<std::size_t>(k) * count;
            const int c = CompareKeys(mode, column[a], column[b]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    };
    // The sort is stable: equal rows keep their order, so sorting by one column and then by
    // another orders by the second with the first breaking ties.
    std::stable_sort(positions.begin(), positions.end(), less);

    // positions are relative to firstRow. They are turned into row ids before any are written,
    // because writing m_order in place would overwrite ids still to be read.
    std::vector<std::uint32_t> ids(count);
    for (std::size_t i = 0; i < count; ++i)
        ids[i] = m_order[static_cast<std::size_t>(firstRow) + positions[i]];
    std::copy(ids.begin(), ids.end(), m_order.begin() + firstRow);
    // All columns are notified, since every column of the moved rows changed place.
    Notify(GridChange::Kind::RowsMoved, firstRow, lastRow, 0, Cols() - 1);
}

} // namespace tabulor
