#pragma once

#include <QString>

namespace tabulor {

class ReportParameters;

// Checks that every critical filter has a value before a query runs. Text filters must have a
// text, date filters a date; check boxes always pass.
class FilterValidator
{
public:
    // The message to show, or an empty text when every filter is fine.
    static QString MissingValuesMessage(const ReportParameters& filters);

    static QString MessageTitle() { return QStringLiteral("TABULOR: Invalid filter value(s)"); }
};

} // namespace tabulor
