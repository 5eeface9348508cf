/*
 * Writes filter values as placeholder texts under the C locale only. Dates go through a translated
 * pattern, numbers are parsed and written with "." decimals, and texts are formatted only when
 * they read as numbers.
 */
#include "core/filtervalueformat.h"

#include <QLocale>

#include <cmath>

namespace tabulor {

namespace {

// Interim pattern handling until the shared text services land: "dd-mmm-yyyy"-style date patterns
// and "0"/"#"/","/"." number patterns.
QString DatePattern(QString pattern)
{
    if (pattern.compare(u"Short Date", Qt::CaseInsensitive) == 0)
        return QStringLiteral("dd/MM/yyyy");
    if (pattern.compare(u"Long Date", Qt::CaseInsensitive) == 0)
        return QStringLiteral("dddd, d MMMM yyyy");
    // Lowercase m becomes M, and D and Y become d and y, so "dd-mmm-yyyy" turns into
    // "dd-MMM-yyyy".
    pattern.replace(u'm', u'M');
    pattern.replace(u'D', u'd');
    pattern.replace(u'Y', u'y');
    return pattern;
}

QString PlainNumber(double value)
{
    // Gives up to 15 significant digits with no grouping: 0.1 gives "0.1" and 1e20 gives "1e+20".
    return QLocale::c().toString(value, 'g', 15);
}

QString FormatNumber(double value, const QString& pattern)
{
    const qsizetype dot = pattern.indexOf(u'.');
    // Decimals count every character after the first dot: "#,##0.00" gives 2 and "0" gives 0.
    const int decimals = dot < 0 ? 0 : int(pattern.size() - dot - 1);
    QLocale locale = QLocale::c();
    // Group separators appear only when the pattern has a comma, so 1234.5 under "#,##0.00" gives
    // "1,234.50" and under "0.00" gives "1234.50".
    if (!pattern.contains(u','))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    else
        locale.setNumberOptions({});
    return locale.toString(value, 'f', decimals);
}

} // namespace

QString FilterValueFormat::Date(const QDate& date, const QString& pattern)
{
    const QString p = pattern.trimmed().isEmpty() ? QStringLiteral("Short Date") : pattern;
    return QLocale::c().toString(date, DatePattern(p));
}

QString FilterValueFormat::Number(const QString& text, const QString& pattern)
{
    bool ok = false;
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Text that does not read as a C-locale number, such as "12,5", becomes 0.
    if (!ok)
        value = 0;
    if (!std::isfinite(value))
        value = 0;
    if (pattern.trimmed().isEmpty())
        return PlainNumber(value);
    return FormatNumber(value, pattern.trimmed());
}

QString FilterValueFormat::Text(const QString& text, const QString& pattern)
{
    if (pattern.trimmed().isEmpty())
        return text;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // Only texts that read as C-locale numbers are formatted; all others come back unchanged.
    if (ok)
        return FormatNumber(value, pattern.trimmed());
    return text;
}

} // namespace tabulor
