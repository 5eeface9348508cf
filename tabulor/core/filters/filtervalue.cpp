/*
 * Binds one report filter's input control to the value kept in its clsTabulorParam. Every getter
 * and setter reads or writes the referenced param, and a setter emits Changed only when the stored
 * value differs. KindOf derives the kind from the param's input setting, so GetKind always follows
 * the param. SetPicked and Clear go through the same setters, so look-up picks and the clear
 * button raise Changed exactly as typing does. The static HasValue and DefaultValueText work on a
 * bare param and need no FilterValue.
 */
#include "core/filters/filtervalue.h"

#include "core/filters/filterkeyrules.h"

#include <volibrary/text/dateentry.h>


namespace tabulor {

FilterValue::FilterValue(clsTabulorParam& param, const QLocale& locale, QObject* parent)
    : QObject(parent)
    , m_param(param)
    , m_locale(locale)
{
}

FilterValue::Kind FilterValue::KindOf(const clsTabulorParam& param)
{
    switch (param.Input()) {
    case clsTabulorParam::InputKind::DatePicker:
        return Kind::Date;
    case clsTabulorParam::InputKind::CheckBox:
        return Kind::Check;
    case clsTabulorParam::InputKind::TextBox:
        // A text box, and any input value not listed, reads as Kind::Text.
        break;
    }
    return Kind::Text;
}

void FilterValue::SetText(const QString& text)
{
    if (text == m_param.InputText())
        return;
    m_param.SetInputText(text);
    emit Changed();
}

void FilterValue::SetDate(std::optional<QDate> date)
{
    // An invalid QDate is turned into no date before the comparison, so setting an invalid date on
    // an empty picker emits nothing.
    if (date && !date->isValid())
        date.reset();
    if (date == m_param.InputDate())
        return;
    m_param.SetInputDate(date);
    emit Changed();
}

void FilterValue::SetCheckValue(int value)
{
    // Only 1 ticks the box; 0, 2 or -1 all store an unticked box.
    const bool ticked = value == 1;
    if (ticked == m_param.InputChecked())
        return;
    m_param.SetInputChecked(ticked);
    emit Changed();
}

void FilterValue::SetPicked(const QString& picked)
{
    const QString text = picked.trimmed();
    switch (GetKind()) {
    case Kind::Text:
        // The key rules' result, even when it is empty, replaces the whole text through SetText.
        SetText(FilterKeyRules::Accepted(QString(), text, QString(),
                                         FilterKeyRules::KeyPressTypeFor(m_param.DataType())));
        break;
    case Kind::Date: {
        const volibrary::DateEntry entry = volibrary::ReadDateEntry(text, m_locale);
        // Only an entry read as a date sets one; every other reading removes the date.
        SetDate(entry.kind == volibrary::DateEntry::Kind::Date ? std::optional<QDate>(entry.date)
                                                               : std::nullopt);
        break;
    }
    case Kind::Check:
        // Check boxes ignore picks.
        break;
    }
}

bool FilterValue::HasValue(const clsTabulorParam& param)
{
    switch (KindOf(param)) {
    case Kind::Text:
        return !param.InputText().isEmpty();
    case Kind::Date:
        return param.InputDate().has_value();
    case Kind::Check:
        return param.InputChecked();
    }
    return false;
}

void FilterValue::Clear()
{
    switch (GetKind()) {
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

QString FilterValue::DefaultValueText(const clsTabulorParam& param)
{
    switch (KindOf(param)) {
    case Kind::Text:
        return param.InputText().trimmed();
    case Kind::Date:
        // Month names are the English ones whatever the system locale is.
        return param.InputDate()
                   ? QLocale::c().toString(*param.InputDate(), QStringLiteral("dd-MMM-yyyy"))
                   : QString();
    case Kind::Check:
        return param.InputChecked() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

} // namespace tabulor
