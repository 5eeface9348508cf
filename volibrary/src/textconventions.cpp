#include "textconventions_p.h"

#include <QRegularExpression>

#include <memory>

namespace volibrary::Internal {

namespace {

bool IsCLocale(const QLocale& locale) { return locale.language() == QLocale::C; }

// Qt's long time formats end in a time-zone name ("h:mm:ss AP t"); the classic long time has none.
QString WithoutTimeZone(QString format)
{
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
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
    m_dateSeparator = FirstSeparator(m_shortDate, u'/');
    m_timeSeparator = FirstSeparator(m_longTime, u':');
}

bool SameLocale(const TextConventions& conventions, const QLocale& locale)
{
    return conventions.m_source == locale;
}

const TextConventions& TextConventions::For(const QLocale& locale)
{
    thread_local std::unique_ptr<TextConventions> cached;
    if (!cached || !SameLocale(*cached, locale))
        cached = std::make_unique<TextConventions>(locale);
    return *cached;
}

} // namespace volibrary::Internal
