#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <string>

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
    // The shared form outlives later requests for other locales (a codec keeps it).
    static std::shared_ptr<const TextConventions> Shared(const QLocale& locale);
    static const TextConventions& For(const QLocale& locale) { return *Shared(locale); }

    const QLocale& Locale() const { return m_locale; }
    // The locale asked for (C stays C), for the readers that treat C on their own.
    const QLocale& SourceLocale() const { return m_source; }
    bool IsoDates() const { return m_isoDates; }
    QChar DecimalPoint() const { return m_decimalPoint; }
    QChar GroupSeparator() const { return m_groupSeparator; }
    // True for the group separator and the characters people type for it: any blank where the
    // locale groups with a (narrow) no-break space, a plain apostrophe where it uses U+2019.
    bool IsGroupSeparator(QChar c) const;
    // The decimal point and minus sign as UTF-8, for writing cells without a QString.
    const std::string& DecimalPointUtf8() const { return m_decimalPointUtf8; }
    const std::string& MinusSignUtf8() const { return m_minusSignUtf8; }
    QChar MinusSign() const { return m_minusSign; }
    const QString& CurrencySymbol() const { return m_currencySymbol; }
    QChar DateSeparator() const { return m_dateSeparator; }
    // The "mmm" month: the locale's short name without its period, cut to three letters when
    // the twelve three-letter forms stay distinct ("Sept" -> "Sep", "März" -> "Mär"); locales
    // whose three-letter forms would collide (French "juin"/"juil") keep their short names.
    const QString& MonthAbbreviation(int month) const { return m_monthAbbreviations[size_t(month - 1)]; }
    // An amount written the locale's currency way around the given number text (grouped, two
    // decimals, no sign): "$1,234.50", "1.234,50 €", "($5.00)".
    QString CurrencyText(const QString& number, bool negative) const;
    QChar TimeSeparator() const { return m_timeSeparator; }

    // Qt date/time format strings for the named formats.
    const QString& ShortDateFormat() const { return m_shortDate; }
    const QString& LongDateFormat() const { return m_longDate; }
    const QString& LongTimeFormat() const { return m_longTime; }
    const QString& ShortTimeFormat() const { return m_shortTime; }

    // The locale's collation, ignoring case (accents still count), made on first use: texts
    // sort the way the user reads them ("Île-de-France" before "Zürich"). Under C, en-US's.
    const QCollator& Collator() const;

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
    std::string m_decimalPointUtf8;
    std::string m_minusSignUtf8;
    std::array<QString, 12> m_monthAbbreviations;
    QString m_currencyPrefix[2]; // [0] positive, [1] negative
    QString m_currencySuffix[2];
    bool m_currencyTemplate = false;
    mutable std::once_flag m_collatorOnce;
    mutable std::unique_ptr<QCollator> m_collator;

    friend bool SameLocale(const TextConventions&, const QLocale&);
};

} // namespace volibrary::Internal
