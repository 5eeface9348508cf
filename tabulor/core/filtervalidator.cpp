/*
 * Builds the text shown before a query runs, naming each critical filter whose value is missing.
 */
#include "core/filtervalidator.h"

#include "core/filtervalue.h"

namespace tabulor {

QString FilterValidator::MissingValuesMessage(std::span<const FilterCheckInput> filters)
{
    QString lines;
    for (const FilterCheckInput& filter : filters) {
        // Non-critical filters and entries without a value object are never reported.
        if (!filter.critical || filter.value == nullptr)
            continue;
        const FilterValue& value = *filter.value;
        const QString head = QStringLiteral("--->  \"") + filter.displayLabel + u'"';
        // The text is not trimmed, so a text of spaces passes; check boxes never produce a line.
        if (value.GetKind() == FilterValue::Kind::Text && value.Text().isEmpty())
            lines += QStringLiteral("\r\n") + head + QStringLiteral("   ...   must have a value.");
        else if (value.GetKind() == FilterValue::Kind::Date && !value.Date())
            lines += QStringLiteral("\r\n") + head + QStringLiteral("   ...   must have a date.");
    }
    // An empty result means nothing is missing.
    if (lines.isEmpty())
        return {};
    return QStringLiteral("The following list of filter(s) require values before this query can "
                          "be executed: \r\n") +
           lines +
           QStringLiteral("\r\n\r\nType in a suitable value for each filter and click on the "
                          "'Refresh' toolbar button to start your query.");
}

} // namespace tabulor
