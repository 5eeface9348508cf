/*
 * Builds the report's filter list. AddReportParameter turns one filter's definition (name, label,
 * type number, SQL condition and operator, default, format and look-up SQL) into a clsTabulorParam
 * with its input kind, box size, starting value and buttons. It then appends the param, so the
 * param's 1-based key is its position. Default texts for dates are read in the locale given at
 * construction. The blank and limit checks run before anything is built, so an ignored or refused
 * filter leaves the list unchanged.
 */
#include "core/filters/reportparameters.h"

#include <volibrary/text/dateentry.h>
#include <volibrary/system/prompter.h>

#include <QLocale>

namespace tabulor {

namespace {

bool IsNumberType(long type)
{
    // Type numbers 2 to 6 and TypeNumber share the number box; for example, 3 and 5 both end as
    // TypeNumber.
    return (type >= 2 && type <= 6) || type == clsTabulorParam::TypeNumber;
}

QString DefaultText(const std::optional<QVariant>& value)
{
    // A missing, invalid or null default gives an empty text, so the box starts empty.
    if (!value || !value->isValid() || value->isNull())
        return {};
    return value->toString().trimmed();
}

// A check box starts ticked for the usual "on" spellings, in any case, and for 1 / -1.
bool IsTickedDefault(const std::optional<QVariant>& value)
{
    if (!value || !value->isValid() || value->isNull())
        return false;
    // A real bool is taken as it is; anything else is compared as trimmed text, so " YES " ticks
    // and "0" or "no" does not.
    if (value->typeId() == QMetaType::Bool)
        return value->toBool();
    const QString text = value->toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
           text == QLatin1String("1") || text == QLatin1String("-1");
}

} // namespace

ReportParameters::ReportParameters(const QLocale& locale)
    : m_locale(locale)
{
}

QString ReportParameters::DateText(const QDate& date)
{
    return volibrary::DateEntryText(date);
}

bool ReportParameters::AddReportParameter(volibrary::Prompter& prompter, const QString& name,
                                          const QString& label, long dataType,
                                          const QString& condition, const QString& sqlOperator,
                                          const std::optional<QVariant>& defaultValue,
                                          const QString& valueFormat, const QString& lookupSql)
{
    // A blank name or label adds nothing but still reports success, so the caller is not stopped.
    if (name.trimmed().isEmpty() || label.trimmed().isEmpty())
        return true;
    // With 8 filters already present, the ninth is refused after the message and the list stays as
    // it was.
    if (Count() >= MaxParameters) {
        volibrary::MessageRequest request;
        request.title = QStringLiteral("Tabulor parameters");
        request.text = QStringLiteral("Maximum of 8 parameters accepted for report");
        request.icon = volibrary::MessageIcon::Critical;
        prompter.Message(request);
        return false;
    }

    auto param = std::make_unique<clsTabulorParam>();
    param->SetNameInSQL(name);
    param->SetDisplayLabel(label);
    const QString lookup = lookupSql.trimmed();

    if (IsNumberType(dataType)) {
        param->SetDataType(clsTabulorParam::TypeNumber);
        param->SetInput(clsTabulorParam::InputKind::TextBox);
        // Number boxes get the narrower size; text boxes further down get the wider one.
        param->SetInputSize(1395, 360);
        param->SetInputText(DefaultText(defaultValue));
        param->SetHasClearButton(true);
        if (!lookup.isEmpty()) {
            // The browse button appears only with a non-blank look-up SQL and is captioned with
            // the label alone.
            param->SetBrowseButton(true, param->DisplayLabel());
            param->SetParamLookupSQL(lookup);
        }
    } else if (dataType == clsTabulorParam::TypeDate) {
        param->SetDataType(clsTabulorParam::TypeDate);
        param->SetInput(clsTabulorParam::InputKind::DatePicker);
        // A default that names no date at all starts the picker on today.
        const volibrary::DateEntry entry =
            volibrary::ReadDateEntry(DefaultText(defaultValue), m_locale);
        // Readings other than NoDate and Date start the picker on the current date.
        if (entry.kind == volibrary::DateEntry::Kind::NoDate)
            param->SetInputDate(std::nullopt);
        else if (entry.kind == volibrary::DateEntry::Kind::Date)
            param->SetInputDate(entry.date);
        else
            param->SetInputDate(QDate::currentDate());
    } else if (dataType == clsTabulorParam::TypeBoolean) {
        param->SetDataType(clsTabulorParam::TypeBoolean);
        param->SetInput(clsTabulorParam::InputKind::CheckBox);
        const bool ticked = IsTickedDefault(defaultValue);
        param->SetInputChecked(ticked);
        // The check box keeps its default as the derived bool, not the raw variant; the general
        // default step below skips booleans for this reason.
        param->SetDefaultValue(ticked);
    } else {
        param->SetDataType(clsTabulorParam::TypeText);
        param->SetInput(clsTabulorParam::InputKind::TextBox);
        param->SetInputSize(1935, 360);
        param->SetInputText(DefaultText(defaultValue));
        param->SetHasClearButton(true);
        if (!lookup.isEmpty()) {
            // Text look-ups get a caption of the form LOOKUP  [label], with two spaces before the
            // bracket.
            param->SetBrowseButton(true, QStringLiteral("LOOKUP  [") + param->DisplayLabel() +
                                             QLatin1Char(']'));
            param->SetParamLookupSQL(lookup);
        }
    }
    // For every other type, a given default is stored as it came, untrimmed, even though the input
    // starts from its trimmed text.
    if (dataType != clsTabulorParam::TypeBoolean && defaultValue)
        param->SetDefaultValue(*defaultValue);

    param->SetSqlCondition(condition);
    param->SetSqlOperator(sqlOperator);
    param->SetValueFormat(valueFormat);
    // Appending makes the new filter's key equal to the new Count().
    m_params.push_back(std::move(param));
    return true;
}

} // namespace tabulor
