/*
 * Turns one UTF-8 cell into the one-line text a look-up list shows, and shows number-coded values
 * in date columns as dates.
 */
#include "browsecelltext.h"

#include <volibrary/text/formatvalue.h>
#include <QDateTime>
#include <volibrary/text/stringutilities.h>

#include <QDate>

#include <algorithm>

namespace vobrowse::internal {

namespace {

// An empty text is not all digits, so empty cells are returned as they are.
bool AllDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString BrowseCellText::Shown(const QString& fieldName, std::string_view utf8, const QLocale& locale)
{
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed();
    // Line feeds are removed before carriage returns become "; ", so "a\r\nb" is shown as "a; b".
    text = volibrary::StringSubstitute(text, QStringLiteral("\n"), QString());
    text = volibrary::StringSubstitute(text, QStringLiteral("\r"), QStringLiteral("; "));
    // The column name is matched ignoring case, so "OrderDate" counts as a date column.
    if (!fieldName.contains(QLatin1String("date"), Qt::CaseInsensitive) || !AllDigits(text))
        return text;
    // Dates kept as numbers (20240105, 202401051430): shown as the date they stand for. A
    // number that is no real date stays as it is.
    if (text.size() == 8) {
        // A number that is no calendar date, such as 20241345 with its month 13, gives an invalid
        // date and is shown unchanged.
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (date.isValid())
            return volibrary::FormatValue(date.toString(Qt::ISODate), QStringLiteral("dd-mmm-yyyy"), locale);
    } else if (text.size() == 12) {
        // Digit texts of any length other than 8 or 12 fall through unchanged.
        const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyyMMddHHmm"));
        if (when.isValid())
            return volibrary::FormatValue(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                          QStringLiteral("dd-mmm-yyyy hh:nnam/pm"), locale);
    }
    return text;
}

} // namespace vobrowse::internal
