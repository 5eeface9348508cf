/*
 * Sends grid values to a host's DDE server as execute commands. IsSet tells whether a host is
 * named, CommandFor puts a value into the report's command text, and SendSelectedValues reads the
 * selected data rows of one column and sends them through the given client. TimeOutMs turns the
 * report's seconds into the millisecond wait each command gets.
 */
#include "core/run/hostlink.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"

#include <volibrary/desktop/clsddeml.h>

#include <QStringList>

#include <algorithm>
#include <limits>

namespace tabulor {

namespace {

constexpr int kExecute = static_cast<int>(volibrary::c_enuDDECmdType::vbDDEExecute);

// Seconds of the report's time-out as milliseconds for `rows` rows; 1 when the time-out is 0
// (the client raises it to its least wait). Capped, so a huge selection cannot overflow.
std::int32_t TimeOutMs(long seconds, long rows)
{
    // Negative seconds count as 0 and rows as at least 1; the product is taken in long long, e.g.
    // 30 s for 5 rows gives 150000 ms.
    const long long ms = static_cast<long long>(std::max(0L, seconds)) * 1000LL * std::max(1L, rows);
    if (ms <= 0)
        return 1;
    return static_cast<std::int32_t>(std::min<long long>(ms, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

bool HostLink::IsSet(const c_typReportDefinition& report)
{
    // Server and topic are joined before trimming, so the host is set when either one has
    // non-blank text.
    return !(report.strDDEServer + report.strDDETopic).trimmed().isEmpty();
}

QString HostLink::CommandFor(const QString& command, const QString& value)
{
    QString text = command;
    return text.replace(QStringLiteral("___"), value);
}

HostLink::SendResult HostLink::SendSelectedValues(const ResultsGrid& grid,
                                                  const c_typReportDefinition& report,
                                                  volibrary::clsDDEML& dde,
                                                  const std::function<void()>& betweenRows)
{
    SendResult result;
    // Data rows only: the header row is never a value.
    const int first = std::max(grid.SelFirstRow(), grid.FixedRows());
    const int last = grid.SelLastRow();
    if (last < first)
        return result;
    // A negative value column means the report names none.
    const int column = report.lngDDEValueColumn >= 0 ? int(report.lngDDEValueColumn) : grid.Col();

    if (report.strDDEValueSeparator.isEmpty()) {
        const std::int32_t timeOut = TimeOutMs(report.lngDDETimeOut(), 1);
        for (int row = first; row <= last; ++row) {
            const QString value = grid.TextMatrix(row, column);
            if (value.isEmpty())
                continue;
            result.code = dde.DDECommand(kExecute, timeOut, report.strDDEServer, report.strDDETopic,
                                         report.strDDEItem, CommandFor(report.strDDECommand, value));
            ++result.commandsSent;
            // A positive code is a failure; it is already counted in commandsSent and is the code
            // returned.
            if (result.code > 0)
                break;
            if (betweenRows)
                betweenRows();
        }
        return result;
    }

    QStringList values;
    values.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        values << grid.TextMatrix(row, column).trimmed();
    const QString joined = values.join(report.strDDEValueSeparator);
    // Empty only for a single row whose trimmed text is empty; several blank rows still give
    // separators and are sent.
    if (joined.isEmpty())
        return result;
    // The wait grows with the row count, e.g. 10 s and 3 rows gives 30000 ms.
    result.code = dde.DDECommand(kExecute, TimeOutMs(report.lngDDETimeOut(), last - first + 1),
                                 report.strDDEServer, report.strDDETopic, report.strDDEItem,
                                 CommandFor(report.strDDECommand, joined));
    result.commandsSent = 1;
    return result;
}

} // namespace tabulor
