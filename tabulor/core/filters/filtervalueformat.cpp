#include "core/filters/filtervalueformat.h"

#include <volibrary/text/datetext.h>
#include <volibrary/text/formatvalue.h>
#include <volibrary/text/leadingnumber.h>
#include <volibrary/text/numerictext.h>

#include <QLocale>

#include <cmath>

namespace tabulor {

namespace {

// Values go into SQL text, so they are written the one way every database reads: "." decimals,
// no thousands separators unless the pattern asks, ISO-like dates under the C locale.
const QLocale& SqlLocale()
{
    static const QLocale c = QLocale::c();
    return c;
}

} // namespace

QString FilterValueFormat::Date(const QDate& date, const QString& pattern)
{
    const QString p = pattern.trimmed().isEmpty() ? QStringLiteral("Short Date") : pattern;
    volibrary::DateTimeValue value;
    value.date = date;
    return volibrary::FormatValue(value, p, SqlLocale());
}

QString FilterValueFormat::Number(const QString& text, const QString& pattern, const QLocale& typed)
{
    // The user's way of writing numbers is accepted; anything that is no number reads as the
    // number it starts with (0 when none), so typed text never reaches the SQL.
    double value = volibrary::ParseNumericText(text, typed)
                       .value_or(volibrary::LeadingNumber(text));
    if (!std::isfinite(value))
        value = 0;
    const QString p = pattern.trimmed().isEmpty() ? QStringLiteral("General Number") : pattern;
    return volibrary::FormatValue(value, p, SqlLocale());
}

QString FilterValueFormat::Text(const QString& text, const QString& pattern)
{
    if (pattern.trimmed().isEmpty())
        return text;
    return volibrary::FormatValue(text, pattern, SqlLocale());
}

} // namespace tabulor
