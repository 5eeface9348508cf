#include "textconventions_p.h"

#include <QRegularExpression>

#include <memory>

namespace volibrary::Internal {

namespace {

bool IsCLocale(const QLocale& locale) { return locale.language() == QLocale::C; }

// Qt's long time formats end in a time-zone name ("h:mm:ss AP t"); the classic long time has none.
QString WithoutTimeZone(QString format)
{
    // Also its brackets where a locale puts the name in them (es-ES "H:mm:ss (tttt)").
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?\\bt+\\b\\)?"));
    format.remove(zone);
    return format.trimmed();
}

QChar FirstSeparator(const QString& format, QChar fallback)
{
    bool quoted = false;
    for (const QChar ch : format) {
        if (ch == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !ch.isLetter() && !ch.isSpace())
            return ch;
    }
    return fallback;
}

QChar SingleChar(const QString& text, QChar fallback)
{
    return text.size() == 1 ? text.at(0) : fallback;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0) || c == QChar(0x202F); }

bool IsApostrophe(QChar c) { return c == u'\'' || c == QChar(0x2019); }

std::string Utf8(QChar c)
{
    const QByteArray bytes = QString(c).toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::array<QString, 12> MonthAbbreviations(const QLocale& locale)
{
    std::array<QString, 12> names;
    std::array<QString, 12> three;
    bool distinct = true;
    for (int i = 0; i < 12; ++i) {
        QString name = locale.monthName(i + 1, QLocale::ShortFormat);
        if (name.endsWith(u'.'))
            name.chop(1);
        names[size_t(i)] = name;
        three[size_t(i)] = name.left(3);
        for (int j = 0; j < i && distinct; ++j)
            distinct = three[size_t(j)].compare(three[size_t(i)], Qt::CaseInsensitive) != 0;
        for (const QChar c : three[size_t(i)])
            distinct = distinct && c.isLetter();
        distinct = distinct && three[size_t(i)].size() == 3;
    }
    return distinct ? three : names;
}

} // namespace

TextConventions::TextConventions(const QLocale& locale)
    : m_locale(IsCLocale(locale) ? QLocale(QLocale::English, QLocale::UnitedStates) : locale),
      m_source(locale), m_isoDates(IsCLocale(locale))
{
    m_decimalPoint = SingleChar(m_locale.decimalPoint(), u'.');
    m_groupSeparator = SingleChar(m_locale.groupSeparator(), u',');
    m_minusSign = SingleChar(m_locale.negativeSign(), u'-');
    m_currencySymbol = m_locale.currencySymbol(QLocale::CurrencySymbol);
    if (m_isoDates) {
        m_shortDate = QStringLiteral("yyyy-MM-dd");
        m_longDate = QStringLiteral("dddd, MMMM d, yyyy");
        m_longTime = QStringLiteral("HH:mm:ss");
        m_shortTime = QStringLiteral("HH:mm");
    } else {
        // Short dates keep four-digit years (as the classic short date of most systems does), so
        // a written date never loses its century and reads back as the same day.
        m_shortDate = m_locale.dateFormat(QLocale::ShortFormat);
        if (!m_shortDate.contains(QLatin1String("yyyy")))
            m_shortDate.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        m_longDate = m_locale.dateFormat(QLocale::LongFormat);
        m_longTime = WithoutTimeZone(m_locale.timeFormat(QLocale::LongFormat));
        m_shortTime = WithoutTimeZone(m_locale.timeFormat(QLocale::ShortFormat));
    }
    // Under C the written dates are ISO-like, but a pattern's "/" and ":" stay as they are
    // rather than turning into the ISO form's "-".
    m_dateSeparator = m_isoDates ? QChar(u'/') : FirstSeparator(m_shortDate, u'/');
    m_timeSeparator = m_isoDates ? QChar(u':') : FirstSeparator(m_longTime, u':');
    m_decimalPointUtf8 = Utf8(m_decimalPoint);
    m_minusSignUtf8 = Utf8(m_minusSign);
    m_monthAbbreviations = MonthAbbreviations(m_locale);

    // The currency layout is taken from how the locale writes one unit: the number part is
    // written by us (exact digits, our grouping), the symbol, spacing and negative form by it.
    const QString one = QStringLiteral("1") + m_decimalPoint + QStringLiteral("00");
    const QString written[2] = {m_locale.toCurrencyString(1.0, m_currencySymbol, 2),
                                m_locale.toCurrencyString(-1.0, m_currencySymbol, 2)};
    m_currencyTemplate = true;
    for (int k = 0; k < 2; ++k) {
        const qsizetype at = written[k].indexOf(one);
        if (at < 0) {
            m_currencyTemplate = false;
            break;
        }
        m_currencyPrefix[k] = written[k].left(at);
        m_currencySuffix[k] = written[k].mid(at + one.size());
    }
}

bool TextConventions::IsGroupSeparator(QChar c) const
{
    if (c == m_groupSeparator)
        return true;
    if (IsBlank(m_groupSeparator))
        return IsBlank(c);
    if (IsApostrophe(m_groupSeparator))
        return IsApostrophe(c);
    return false;
}

const QCollator& TextConventions::Collator() const
{
    std::call_once(m_collatorOnce, [this] {
        m_collator = std::make_unique<QCollator>(m_locale);
        m_collator->setCaseSensitivity(Qt::CaseInsensitive);
    });
    return *m_collator;
}

QString TextConventions::CurrencyText(const QString& number, bool negative) const
{
    if (!m_currencyTemplate) {
        QString amount = number;
        amount.remove(m_groupSeparator);
        amount.replace(m_decimalPoint, u'.');
        const double value = amount.toDouble();
        return m_locale.toCurrencyString(negative ? -value : value, m_currencySymbol, 2);
    }
    const int k = negative ? 1 : 0;
    return m_currencyPrefix[k] + number + m_currencySuffix[k];
}

bool SameLocale(const TextConventions& conventions, const QLocale& locale)
{
    return conventions.m_source == locale;
}

std::shared_ptr<const TextConventions> TextConventions::Shared(const QLocale& locale)
{
    thread_local std::shared_ptr<const TextConventions> cached;
    if (!cached || !SameLocale(*cached, locale))
        cached = std::make_shared<const TextConventions>(locale);
    return cached;
}

} // namespace volibrary::Internal
