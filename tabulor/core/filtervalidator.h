#pragma once

#include <QString>

#include <span>

namespace tabulor {

class FilterValue;

struct FilterCheckInput
{
    QString displayLabel;
    bool critical = false;
    const FilterValue* value = nullptr;
};

// Checks that every critical filter has a value before a query runs. Text filters must have a
// text, date filters a date; check boxes always pass.
class FilterValidator
{
public:
    // The message to show, or an empty text when every filter is fine.
    static QString MissingValuesMessage(std::span<const FilterCheckInput> filters);

    static QString MessageTitle() { return QStringLiteral("TABULOR: Invalid filter value(s)"); }
};

} // namespace tabulor
