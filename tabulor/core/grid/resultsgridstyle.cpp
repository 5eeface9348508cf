// ResultsGrid: cell looks (colours, font, alignment, text style) through the shared style table.
#include "core/grid/resultsgrid.h"

namespace tabulor {

namespace {

// StyleAt returns this for cells outside the grid, so those cells read as the plain look without
// touching the table.
const GridCellStyle kDefaultStyle{};

// Each font attribute takes two bits: a set bit that says the cell overrides it, and a value bit.
// SetFlag always raises the set bit and then raises or clears the value bit.
void SetFlag(GridCellStyle& style, std::uint8_t setBit, std::uint8_t valueBit, bool on)
{
    style.fontFlags = static_cast<std::uint8_t>((style.fontFlags & ~(setBit | valueBit)) | setBit
                                                | (on ? valueBit : 0));
}

// An attribute whose set bit is clear takes the fallback. A cell that only sets bold therefore
// keeps the grid's italic, underline and strike.
bool FlagValue(const GridCellStyle& style, std::uint8_t setBit, std::uint8_t valueBit, bool fallback)
{
    return (style.fontFlags & setBit) ? (style.fontFlags & valueBit) != 0 : fallback;
}

} // namespace

const GridCellStyle& ResultsGrid::StyleAt(int row, int col) const
{
    if (!ValidCell(row, col))
        return kDefaultStyle;
    // Styles are keyed by row id, not position, so a cell's look follows its row through moves and
    // sorts.
    const std::uint16_t index =
        m_columns[static_cast<std::size_t>(col)].styles.Get(m_order[static_cast<std::size_t>(row)]);
    return m_styles[index];
}

bool ResultsGrid::HasStyleAt(int row, int col) const
{
    return ValidCell(row, col)
           && m_columns[static_cast<std::size_t>(col)].styles.Get(m_order[static_cast<std::size_t>(row)]) != 0;
}

GridFont ResultsGrid::CellFontAt(int row, int col) const
{
    const GridCellStyle& style = StyleAt(row, col);
    GridFont font = m_font;
    // A font name index of 0 means none, and index n reads m_fontNames[n-1]. An index past the
    // list keeps the grid font name.
    if (style.fontName != 0 && style.fontName <= m_fontNames.size())
        font.name = m_fontNames[style.fontName - 1u];
    if (style.fontSize > 0.0f)
        font.size = style.fontSize;
    using F = GridCellStyle;
    font.bold = FlagValue(style, F::BoldSet, F::Bold, font.bold);
    font.italic = FlagValue(style, F::ItalicSet, F::Italic, font.italic);
    font.underline = FlagValue(style, F::UnderlineSet, F::Underline, font.underline);
    font.strikeThrough = FlagValue(style, F::StrikeSet, F::Strike, font.strikeThrough);
    return font;
}

int ResultsGrid::CellAlignmentAt(int row, int col) const
{
    // A negative stored alignment means unset. Fixed rows then use the fixed-column alignment and
    // other rows use the column alignment.
    if (!ValidCell(row, col))
        return AlignGeneral;
    const GridCellStyle& style = StyleAt(row, col);
    if (style.alignment >= 0)
        return style.alignment;
    return row < m_fixedRows ? ColAlignmentFixed(col) : ColAlignment(col);
}

std::uint16_t ResultsGrid::InternStyle(const GridCellStyle& style)
{
    const auto found = m_styleIndex.find(style);
    if (found != m_styleIndex.end())
        return found->second;
    // The table is full at 65536 entries, so it is compacted first. Only if it is still full after
    // that does the new look fall back to index 0.
    if (m_styles.size() > 0xFFFF) {
        CompactStyleTable();
        if (m_styles.size() > 0xFFFF)
            return 0; // 65535 different live looks: the newest one falls back to the plain look
    }
    const auto index = static_cast<std::uint16_t>(m_styles.size());
    m_styles.push_back(style);
    m_styleIndex.emplace(style, index);
    return index;
}

void ResultsGrid::CompactStyleTable()
{
    // Keep only the looks some cell still uses, renumbered densely.
    std::vector<std::uint16_t> newIndex(m_styles.size(), 0);
    std::vector<GridCellStyle> styles{GridCellStyle{}};
    for (Column& column : m_columns)
        column.styles.ForEach([&](std::uint32_t, std::uint16_t& index) {
            if (newIndex[index] == 0) {
                newIndex[index] = static_cast<std::uint16_t>(styles.size());
                styles.push_back(m_styles[index]);
            }
            index = newIndex[index];
        });
    m_styles.swap(styles);
    // The generation bump tells ApplyStyleToCell that any index it remembered before this point is
    // stale.
    ++m_styleGeneration;
    m_styleIndex.clear();
    for (std::size_t i = 0; i < m_styles.size(); ++i)
        m_styleIndex.emplace(m_styles[i], static_cast<std::uint16_t>(i));
}

// Each font name is stored once and referred to by a 1-based 8-bit index, which leaves 0 for the
// grid font. The search is linear over at most 255 names.
std::uint8_t ResultsGrid::InternFontName(const QString& name)
{
    for (std::size_t i = 0; i < m_fontNames.size(); ++i)
        if (m_fontNames[i] == name)
            return static_cast<std::uint8_t>(i + 1);
    if (m_fontNames.size() >= 255)
        return 0; // more than 255 different cell fonts: the grid font stands in
    m_fontNames.push_back(name);
    return static_cast<std::uint8_t>(m_fontNames.size());
}

void ResultsGrid::ApplyStyleToCell(int row, int col, int& cacheFrom, std::uint16_t& cacheTo,
                                   void (*edit)(GridCellStyle&, const void*), const void* arg)
{
    GridStyleColumn& styles = m_columns[static_cast<std::size_t>(col)].styles;
    const std::uint32_t id = m_order[static_cast<std::size_t>(row)];
    const std::uint16_t from = styles.Get(id);
    // Neighbouring cells mostly share a look, so one remembered edit saves the table look-up.
    if (from != cacheFrom) {
        // Example: in a column of 1000 plain cells, the first cell interns the edited look and the
        // other 999 reuse cacheTo.
        GridCellStyle style = m_styles[from];
        edit(style, arg);
        const std::uint64_t generation = m_styleGeneration;
        cacheTo = InternStyle(style);
        // A compaction renumbers the table: the remembered source index means nothing any more.
        cacheFrom = generation == m_styleGeneration ? from : -1;
    }
    // The cell is written only when its index changes, so cells already in the target look are
    // left alone.
    if (cacheTo != from)
        styles.Set(id, cacheTo);
}

void ResultsGrid::ApplyStyle(void (*edit)(GridCellStyle&, const void*), const void* arg)
{
    if (!ValidCell(m_row, m_col))
        return;
    // With single fill only the current cell changes. Otherwise the whole selection changes,
    // column by column, so the cache runs down each column.
    const bool single = m_fillStyle == FillSingle;
    const int firstRow = single ? m_row : SelFirstRow();
    const int lastRow = single ? m_row : SelLastRow();
    const int firstCol = single ? m_col : SelFirstCol();
    const int lastCol = single ? m_col : SelLastCol();
    for (int c = firstCol; c <= lastCol; ++c) {
        // -1 matches no stored index, so the first cell of each column always interns its look.
        int cacheFrom = -1;
        std::uint16_t cacheTo = 0;
        for (int r = firstRow; r <= lastRow; ++r)
            ApplyStyleToCell(r, c, cacheFrom, cacheTo, edit, arg);
    }
    NotifyCells(firstRow, lastRow, firstCol, lastCol);
}

void ResultsGrid::SetStyleAt(int row, int col, const GridCellStyle& style)
{
    if (!ValidCell(row, col))
        return;
    // This replaces the whole look. The Set…At helpers read the current look first so that they
    // change a single field.
    m_columns[static_cast<std::size_t>(col)].styles.Set(m_order[static_cast<std::size_t>(row)],
                                                        InternStyle(style));
    NotifyCells(row, row, col, col);
}

void ResultsGrid::SetCellBackColorAt(int row, int col, std::uint32_t oleColor)
{
    GridCellStyle style = StyleAt(row, col);
    style.backColor = oleColor;
    SetStyleAt(row, col, style);
}

void ResultsGrid::SetCellForeColorAt(int row, int col, std::uint32_t oleColor)
{
    GridCellStyle style = StyleAt(row, col);
    style.foreColor = oleColor;
    SetStyleAt(row, col, style);
}

void ResultsGrid::SetCellBackColor(std::uint32_t oleColor)
{
    ApplyStyle([](GridCellStyle& s, const void* a) { s.backColor = *static_cast<const std::uint32_t*>(a); },
               &oleColor);
}

void ResultsGrid::SetCellForeColor(std::uint32_t oleColor)
{
    ApplyStyle([](GridCellStyle& s, const void* a) { s.foreColor = *static_cast<const std::uint32_t*>(a); },
               &oleColor);
}

void ResultsGrid::SetCellFontBold(bool on)
{
    ApplyStyle([](GridCellStyle& s, const void* a) {
        SetFlag(s, GridCellStyle::BoldSet, GridCellStyle::Bold, *static_cast<const bool*>(a));
    }, &on);
}

void ResultsGrid::SetCellFontItalic(bool on)
{
    ApplyStyle([](GridCellStyle& s, const void* a) {
        SetFlag(s, GridCellStyle::ItalicSet, GridCellStyle::Italic, *static_cast<const bool*>(a));
    }, &on);
}

void ResultsGrid::SetCellFontUnderline(bool on)
{
    ApplyStyle([](GridCellStyle& s, const void* a) {
        SetFlag(s, GridCellStyle::UnderlineSet, GridCellStyle::Underline, *static_cast<const bool*>(a));
    }, &on);
}

void ResultsGrid::SetCellFontStrikeThrough(bool on)
{
    ApplyStyle([](GridCellStyle& s, const void* a) {
        SetFlag(s, GridCellStyle::StrikeSet, GridCellStyle::Strike, *static_cast<const bool*>(a));
    }, &on);
}

void ResultsGrid::SetCellFontName(const QString& name)
{
    // The name is interned once before the pass, so every cell gets the same index. A 0 from a
    // full name list puts the cells back on the grid font.
    const std::uint8_t index = InternFontName(name);
    ApplyStyle([](GridCellStyle& s, const void* a) { s.fontName = *static_cast<const std::uint8_t*>(a); },
               &index);
}

void ResultsGrid::SetCellFontSize(double points)
{
    // Zero or negative sizes store 0, which CellFontAt reads as "use the grid font size".
    const float size = points > 0 ? static_cast<float>(points) : 0.0f;
    ApplyStyle([](GridCellStyle& s, const void* a) { s.fontSize = *static_cast<const float*>(a); }, &size);
}

void ResultsGrid::SetCellAlignment(int alignment)
{
    // Out-of-range values are ignored, not clamped.
    if (alignment < 0 || alignment > AlignGeneral)
        return;
    const auto value = static_cast<std::int8_t>(alignment);
    ApplyStyle([](GridCellStyle& s, const void* a) { s.alignment = *static_cast<const std::int8_t*>(a); },
               &value);
}

void ResultsGrid::SetCellTextStyle(int textStyle)
{
    if (textStyle < 0 || textStyle > 4)
        return;
    const auto value = static_cast<std::int8_t>(textStyle);
    ApplyStyle([](GridCellStyle& s, const void* a) { s.textStyle = *static_cast<const std::int8_t*>(a); },
               &value);
}

} // namespace tabulor
