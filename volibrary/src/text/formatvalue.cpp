/*
 * Each overload builds a CellTextCodec for the given locale and hands it the text, number,
 * date-time or variant together with the pattern. A new codec is built on every call.
 */
#include <volibrary/text/formatvalue.h>

#include <volibrary/text/celltextcodec.h>

namespace volibrary {

// The classic "Format" is the cell text codec of the given locale.

QString FormatValue(const QString& text, const QString& pattern, const QLocale& locale)
{
    return CellTextCodec(locale).Format(text, pattern);
}

QString FormatValue(double value, const QString& pattern, const QLocale& locale)
{
    return CellTextCodec(locale).Format(value, pattern);
}

QString FormatValue(const DateTimeValue& value, const QString& pattern, const QLocale& locale)
{
    return CellTextCodec(locale).Format(value, pattern);
}

QString FormatVariant(const QVariant& value, const QString& pattern, const QLocale& locale)
{
    return CellTextCodec(locale).FormatVariant(value, pattern);
}

} // namespace volibrary
