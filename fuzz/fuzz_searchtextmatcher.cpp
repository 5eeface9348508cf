// Search texts against cell texts of any bytes: nothing may crash, and for cells that are valid
// UTF-8 the matcher's answer must be the plain one — the cell lower-cased per character through
// QString, or its "General Number" form through the codec, compared with the lower-cased search
// text.
#include "views/searchtextmatcher.h"

#include <volibrary/text/celltextcodec.h>

#include <QLocale>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

QString LowerPerCharacter(const QString& text)
{
    QString lower;
    for (const QChar ch : text)
        lower.append(QChar(char16_t(QChar::toLower(char32_t(ch.unicode())))));
    return lower;
}

bool Compare(const QString& haystack, const QString& needle, int mode)
{
    switch (mode) {
    case 0:
        return haystack.startsWith(needle);
    case 1:
        return haystack.contains(needle);
    default:
        return haystack == needle;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const volibrary::CellTextCodec codecs[] = {volibrary::CellTextCodec(QLocale::c()),
                                                      volibrary::CellTextCodec(QLocale(QStringLiteral("de_DE")))};
    if (size < 2)
        return 0;
    const int mode = data[0] % 3;
    const volibrary::CellTextCodec& codec = codecs[(data[0] / 3) % 2];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos || tab == 0)
        return 0;
    const QString search = QString::fromUtf8(rest.data(), qsizetype(tab));
    const std::string_view cell = rest.substr(tab + 1);
    tabulor::SearchTextMatcher matcher(search, tabulor::SearchTextMatcher::Mode(mode), codec);
    const bool found = matcher.Matches(cell);

    const QString wide = QString::fromUtf8(cell.data(), qsizetype(cell.size()));
    if (wide.toUtf8() != QByteArray(cell.data(), qsizetype(cell.size())))
        return 0; // malformed UTF-8: only "no crash" holds
    const QString needle = LowerPerCharacter(search);
    bool expected = Compare(LowerPerCharacter(wide), needle, mode);
    if (!expected) {
        if (const std::optional<double> value = codec.ReadNumber(cell))
            expected = Compare(codec.Format(*value, QStringLiteral("General Number")), needle, mode);
    }
    if (found != expected)
        std::abort();
    return 0;
}
