/*
 * Turns the session into input for the Save command. It hands the report, grid, parameters and
 * dialog memory to a QueryFileWriter. When a connection is open it adds that connection's data
 * source name, connection string and time-outs. Once the grid has been loaded it also adds one
 * column entry per grid column, giving each column's format, width and duplicate setting. The
 * result tells whether the writer produced a file.
 */
#include "core/run/reportsaving.h"

#include "core/report/queryfilewriter.h"
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "core/report/sessionstate.h"

#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>

namespace tabulor {

namespace {

// Yields nothing when no connection object exists yet or it is not open, so the writer is given no
// connection details at all.
std::optional<SavedConnection> ConnectionOf(ReportSession& session)
{
    const volibrary::data::Connection* connection = session.Connection().Connection();
    if (!connection || !session.Connection().IsOpen())
        return std::nullopt;
    SavedConnection saved;
    try {
        // Only a DataError from this read is caught, and it leaves dataSourceName empty; the
        // string and time-outs below are still taken.
        saved.dataSourceName = connection->Property(QStringLiteral("Data Source Name")).toString();
    } catch (const volibrary::data::DataError&) {
        // A provider without the property: the writer takes the DSN from the connection string.
    }
    saved.extendedProperties = connection->ConnectionString();
    saved.connectTimeOut = connection->ConnectionTimeout();
    saved.commandTimeOut = connection->CommandTimeout();
    return saved;
}

} // namespace

bool QueryFileSave(ReportSession& session, volibrary::Prompter& prompter)
{
    SessionState::EnsureQueryFolder();
    QueryFileWriter writer(session.Report(), session.Grid(), session.Parameters(), prompter,
                           session.DialogMemory());
    writer.SetConnection(ConnectionOf(session));
    if (session.Grid().blnGridLoaded) {
        const ResultsGrid& grid = session.ResultsGridModel();
        const ColumnInfoList& info = session.ColumnInfo();
        std::vector<SavedColumn> columns;
        columns.reserve(std::size_t(grid.Cols()));
        for (int col = 0; col < grid.Cols(); ++col) {
            SavedColumn column;
            // A column counts as included exactly when its ColData is 0.
            column.included = grid.ColData(col) == 0;
            // ColumnInfo can hold fewer entries than the grid has columns; a column beyond its end
            // is saved with an empty format, showing duplicates.
            const bool known = col < int(info.size());
            column.format = known ? info[std::size_t(col)].strFormat : QString();
            // An empty current format falls back to the kept one, so a column whose format was
            // cleared still saves the format it had.
            if (known && column.format.isEmpty())
                column.format = info[std::size_t(col)].strKeptFormat;
            column.widthTwips = grid.ColWidth(col);
            column.showDuplicates = !(known && info[std::size_t(col)].blnHideDuplicates);
            columns.push_back(column);
        }
        writer.SetColumns(std::move(columns));
    }
    return writer.QueryFileSave().has_value();
}

} // namespace tabulor
