#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

namespace tabulor {

// The look of one grid cell, kept small and trivially comparable so that identical looks share one
// entry of the grid's style table. Every field's zero/default value means "as the grid or column
// says", so a default-constructed style is the style of an untouched cell.
struct GridCellStyle {
    std::uint32_t backColor = 0;  // OLE colour 0xBBGGRR; 0 = the grid's back colour
    std::uint32_t foreColor = 0;  // OLE colour; 0 = the grid's fore colour
    float fontSize = 0.0f;        // points; 0 = the grid font's size
    std::uint8_t fontName = 0;    // 1-based index into the grid's font-name table; 0 = grid font
    std::uint8_t fontFlags = 0;   // see FontFlag: a "set" bit and a value bit per attribute
    std::int8_t alignment = -1;   // flex alignment 0..9; -1 = the column's alignment
    std::int8_t textStyle = 0;    // 0 flat, 1 raised, 2 inset, 3 raised light, 4 inset light

    enum FontFlag : std::uint8_t {
        BoldSet = 0x01, Bold = 0x02,
        ItalicSet = 0x04, Italic = 0x08,
        UnderlineSet = 0x10, Underline = 0x20,
        StrikeSet = 0x40, Strike = 0x80,
    };

    bool operator==(const GridCellStyle& other) const
    {
        return std::memcmp(this, &other, sizeof(GridCellStyle)) == 0;
    }
};
static_assert(sizeof(GridCellStyle) == 16, "GridCellStyle must stay free of padding");

struct GridCellStyleHash {
    std::size_t operator()(const GridCellStyle& s) const noexcept
    {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, &s, 8);
        std::memcpy(&b, reinterpret_cast<const char*>(&s) + 8, 8);
        return std::hash<std::uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull));
    }
};

} // namespace tabulor
