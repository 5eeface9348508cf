#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tabulor {

// The XML exports' two encoders.
//   EncodeXmlText keeps the space, ( ) - [ ], digits and ASCII letters and writes every other
//   character as a decimal character reference of its code point ("Unit_Price" gives
//   "Unit&#95;Price"). A character XML 1.0 cannot hold at all (control characters, unpaired
//   surrogates, U+FFFE/U+FFFF, broken UTF-8) is written as U+FFFD, so the file stays well-formed.
//   EncodeXmlName keeps "-", digits and ASCII letters and writes every other character as prefix +
//   its code in upper-case hexadecimal + suffix; with fixLeadingDigit a first digit (or "-", which
//   cannot start a name either) is encoded too ("Sales 2003" gives "Sales_x0020_2003", "2003"
//   gives "_x0032_003").
class XmlEncoder
{
public:
    static QString EncodeXmlText(const QString& text);
    static void AppendXmlText(std::string& out, std::string_view utf8);
    static QString EncodeXmlName(const QString& text, bool fixLeadingDigit, const QString& prefix,
                                 const QString& suffix);
    // An element name from a column or file name: EncodeXmlText, then EncodeXmlName with the
    // "_x00" prefix, the "_" suffix and the leading-digit fix; `fallback` for an empty name.
    static QString ElementName(const QString& name, const QString& fallback);
};

} // namespace tabulor
