#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace volibrary {
class clsDDEML;
}

namespace tabulor {

class ResultsGrid;
class c_typReportDefinition;

// The way back to a host program: values of the rows the user picked go to the host's DDE
// server as execute commands, the report's command text with "___" standing for the value.
class HostLink
{
public:
    // What a send did: how many commands went out and the result of the last one (0 when every
    // one succeeded or none was due, else its DDE error code).
    struct SendResult
    {
        int commandsSent = 0;
        std::int32_t code = 0;
    };

    // The report names a host (server and topic together are not blank).
    static bool IsSet(const c_typReportDefinition& report);
    // The command text with every "___" replaced by the value.
    static QString CommandFor(const QString& command, const QString& value);

    // Sends the values of the selected data rows (upper to lower; the current row when one cell
    // is selected) from the report's value column, or the current column when the report names
    // none:
    //  - without a value separator, one execute per row whose cell is not empty, each waiting
    //    the report's DDE time-out; the first failing row ends the send;
    //  - with a separator, one execute with the rows' trimmed texts joined by it, waiting the
    //    time-out once per row.
    // betweenRows runs after each command of the first form (the window lets events through).
    static SendResult SendSelectedValues(const ResultsGrid& grid, const c_typReportDefinition& report,
                                         volibrary::clsDDEML& dde,
                                         const std::function<void()>& betweenRows = {});
};

} // namespace tabulor
