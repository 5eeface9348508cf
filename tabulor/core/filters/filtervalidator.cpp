#include "core/filters/filtervalidator.h"

#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"

#include <QRegularExpression>

namespace tabulor {

namespace {

// A number filter's text goes into the SQL as a literal: it must be a whole number of its type
// in the SQL notation ("." decimals), never a number followed by anything ("12.5-3" is not 12.5).
bool IsWholeNumber(const QString& text, long dataType)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    switch (dataType) {
    case 2: case 3:
        return integer.match(text).hasMatch();
    case 4: case 5: case 6: case 14:
        return decimal.match(text).hasMatch();
    default:
        return true;
    }
}

} // namespace

QString FilterValidator::MissingValuesMessage(const ReportParameters& filters)
{
    QString lines;
    for (int key = 1; key <= filters.Count(); ++key) {
        const clsTabulorParam& filter = filters.Item(key);
        const QString head = QStringLiteral("--->  \"") + filter.DisplayLabel() + u'"';
        const FilterValue::Kind kind = FilterValue::KindOf(filter);
        // Any number filter with a value puts it into the SQL, critical or not.
        if (kind == FilterValue::Kind::Text && !filter.InputText().isEmpty()
            && !IsWholeNumber(filter.InputText(), filter.DataType())) {
            lines += QStringLiteral("\r\n") + head + QStringLiteral("   ...   must be a number.");
            continue;
        }
        if (!filter.ParamCritical())
            continue;
        if (kind == FilterValue::Kind::Text && filter.InputText().isEmpty())
            lines += QStringLiteral("\r\n") + head + QStringLiteral("   ...   must have a value.");
        else if (kind == FilterValue::Kind::Date && !filter.InputDate())
            lines += QStringLiteral("\r\n") + head + QStringLiteral("   ...   must have a date.");
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("The following list of filter(s) require values before this query can "
                          "be executed: \r\n") +
           lines +
           QStringLiteral("\r\n\r\nType in a suitable value for each filter and click on the "
                          "'Refresh' toolbar button to start your query.");
}

} // namespace tabulor
