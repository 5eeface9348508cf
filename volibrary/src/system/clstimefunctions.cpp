#include <volibrary/system/clstimefunctions.h>

#include <volibrary/text/leadingnumber.h>

#include <cmath>
#include <limits>

namespace volibrary {

namespace {

// Every conversion here works on a count of minutes that fits the 32-bit result of
// ConvertHoursToMins. Beyond that (1e20 minutes, infinity, NaN) the display rounding overflows
// and the texts turn into nonsense such as "000inf", so such values give the empty or zero result
// of a failed step instead.
constexpr double kMaxMinutes = std::numeric_limits<std::int32_t>::max();

bool MinutesInRange(double minutes) { return std::fabs(minutes) <= kMaxMinutes; }

// A whole number the way a "00" display pattern rounds it: halves away from zero.
long long DisplayRound(double value) { return std::llround(value); }

QString TwoDigits(long long value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

QVariant clsTimeFunctions::ConvertMinsToHours(double minutes, enuTimeTypes& returnFormat)
{
    if (minutes <= 0)
        return QVariant(0);
    if (!MinutesInRange(minutes)) // NaN too
        return QVariant(QString());
    switch (returnFormat) {
    case intReturnDecimalFormat: {
        // "#00.00": two decimals, at least two digits before the point.
        const QString text = QString::number(minutes / 60.0, 'f', 2);
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        return QVariant(point < 2 ? QString(2 - point, QLatin1Char('0')) + text : text);
    }
    case intReturnStringFormat: {
        // Rounded once, before splitting, so 119.6 minutes read 02:00 rather than 01:00.
        const long long total = DisplayRound(minutes);
        return QVariant(TwoDigits(total / 60) + QLatin1Char(':') + TwoDigits(total % 60));
    }
    }
    return QVariant(QString());
}

std::int32_t clsTimeFunctions::ConvertHoursToMins(const QVariant& hours)
{
    if (hours.typeId() == QMetaType::QString) {
        const QString text = hours.toString().trimmed();
        if (text.isEmpty())
            return 0;
        if (text.contains(QLatin1Char(':'))) {
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            const double wholeHours = LeadingNumber(text.left(colon));
            const double minutes = LeadingNumber(text.mid(colon + 1));
            const double total = wholeHours * 60.0 + (wholeHours < 0 ? -minutes : minutes);
            return total > 0 && MinutesInRange(total) ? static_cast<std::int32_t>(DisplayRound(total))
                                                      : 0;
        }
    }
    bool ok = false;
    const double value = hours.toDouble(&ok);
    if (!ok || !(value > 0) || !MinutesInRange(value * 60.0))
        return 0;
    return static_cast<std::int32_t>(DisplayRound(value * 60.0));
}

QString clsTimeFunctions::ConvertDecimalToNormalTime(double decimalTime)
{
    if (!MinutesInRange(decimalTime * 60.0))
        return QString();
    const double magnitude = std::fabs(decimalTime);
    long long hours = static_cast<long long>(std::floor(magnitude));
    long long minutes = DisplayRound((magnitude - static_cast<double>(hours)) * 60.0);
    if (minutes >= 60) {
        hours += minutes / 60;
        minutes %= 60;
    }
    const QString text = TwoDigits(hours) + QLatin1Char(':') + TwoDigits(minutes);
    return decimalTime < 0 && (hours > 0 || minutes > 0) ? QLatin1Char('-') + text : text;
}

double clsTimeFunctions::ConvertNormalToDecimalTime(const QString& normalTime)
{
    const qsizetype colon = normalTime.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0.0;
    const double hours = LeadingNumber(normalTime.left(colon));
    double minutes = LeadingNumber(normalTime.mid(colon + 1));
    if (minutes > 0)
        minutes /= 60.0;
    const double total = hours + minutes;
    if (!MinutesInRange(total * 60.0))
        return 0.0;
    // "#0.000": three decimals, halves away from zero.
    return std::round(total * 1000.0) / 1000.0;
}

} // namespace volibrary
