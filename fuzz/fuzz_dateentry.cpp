// Fuzzes the reading of a date filter's text: any text, under any of several locales, is read
// without harm, and a date it names is written in the program's own form and read back as the
// same date under every locale (that form is what report files carry between users).
#include <volibrary/text/dateentry.h>

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::array<QLocale, 5> locales = {
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Danish, QLocale::Denmark)};
    if (size > 256)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QLocale& locale : locales) {
        const volibrary::DateEntry entry = volibrary::ReadDateEntry(text, locale);
        if (entry.kind != volibrary::DateEntry::Kind::Date)
            continue;
        if (!entry.date.isValid()) {
            std::fprintf(stderr, "an invalid date was read from a text\n");
            std::abort();
        }
        const QString written = volibrary::DateEntryText(entry.date);
        for (const QLocale& other : locales) {
            const volibrary::DateEntry back = volibrary::ReadDateEntry(written, other);
            if (back.kind != volibrary::DateEntry::Kind::Date || back.date != entry.date) {
                std::fprintf(stderr, "%s does not read back under %s\n", qPrintable(written),
                             qPrintable(other.name()));
                std::abort();
            }
        }
    }
    return 0;
}
