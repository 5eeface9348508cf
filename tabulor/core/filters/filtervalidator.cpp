#include "core/filters/filtervalidator.h"

#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"

namespace tabulor {

QString FilterValidator::MissingValuesMessage(const ReportParameters& filters)
{
    QString lines;
    for (int key = 1; key <= filters.Count(); ++key) {
        const clsTabulorParam& filter = filters.Item(key);
        if (!filter.ParamCritical())
            continue;
        const QString head = QStringLiteral("--->  \"") + filter.DisplayLabel() + u'"';
        const FilterValue::Kind kind = FilterValue::KindOf(filter);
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
