#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace volibrary {
class CellTextCodec;
}

namespace tabulor {

// Tests cell texts (UTF-8, straight from the grid's column storage) against one search text the
// way the search panel compares: the cell lower-cased, or the cell's "General Number" form (a
// numeric cell "1,234" also reads "1234"), against the lower-cased search text, exactly character
// by character.
//
// Built once per search; Matches() allocates nothing once its scratch buffer has grown to the
// longest non-ASCII cell. ASCII cells (the common case) are compared byte by byte; other cells
// are decoded to UTF-16 and lower-cased per character, the same mapping the search text got.
class SearchTextMatcher
{
public:
    enum class Mode
    {
        StartsWith = 0,
        Anywhere = 1,
        Equal = 2
    };

    SearchTextMatcher(const QString& searchText, Mode mode, const volibrary::CellTextCodec& codec);

    bool Matches(std::string_view cell) { return Matches(cell, cell.size()); }
    // The same answer; `readable` (at least the cell's length) says how many bytes from the
    // cell's start may be read, so the search can test 16 bytes at a time where the storage
    // allows it (GridTextColumn::CellBytes).
    bool Matches(std::string_view cell, std::size_t readable);

    // The lower-cased search text (what the hour-glass message shows is the text as typed).
    const QString& LowerText() const { return m_lower; }

private:
    // The byte comparison for an ASCII search text; tells whether the cell has other characters
    // when it finds no match.
    bool MatchesAscii(std::string_view cell, bool& nonAscii) const;
    // An ASCII search text anywhere in a cell, 16 bytes a step; reads up to 16 bytes past the
    // cell's end.
    enum class WordScan { Found, Absent, AbsentWide };
    WordScan ScanWords(std::string_view cell) const;
    bool MatchesWide(std::string_view cell);
    bool MatchesGeneralNumber(std::string_view cell) const;
    bool IsOwnNumberForm(std::string_view cell) const;
    bool Compare(std::string_view haystack) const;

    Mode m_mode;
    const volibrary::CellTextCodec& m_codec;
    QString m_lower;
    std::string m_lowerUtf8;
    std::u16string m_lowerWide;
    std::u16string m_scratch;
    char m_decimalPoint = '.';
    bool m_asciiDecimalPoint = true;
    bool m_asciiMinus = true; // the codec writes negative numbers with "-"
    bool m_needleAscii = true;
    // The first two bytes of the lower-cased search text, each also as a capital (ASCII
    // letters), sixteen times over: the 16-byte scan's comparison words.
    alignas(16) char m_wordBytes[4][16] = {};
    bool m_wordScan = false;
    // Only a search text made of characters a "General Number" form can hold can match one.
    bool m_numberShaped = false;
    std::array<bool, 128> m_currencyLetters{};
    unsigned m_searchDigits = 0; // bit d: the search text holds digit d
};

} // namespace tabulor
