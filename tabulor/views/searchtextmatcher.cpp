#include "views/searchtextmatcher.h"

#include <volibrary/text/celltextcodec.h>

#include <QChar>

#include <array>
#include <cstdint>
#include <cstring>
#include <cctype>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabulor {

namespace {

char16_t LowerUnit(char16_t unit)
{
    return static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(unit)));
}

// Bytes lower-cased the ASCII way; bytes of other characters stay as they are.
constexpr std::array<unsigned char, 256> kLowerAscii = [] {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[std::size_t(i)] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
    return table;
}();

bool IsAscii(std::string_view text)
{
    // Eight bytes at a time: cells are short and this runs for every one of them.
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        any |= word;
    }
    for (; i < text.size(); ++i)
        any |= static_cast<unsigned char>(text[i]);
    return (any & 0x8080808080808080ull) == 0;
}

// UTF-8 to lower-cased UTF-16 in a reused buffer; malformed bytes become U+FFFD.
void DecodeLower(std::string_view text, std::u16string& out)
{
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        char32_t cp = *p;
        int extra = 0;
        if (cp < 0x80) {
            ++p;
            out.push_back(static_cast<char16_t>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp));
            continue;
        }
        if ((cp & 0xE0) == 0xC0) {
            cp &= 0x1F;
            extra = 1;
        } else if ((cp & 0xF0) == 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if ((cp & 0xF8) == 0xF0) {
            cp &= 0x07;
            extra = 3;
        } else {
            ++p;
            out.push_back(u'\uFFFD');
            continue;
        }
        if (end - p <= extra) {
            out.push_back(u'\uFFFD');
            break;
        }
        bool valid = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!valid) {
            ++p;
            out.push_back(u'\uFFFD');
            continue;
        }
        p += extra + 1;
        if (cp >= 0x10000) {
            // Characters outside the basic plane keep their case, as in the search text.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(LowerUnit(static_cast<char16_t>(cp)));
        }
    }
}

template <typename Char>
bool CompareMode(std::basic_string_view<Char> haystack, std::basic_string_view<Char> needle,
                 SearchTextMatcher::Mode mode)
{
    switch (mode) {
    case SearchTextMatcher::Mode::StartsWith:
        return haystack.substr(0, needle.size()) == needle;
    case SearchTextMatcher::Mode::Anywhere:
        return haystack.find(needle) != std::basic_string_view<Char>::npos;
    case SearchTextMatcher::Mode::Equal:
        return haystack == needle;
    }
    return false;
}

} // namespace

SearchTextMatcher::SearchTextMatcher(const QString& searchText, Mode mode,
                                     const volibrary::CellTextCodec& codec)
    : m_mode(mode)
    , m_codec(codec)
{
    m_lower.reserve(searchText.size());
    for (const QChar ch : searchText)
        m_lower.append(QChar(LowerUnit(ch.unicode())));
    m_lowerUtf8 = m_lower.toStdString();
    m_needleAscii = IsAscii(m_lowerUtf8);
    m_lowerWide = m_lower.toStdU16String();
    const auto bothCases = [this](std::size_t i) {
        const char c = i < m_lowerUtf8.size() ? m_lowerUtf8[i] : '\0';
        return std::array<char, 2>{c, c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c};
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const std::array<char, 2> cases = bothCases(i);
        std::memset(m_wordBytes[2 * i], cases[0], 16);
        std::memset(m_wordBytes[2 * i + 1], cases[1], 16);
    }
    m_wordScan = m_needleAscii && mode == Mode::Anywhere && !m_lowerUtf8.empty();
    const QChar point = codec.DecimalPoint();
    m_asciiDecimalPoint = point.unicode() < 0x80;
    m_decimalPoint = m_asciiDecimalPoint ? static_cast<char>(point.unicode()) : '.';
    const QChar minus = codec.MinusSign();
    m_asciiMinus = minus == u'-';
    for (const QChar ch : m_lower) {
        if (ch.unicode() >= u'0' && ch.unicode() <= u'9')
            m_searchDigits |= 1u << (ch.unicode() - u'0');
    }
    for (const QChar ch : codec.Locale().currencySymbol()) {
        if (ch.unicode() < 0x80)
            m_currencyLetters[ch.unicode()] = true;
    }
    // The search text is lower-cased, so it never meets the "E" of an exponent form.
    m_numberShaped = !m_lower.isEmpty();
    for (const QChar ch : m_lower) {
        const char16_t u = ch.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'-' || u == u'+' || ch == point || ch == minus))
            m_numberShaped = false;
    }
}

inline SearchTextMatcher::WordScan SearchTextMatcher::ScanWords(std::string_view cell) const
{
#if defined(__SSE2__)
    // Sixteen starts at a time: the starts whose first two bytes are the search text's in either
    // case, then the rest of the text at those starts only. Each step reads 17 bytes (the second
    // byte of the last start); bytes past the cell's end are masked off.
    const char* data = cell.data();
    const std::size_t size = cell.size();
    const std::size_t n = m_lowerUtf8.size();
    const auto vector = [this](int i) { return _mm_load_si128(reinterpret_cast<const __m128i*>(m_wordBytes[i])); };
    const __m128i first0 = vector(0);
    const __m128i first1 = vector(1);
    const __m128i second0 = vector(2);
    const __m128i second1 = vector(3);
    unsigned high = 0;
    for (std::size_t from = 0; from < size; from += 16) {
        const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const std::size_t left = size - from;
        const unsigned inCell = left >= 16 ? 0xFFFFu : (1u << left) - 1;
        high |= static_cast<unsigned>(_mm_movemask_epi8(word)) & inCell;
        if (left < n)
            continue;
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(word, first0), _mm_cmpeq_epi8(word, first1));
        if (n > 1) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from + 1));
            hit = _mm_and_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(next, second0), _mm_cmpeq_epi8(next, second1)));
        }
        const std::size_t starts = left - n + 1;
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)) & (starts >= 16 ? 0xFFFFu : (1u << starts) - 1);
        while (mask != 0) {
            const std::size_t start = from + static_cast<std::size_t>(__builtin_ctz(mask));
            std::size_t i = 2;
            while (i < n && static_cast<char>(kLowerAscii[static_cast<unsigned char>(data[start + i])]) == m_lowerUtf8[i])
                ++i;
            if (i >= n)
                return WordScan::Found;
            mask &= mask - 1;
        }
    }
    return high != 0 ? WordScan::AbsentWide : WordScan::Absent;
#else
    bool nonAscii = false;
    if (MatchesAscii(cell, nonAscii))
        return WordScan::Found;
    return nonAscii ? WordScan::AbsentWide : WordScan::Absent;
#endif
}

bool SearchTextMatcher::Matches(std::string_view cell, std::size_t readable)
{
    if (m_wordScan && readable >= cell.size() + 16) {
        // The common case of a text searched anywhere in cells whose storage lets every
        // 16-byte step read its 17 bytes.
        const WordScan scan = ScanWords(cell);
        if (scan == WordScan::Found || (scan == WordScan::AbsentWide && MatchesWide(cell)))
            return true;
        return m_numberShaped && MatchesGeneralNumber(cell);
    }
    if (m_needleAscii) {
        // A match of the bytes is a match of the characters (ASCII lower-cases to itself); only
        // a cell with other characters can still match another way (a capital dotted I, the
        // Kelvin sign).
        bool nonAscii = false;
        if (MatchesAscii(cell, nonAscii))
            return true;
        if (nonAscii && MatchesWide(cell))
            return true;
    } else if (!IsAscii(cell) && MatchesWide(cell)) {
        return true;
    }
    return m_numberShaped && MatchesGeneralNumber(cell);
}

bool SearchTextMatcher::MatchesAscii(std::string_view cell, bool& nonAscii) const
{
    const std::string_view needle = m_lowerUtf8;
    const std::size_t n = needle.size();
    const std::size_t size = cell.size();
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(cell[i]); };
    const auto lower = [&](std::size_t i) { return static_cast<char>(kLowerAscii[byte(i)]); };
    if (m_mode == Mode::Anywhere) {
        if (n == 0)
            return true;
        // The search and the check for other characters together.
        unsigned char any = 0;
        std::size_t next = 0;
        if (size >= n) {
            const char first = needle[0];
            for (std::size_t start = 0; start + n <= size; ++start) {
                any |= byte(start);
                if (lower(start) != first)
                    continue;
                std::size_t i = 1;
                while (i < n && lower(start + i) == needle[i])
                    ++i;
                if (i == n)
                    return true;
            }
            next = size - n + 1;
        }
        for (std::size_t i = next; i < size; ++i)
            any |= byte(i);
        nonAscii = (any & 0x80) != 0;
        return false;
    }
    bool match = m_mode == Mode::Equal ? size == n : size >= n;
    for (std::size_t i = 0; match && i < n; ++i)
        match = lower(i) == needle[i];
    if (!match)
        nonAscii = !IsAscii(cell);
    return match;
}

bool SearchTextMatcher::MatchesWide(std::string_view cell)
{
    DecodeLower(cell, m_scratch);
    return CompareMode<char16_t>(m_scratch, m_lowerWide, m_mode);
}

bool SearchTextMatcher::IsOwnNumberForm(std::string_view cell) const
{
    // "[-]int[<point>fraction]" with no leading zero (but a lone "0" before the point), no
    // trailing zero after it, at most fifteen significant digits and not below 0.0001: the
    // fifteen-digit form of its value gives these very digits back, so the cell reads the same
    // as text and as a number.
    if (!m_asciiDecimalPoint)
        return false;
    std::size_t i = 0;
    const std::size_t size = cell.size();
    const bool negative = size > 0 && cell[0] == '-';
    if (negative && !m_asciiMinus)
        return false; // the form writes the locale's own minus sign
    if (negative)
        ++i;
    const std::size_t intStart = i;
    while (i < size && cell[i] >= '0' && cell[i] <= '9')
        ++i;
    const std::size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && cell[intStart] == '0'))
        return false;
    const bool zeroInt = cell[intStart] == '0';
    if (i == size)
        return intDigits <= 15 && !(zeroInt && negative); // "-0" reads as 0
    if (cell[i] != m_decimalPoint)
        return false;
    ++i;
    const std::size_t fracStart = i;
    while (i < size && cell[i] >= '0' && cell[i] <= '9')
        ++i;
    if (i != size || i == fracStart || cell[size - 1] == '0')
        return false;
    std::size_t significant = intDigits + (size - fracStart);
    if (zeroInt) {
        std::size_t zeros = 0;
        while (cell[fracStart + zeros] == '0')
            ++zeros;
        if (zeros > 3)
            return false; // below 0.0001: an exponent form
        significant = size - fracStart - zeros;
    }
    return significant <= 15;
}

bool SearchTextMatcher::MatchesGeneralNumber(std::string_view cell) const
{
    // A cell already in its number form was compared as text.
    if (IsOwnNumberForm(cell))
        return false;
    // Most cells are plainly no number: a letter outside the currency symbol and the exponent, or
    // no digit at all, says so without asking the codec (whose full reading of a text builds a
    // UTF-16 copy).
    unsigned digitsSeen = 0;
    int digitCount = 0;
    // An exponent in the cell, or one its form may get: a value below 0.0001 ("0.00001" shows as
    // "1E-05"), seen as four zeros after the decimal point.
    bool exponent = !m_asciiDecimalPoint;
    int zerosAfterPoint = -1;
    for (const char c : cell) {
        const auto u = static_cast<unsigned char>(c);
        if (c == m_decimalPoint) {
            zerosAfterPoint = 0;
        } else if (c == '0' && zerosAfterPoint >= 0) {
            if (++zerosAfterPoint == 4)
                exponent = true;
        } else {
            zerosAfterPoint = -1;
        }
        if (u >= '0' && u <= '9') {
            digitsSeen |= 1u << (u - '0');
            ++digitCount;
        } else if (u == 'e' || u == 'E') {
            exponent = true;
        } else if (u < 0x80 && std::isalpha(u) && !m_currencyLetters[u]) {
            return false;
        }
    }
    if (digitCount == 0)
        return false;
    // Without an exponent (in the cell or its form) and within fifteen digits the number form
    // shows the cell's own digits (plus perhaps a leading 0): a search digit the cell lacks cannot
    // be in it.
    if (!exponent && digitCount <= 15 && (m_searchDigits & ~digitsSeen & ~1u) != 0)
        return false;
    const std::optional<double> value = m_codec.ReadNumber(cell);
    if (!value)
        return false;
    char form[volibrary::CellTextCodec::GeneralNumberCapacity];
    return Compare(std::string_view(form, m_codec.GeneralNumberUtf8(*value, form)));
}

bool SearchTextMatcher::Compare(std::string_view haystack) const
{
    return CompareMode<char>(haystack, m_lowerUtf8, m_mode);
}

} // namespace tabulor
