/*
 * Turns arbitrary text into XML character data and into XML element names. AppendXmlText decodes
 * UTF-8 one code point at a time with NextCodePoint and writes each one as itself when KeptInText
 * allows it, or else as a decimal reference through AppendReference. EncodeXmlText runs the same
 * path for a QString by way of its UTF-8 bytes. EncodeXmlName works on UCS-4 code points and
 * writes the ones it does not keep as prefix, upper-case hex and suffix. ElementName chains the
 * text encoder and then the name encoder.
 */
#include "export/xmlencoder.h"

#include <QList>

namespace tabulor {

namespace {

// Every kept character is ASCII, and '&', '<', '>' and the quotes are not among them, so they
// always leave as references.
bool KeptInText(char32_t c)
{
    return c == U' ' || c == U'(' || c == U')' || c == U'-' || c == U'[' || c == U']'
           || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool KeptInName(char32_t c)
{
    return c == U'-' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z')
           || (c >= U'a' && c <= U'z');
}

// The XML 1.0 Char range; anything outside it cannot appear even as a reference.
bool AllowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendReference(std::string& out, char32_t c)
{
    if (!AllowedInXml(c))
        c = 0xFFFD;
    // Twelve places hold the ten decimal digits of any 32-bit value.
    char digits[12];
    int n = 0;
    std::uint32_t v = c;
    // The digits come least significant first, so 95 fills '5','9'; the loop below writes them in
    // reverse, as "&#95;".
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    out += "&#";
    while (n > 0)
        out += digits[--n];
    out += ';';
}

// Decodes one UTF-8 sequence at text[i]; a broken sequence gives U+FFFD and moves one byte on.
char32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The byte must lie within the text and have the 10xxxxxx continuation form.
    auto cont = [&](std::size_t k) {
        return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(text[i + k]) & 0x3F); };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // 0xC0 and 0xC1 are excluded because they could only encode values below 0x80 (overlong
    // forms).
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
        const char32_t c = (char32_t(b0 & 0x1F) << 6) | at(1);
        i += 2;
        return c;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
        const char32_t c = (char32_t(b0 & 0x0F) << 12) | (at(1) << 6) | at(2);
        // Values under 0x800 are overlong. Encoded surrogates pass this test, and AppendReference
        // later writes them as U+FFFD.
        if (c >= 0x800) {
            i += 3;
            return c;
        }
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        const char32_t c = (char32_t(b0 & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        // This rejects overlong forms and anything that a 0xF4 lead byte would push above
        // U+10FFFF.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            i += 4;
            return c;
        }
    }
    // Moving on one byte lets the bytes that follow start their own sequence.
    ++i;
    return 0xFFFD;
}

} // namespace

void XmlEncoder::AppendXmlText(std::string& out, std::string_view utf8)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Each call consumes at least one byte, so the loop ends.
        const char32_t c = NextCodePoint(utf8, i);
        if (KeptInText(c))
            out += char(c);
        else
            AppendReference(out, c);
    }
}

QString XmlEncoder::EncodeXmlText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::string out;
    AppendXmlText(out, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    // The output is pure ASCII, so the conversion cannot alter it.
    return QString::fromStdString(out);
}

QString XmlEncoder::EncodeXmlName(const QString& text, bool fixLeadingDigit,
                                  const QString& prefix, const QString& suffix)
{
    QString out;
    // Working on code points means a character outside the BMP is encoded once, with its full
    // code.
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        const bool leading = i == 0 && fixLeadingDigit
                             && ((c >= U'0' && c <= U'9') || c == U'-');
        if (KeptInName(c) && !leading)
            out += QChar(char16_t(c));
        else
            out += prefix + QString::number(uint(c), 16).toUpper() + suffix;
    }
    // Trimming only matters when the prefix or suffix begins or ends with whitespace.
    return fixLeadingDigit ? out.trimmed() : out;
}

QString XmlEncoder::ElementName(const QString& name, const QString& fallback)
{
    if (name.isEmpty())
        return fallback;
    // Because the text encoding runs first, the name step only sees ASCII: "Unit_Price" becomes
    // "Unit&#95;Price", then "Unit_x0026__x0023_95_x003B_Price", with two hex digits padded to
    // four by "_x00".
    return EncodeXmlName(EncodeXmlText(name), true, QStringLiteral("_x00"), QStringLiteral("_"));
}

} // namespace tabulor
