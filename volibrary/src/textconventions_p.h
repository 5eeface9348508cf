#pragma once

#include <QLocale>
#include <QString>

namespace volibrary::Internal {

// The number and date conventions a locale implies for the text conversions, resolved once per
// locale. Under the C/POSIX locale we behave like en-US for numbers and currency ("." decimal
// point, "," thousands, "$"), but write dates in an ISO-like form ("yyyy-MM-dd", 24-hour times)
// so that a machine without a configured locale never shows an ambiguous day/month order.
class TextConventions
{
public:
    explicit TextConventions(const QLocale& locale);

    // Cached for the last locale asked for on this thread: conversions run once per grid cell.
    static const TextConventions& For(const QLocale& locale);

    const QLocale& Locale() const { return m_locale; }
    bool IsoDates() const { return m_isoDates; }
    QChar DecimalPoint() const { return m_decimalPoint; }
    QChar GroupSeparator() const { return m_groupSeparator; }
    QChar MinusSign() const { return m_minusSign; }
    const QString& CurrencySymbol() const { return m_currencySymbol; }
    QChar DateSeparator() const { return m_dateSeparator; }
    QChar TimeSeparator() const { return m_timeSeparator; }

    // Qt date/time format strings for the named formats.
    const QString& ShortDateFormat() const { return m_shortDate; }
    const QString& LongDateFormat() const { return m_longDate; }
    const QString& LongTimeFormat() const { return m_longTime; }
    const QString& ShortTimeFormat() const { return m_shortTime; }

    QString AmText() const { return m_locale.amText(); }
    QString PmText() const { return m_locale.pmText(); }

private:
    QLocale m_locale;       // the locale used for names and currency formatting
    QLocale m_source;       // the locale asked for (C stays C)
    bool m_isoDates = false;
    QChar m_decimalPoint;
    QChar m_groupSeparator;
    QChar m_minusSign;
    QString m_currencySymbol;
    QChar m_dateSeparator;
    QChar m_timeSeparator;
    QString m_shortDate;
    QString m_longDate;
    QString m_longTime;
    QString m_shortTime;

    friend bool SameLocale(const TextConventions&, const QLocale&);
};

} // namespace volibrary::Internal
