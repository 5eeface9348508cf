#include "core/report/textfileencoding.h"

#include <QStringDecoder>
#include <array>

namespace tabulor {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unused codes map to the C1
// controls of the same number, as the common converters do.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// Decodes one stretch as UTF-8, or returns false when it is not valid UTF-8. Stateless, so a
// sequence cut off at the end is an error rather than bytes held back for a next call. The
// byte-order mark was dropped by the caller, so one inside the text is kept as the character it is.
bool DecodeUtf8(QByteArrayView bytes, QString& text)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text = utf8.decode(bytes);
    return !utf8.hasError();
}

} // namespace

QString DecodeTextFile(const QByteArray& bytes)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    QString text;
    if (DecodeUtf8(rest, text))
        return text;

    // CR and LF are single bytes in both encodings and never part of a UTF-8 sequence, so cutting
    // at them cannot split a character. Each piece keeps its line end.
    QString result;
    result.reserve(rest.size());
    QString line;
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        while (end < rest.size() && (rest[end] == '\n' || rest[end] == '\r'))
            ++end;
        const QByteArrayView piece = rest.first(end);
        if (DecodeUtf8(piece, line))
            result += line;
        else
            result += DecodeWindows1252(piece);
        rest = rest.sliced(end);
    }
    return result;
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace tabulor
