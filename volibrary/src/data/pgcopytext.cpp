/*
 * Turns one line of PostgreSQL COPY text output into one row of a RowBlock. AppendRow drops the
 * trailing line break and counts tabs to check the column count before touching the block. It then
 * splits the columns, appends \N as null, and resolves escapes through Unescape into the caller's
 * scratch buffer only when a backslash is present. Each value then goes to PgValueText::Append
 * with its column's conversion.
 */
#include "pgcopytext.h"

#include <volibrary/data/dataerror.h>

#include <cstring>

namespace volibrary::data::internal {

namespace {

// Gives 0 to 15 for a hex digit of either case, and -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[noreturn]] void ThrowBadRow(std::size_t found, std::size_t expected)
{
    throw DataError(DataError::InvalidArgument,
                    QStringLiteral("A row from the server has %1 columns instead of %2; nothing more was loaded.")
                        .arg(found)
                        .arg(expected));
}

} // namespace

void PgCopyText::Unescape(std::string& out, std::string_view text)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash that ends the text has nothing to escape and is kept as written.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            // \xh or \xhh; a lone "\x" stands for "x".
            int value = 0;
            int digits = 0;
            // At most two digits are read, so "\x41z" gives 'A' followed by 'z'.
            while (digits < 2 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
                value = value * 16 + HexDigit(text[++i]);
                ++digits;
            }
            out += digits > 0 ? char(value) : 'x';
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                // \o, \oo or \ooo (octal).
                int value = e - '0';
                // "\101" gives 1*64 + 0*8 + 1 = 65; "\777" gives 511, which the mask below cuts to
                // 255.
                for (int digits = 1; digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++digits)
                    value = value * 8 + (text[++i] - '0');
                out += char(value & 0xff);
            } else {
                out += e; // "\\" and any other escaped character stand for themselves
            }
            break;
        }
    }
}

void PgCopyText::AppendRow(RowBlock& block, std::string_view line,
                           const std::vector<PgValueText::Conversion>& conversions, std::string& scratch,
                           DateTextForm& dates)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    const std::size_t columns = conversions.size();
    // The columns are counted before anything is added, so a bad line leaves the block whole.
    std::size_t tabs = 0;
    for (const char* p = line.data(), *end = line.data() + line.size();
         (p = static_cast<const char*>(std::memchr(p, '\t', std::size_t(end - p)))) != nullptr; ++p)
        ++tabs;
    // An empty conversion list always throws. With three conversions, "a\tb" reports 2 columns
    // found instead of 3.
    if (columns == 0 || tabs + 1 != columns)
        ThrowBadRow(columns == 0 && line.empty() ? 0 : tabs + 1, columns);
    std::size_t at = 0;
    for (std::size_t col = 0; col < columns; ++col) {
        std::size_t stop = line.find('\t', at);
        if (stop == std::string_view::npos)
            stop = line.size();
        std::string_view text = line.substr(at, stop - at);
        at = stop + 1;
        // Only the exact two characters are null; "\\N" unescapes to the text "\N".
        if (text.size() == 2 && text[0] == '\\' && text[1] == 'N') {
            block.AppendNull(int(col));
            continue;
        }
        // Text without a backslash is passed on as a view into the line. Otherwise it views
        // `scratch`, which Append reads before the next column can overwrite it.
        if (std::memchr(text.data(), '\\', text.size()) != nullptr) {
            Unescape(scratch, text);
            text = scratch;
        }
        PgValueText::Append(block.Bytes(int(col)), conversions[col], text, dates);
        block.FinishCell(int(col), false);
    }
    block.EndRow();
}

} // namespace volibrary::data::internal
