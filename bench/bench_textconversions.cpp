// Cost per call of the text conversions grid operations run once per cell (formatting, totals,
// sorting keys, exports), next to Qt's own number conversions as the baseline.
#include <volibrary/text/celltextcodec.h>
#include <volibrary/text/datetext.h>
#include <volibrary/text/formatvalue.h>
#include <volibrary/text/leadingnumber.h>
#include <volibrary/text/numerictext.h>

#include <QElapsedTimer>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace volibrary;

namespace {

// Each measurement runs this many iterations, and the time printed per cell is the total elapsed
// nanoseconds divided by this count.
constexpr int kCells = 200000;

// Calls body once for each index from 0 to kCells - 1 and adds its results into sink; printing
// sink % 7 uses the result, so the calls cannot be dropped. For example, 200000 calls taking 40 ms
// print 200 ns/cell.
void Measure(const char* name, const std::function<qsizetype(int)>& body)
{
    qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kCells; ++i)
        sink += body(i);
    const double ns = double(timer.nsecsElapsed()) / kCells;
    std::printf("%-44s %8.0f ns/cell   (%lld)\n", name, ns, static_cast<long long>(sink % 7));
}

} // namespace

int main()
{
    // The system locale, so the results depend on the machine's decimal and group separators; its
    // name is printed with the timings.
    const QLocale locale = QLocale::system();
    QStringList numbers;
    QStringList dates;
    numbers.reserve(kCells);
    dates.reserve(kCells);
    // The inputs are built before any timing, so building them is not measured. Numbers have "."
    // decimals and two places (i = 3 gives "40.11"). Dates cycle through months 1-12, days 1-28
    // and hours 0-23, so each is a valid date-time.
    for (int i = 0; i < kCells; ++i) {
        numbers << QString::number(i * 13.37, 'f', 2);
        dates << QStringLiteral("2024-%1-%2 %3:15:00")
                     .arg(i % 12 + 1, 2, 10, QChar(u'0'))
                     .arg(i % 28 + 1, 2, 10, QChar(u'0'))
                     .arg(i % 24, 2, 10, QChar(u'0'));
    }
    std::printf("%d cells, locale %s\n", kCells, qPrintable(locale.name()));
    Measure("baseline QLocale::toDouble", [&](int i) { return qsizetype(locale.toDouble(numbers[i])); });
    // Unlike the other cases, this one formats a new double on each call instead of reading a
    // prepared string.
    Measure("baseline QString::number(double)", [&](int i) { return QString::number(i * 13.37).size(); });
    Measure("LeadingNumber", [&](int i) { return qsizetype(LeadingNumber(numbers[i])); });
    Measure("ParseNumericText", [&](int i) { return qsizetype(ParseNumericText(numbers[i], locale).value_or(0)); });
    Measure("FormatValue General Number", [&](int i) { return FormatValue(numbers[i], "General Number", locale).size(); });
    Measure("FormatValue #,##0.00", [&](int i) { return FormatValue(numbers[i], "#,##0.00", locale).size(); });
    Measure("FormatValue Currency", [&](int i) { return FormatValue(numbers[i], "Currency", locale).size(); });
    // The parse result is dereferenced directly, so this case depends on every prepared date
    // parsing under the locale.
    Measure("ParseDateText (ISO)", [&](int i) { return qsizetype(ParseDateText(dates[i], locale)->date.day()); });
    Measure("FormatValue YYYYMMDDHHNNSS", [&](int i) { return FormatValue(dates[i], "YYYYMMDDHHNNSS", locale).size(); });
    // The same non-numeric text on every call, timing how cells that hold no number are handled.
    Measure("FormatValue on plain text", [&](int) { return FormatValue(QStringLiteral("12 Main St"), "General Number", locale).size(); });

    // The grid's path: stored texts ("." decimals) become cells, cells are read back as numbers.
    const CellTextCodec codec(locale);
    std::vector<std::string> stored;
    std::vector<std::string> cells;
    stored.reserve(kCells);
    cells.reserve(kCells);
    for (int i = 0; i < kCells; ++i) {
        stored.push_back(numbers[i].toStdString());
        // These cells hold the codec's own grouped output, so ReadNumber is timed on text with
        // group separators, next to the plain "." texts in stored.
        cells.push_back(codec.Format(i * 13.37, QStringLiteral("#,##0.00")).toStdString());
    }
    // One output buffer is shared by every FormatStored call, so its capacity is reused; the
    // returned value plus the buffer's length go into the sink.
    std::string out;
    const auto digits = CellTextCodec::Digits::Double;
    const QString general = QStringLiteral("General Number");
    const QString grouped = QStringLiteral("#,##0.00");
    Measure("CellTextCodec::FormatStored General Number", [&](int i) {
        return qsizetype(codec.FormatStored(stored[size_t(i)], general, digits, out)) + qsizetype(out.size());
    });
    Measure("CellTextCodec::FormatStored #,##0.00", [&](int i) {
        return qsizetype(codec.FormatStored(stored[size_t(i)], grouped, digits, out)) + qsizetype(out.size());
    });
    Measure("CellTextCodec::ReadNumber (#,##0.00 cells)", [&](int i) {
        return qsizetype(codec.ReadNumber(std::string_view(cells[size_t(i)])).value_or(0));
    });
    Measure("CellTextCodec::ReadNumber (plain cells)", [&](int i) {
        return qsizetype(codec.ReadNumber(std::string_view(stored[size_t(i)])).value_or(0));
    });
    return 0;
}
