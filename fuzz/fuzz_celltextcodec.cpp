// Cell texts of any shape read as numbers and dates, and stored texts formatted as cells, under
// locales that group with ".", "," and spaces: nothing may crash, and a number a cell is written
// as must read back.
#include <volibrary/text/celltextcodec.h>

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const volibrary::CellTextCodec codecs[] = {
        volibrary::CellTextCodec(QLocale::c()), volibrary::CellTextCodec(QLocale(QStringLiteral("de_DE"))),
        volibrary::CellTextCodec(QLocale(QStringLiteral("fr_FR"))),
        volibrary::CellTextCodec(QLocale(QStringLiteral("de_CH")))};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string out;
    for (const auto& codec : codecs) {
        const std::optional<double> number = codec.ReadNumber(text);
        const QString wide = QString::fromUtf8(text.data(), qsizetype(text.size()));
        (void)codec.ReadDate(wide);
        (void)codec.Format(wide, QStringLiteral("#,##0.00"));
        (void)codec.FormatStored(text, QStringLiteral("General Number"),
                                 volibrary::CellTextCodec::Digits::Exact, out);
        if (number && std::isfinite(*number) && std::fabs(*number) < 1e12) {
            const QString cell = codec.Format(*number, QStringLiteral("#,##0.00"));
            if (!codec.ReadNumber(QStringView(cell)))
                std::abort();
        }
    }
    return 0;
}
