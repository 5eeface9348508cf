/*
 * Holds a filter value in the object itself. The kind is fixed at construction, and each setter
 * stores its field and emits Changed only on a real change. Clear, HasValue and DefaultValueText
 * choose their behaviour by that kind.
 */
#include "core/filtervalue.h"

#include <QLocale>

namespace tabulor {

FilterValue::FilterValue(Kind kind, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
{
}

void FilterValue::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit Changed();
}

void FilterValue::SetDate(std::optional<QDate> date)
{
    // Invalid dates become no date before the comparison, so they never raise Changed on an empty
    // value.
    if (date && !date->isValid())
        date.reset();
    if (date == m_date)
        return;
    m_date = date;
    emit Changed();
}

void FilterValue::SetCheckValue(int value)
{
    // Any integer is stored, but only 1 counts as ticked in HasValue and DefaultValueText, so 2 is
    // kept and still reads as unticked.
    if (value == m_check)
        return;
    m_check = value;
    emit Changed();
}

bool FilterValue::HasValue() const
{
    switch (m_kind) {
    case Kind::Text:
        return !m_text.isEmpty();
    case Kind::Date:
        return m_date.has_value();
    case Kind::Check:
        return m_check == 1;
    }
    return false;
}

void FilterValue::Clear()
{
    switch (m_kind) {
    case Kind::Text:
        SetText(QString());
        break;
    case Kind::Date:
        SetDate(std::nullopt);
        break;
    case Kind::Check:
        SetCheckValue(0);
        break;
    }
}

QString FilterValue::DefaultValueText() const
{
    switch (m_kind) {
    case Kind::Text:
        return m_text.trimmed();
    case Kind::Date:
        // Month names are the English ones whatever the system locale is.
        return m_date ? QLocale::c().toString(*m_date, QStringLiteral("dd-MMM-yyyy")) : QString();
    case Kind::Check:
        return m_check == 1 ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

} // namespace tabulor
