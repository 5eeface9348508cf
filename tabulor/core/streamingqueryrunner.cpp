/*
 * Opens and reuses one data-layer connection and streams a query's rows into the results grid.
 * OpenConnection keeps the open connection when asked for the same target again. Otherwise it
 * loops: it prompts when there is no target or the source or login failed, closes the old
 * connection, and opens the new one. ExecuteQuery hands a GridSink to the command, which calls
 * Begin once and then Rows per fetched block. The atomic cancel flag is shared with Cancel, the
 * sink and the fetch options. After the stream, the saved widths and cursor position are applied.
 */
#include "core/streamingqueryrunner.h"

#include "core/activitysink.h"
#include "core/gridcolumnblock.h"
#include "core/gridsettings.h"
#include "core/programinfo.h"
#include "core/reportdefinition.h"
#include "core/resultsgrid.h"

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/field.h>
#include <volibrary/data/rowblock.h>
#include <volibrary/data/rowsink.h>
#include <volibrary/prompter.h>

#include <vector>

namespace tabulor {

namespace {

// An empty or blank text shows as " --- "; any other text is trimmed and padded with one space on
// each side.
QString PanelText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral(" --- ") : QLatin1Char(' ') + trimmed + QLatin1Char(' ');
}

// Keeps the text after the last backslash, then after the last slash. "C:\data/sales.db" gives
// "sales.db". With neither present, lastIndexOf gives -1 and mid(0) keeps the whole name.
QString DatabaseShown(QString name)
{
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// Only Begin uses this, to choose each column's alignment: the listed type codes get 6, all others
// 0.
bool IsNumericType(int adoType)
{
    switch (adoType) {
    case 2: case 3: case 4: case 5: case 6: case 14: case 16: case 17: case 18: case 19:
    case 20: case 21: case 131: case 139:
        return true;
    default:
        return false;
    }
}

// Streams fetched blocks into the grid: one AppendRows per block, no per-cell allocation.
class GridSink : public volibrary::data::RowSink
{
public:
    // Holds references only, so the grid, settings, activity sink and cancel flag must outlive the
    // sink; ExecuteQuery keeps it as a local for the whole stream.
    GridSink(ResultsGrid& grid, const c_typGridSettings& settings, ActivitySink& sink,
             const std::atomic_bool& cancel)
        : m_grid(grid), m_settings(settings), m_sink(sink), m_cancel(cancel)
    {
    }

    void Begin(const std::vector<volibrary::data::Field>& fields) override
    {
        m_fields = int(fields.size());
        m_grid.SetRedraw(false);
        m_grid.SetRows(1);
        // One column more than the fields, for the function column, and at least 2. With 3 fields
        // there are 4 columns and the function column is index 3; with no fields it is index 0.
        m_grid.SetCols(std::max(2, m_fields + 1));
        m_grid.SetFixedRows(1);
        for (int col = 0; col < m_fields; ++col) {
            const auto& field = fields[std::size_t(col)];
            m_grid.SetTextMatrix(0, col, field.Name().trimmed());
            m_grid.SetColData(col, 0);
            m_grid.SetColAlignment(col, IsNumericType(field.Type()) ? 6 : 0);
            // Width comes from the larger of the defined size and the name length, clamped to
            // 4..40 characters. A size of 10 with a 4-letter name gives 10 × 110 = 1100. One
            // character gives 4 × 110 = 440, raised to 500.
            const int chars = std::clamp(int(std::max<std::int64_t>(field.DefinedSize(), field.Name().size())), 4, 40);
            m_grid.SetColWidth(col, std::max(500, chars * 110));
        }
        // The hidden function column of every loaded result.
        m_grid.SetTextMatrix(0, m_fields, QStringLiteral("(Function)"));
        m_grid.SetColData(m_fields, 1);
        m_grid.SetColWidth(m_fields, 0);
        m_grid.SetColAlignment(m_fields, 3);
        m_grid.SetColAlignmentFixed(m_fields, 0);
        // Never more fixed columns than data columns, so the function column is never fixed.
        m_grid.SetFixedCols(std::min(m_settings.intColumnFixed(), m_fields));
        m_grid.SetRedraw(true);
        // Sized once per result; Rows then reuses these buffers for every block.
        m_values.resize(std::size_t(m_fields));
        m_lengths.resize(std::size_t(m_fields));
        m_blocks.resize(std::size_t(m_fields));
    }

    bool Rows(const volibrary::data::RowBlock& block) override
    {
        const int rows = block.RowCount();
        for (int col = 0; col < m_fields; ++col) {
            const auto& data = block.ColumnData(col);
            auto& values = m_values[std::size_t(col)];
            auto& lengths = m_lengths[std::size_t(col)];
            values.resize(std::size_t(rows));
            lengths.resize(std::size_t(rows));
            for (int r = 0; r < rows; ++r) {
                // Offsets hold one more entry than rows. With offsets {0,3,3,7} and nulls {0,1,0},
                // the lengths are 3, -1 for the null, and 4.
                values[std::size_t(r)] = data.bytes.data() + data.offsets[std::size_t(r)];
                lengths[std::size_t(r)] = data.nulls[std::size_t(r)]
                    ? -1 : std::int64_t(data.offsets[std::size_t(r) + 1] - data.offsets[std::size_t(r)]);
            }
            // The block entry points at this column's reused vectors, which the next block
            // overwrites.
            m_blocks[std::size_t(col)] = ColumnBlock{values.data(), nullptr, 0, lengths.data(), nullptr};
        }
        m_grid.AppendRows(rows, m_blocks, 0);
        m_loaded += rows;
        m_sink.ShowActivity(QStringLiteral("Collected: %1 rows").arg(m_loaded));
        // Letting the window run is where Cancel can set the flag; returning false then ends the
        // stream.
        m_sink.ProcessEvents();
        return !m_cancel;
    }

    long Loaded() const { return m_loaded; }

private:
    ResultsGrid& m_grid;
    const c_typGridSettings& m_settings;
    ActivitySink& m_sink;
    const std::atomic_bool& m_cancel;
    int m_fields = 0;
    long m_loaded = 0;
    std::vector<std::vector<const char*>> m_values;
    std::vector<std::vector<std::int64_t>> m_lengths;
    std::vector<ColumnBlock> m_blocks;
};

} // namespace

// Defaulted here, where Connection is a complete type, as the unique_ptr member needs it to be.
StreamingQueryRunner::StreamingQueryRunner() = default;
StreamingQueryRunner::~StreamingQueryRunner() = default;

bool StreamingQueryRunner::IsConnected() const
{
    return m_connection && m_connection->State() == volibrary::data::ObjectState::Open;
}

void StreamingQueryRunner::CloseConnection()
{
    if (m_connection)
        m_connection->Close();
    m_connection.reset();
    // Clearing the opened target stops OpenConnection from treating a later request as already
    // open.
    m_openedWith.clear();
}

bool StreamingQueryRunner::OpenConnection(const QString& dataSource, c_typReportDefinition& report,
                                          volibrary::Prompter& prompter, ActivitySink& sink)
{
    const QString host = report.strConnectionString();
    // The report's own connection string wins over the passed data source.
    QString target = host.isEmpty() ? dataSource.trimmed() : host;
    if (IsConnected() && !target.isEmpty() && target == m_openedWith)
        return true;

    const QString previousStatus = sink.Activity();
    sink.ShowActivity(QStringLiteral("Opening database..."));
    // Mode 0 opens the target directly. Mode 1 prompts first (no target, or source not found).
    // Mode 2 prompts after a failed login.
    int promptMode = target.isEmpty() ? 1 : 0;
    for (;;) {
        if (promptMode != 0) {
            sink.HidePopup();
            sink.ShowActivity(QStringLiteral("Select a database connection..."));
            const std::optional<QString> answer = prompter.ConnectionString(promptMode, target);
            if (!answer) {
                // Cancelling the connection dialog is no error: the caller just gets no connection.
                sink.ShowActivity(previousStatus);
                // On a first prompt the old connection is still open and is kept. After a failed
                // attempt it was already closed, so this gives false.
                return IsConnected();
            }
            target = answer->trimmed();
        }
        // Each attempt starts from nothing: no connection, no user or database name, and blank
        // panels. A failure therefore leaves none of the old state behind.
        CloseConnection();
        report.strDbUserName.clear();
        report.strDatabaseName.clear();
        sink.SetUserPanel(PanelText({}));
        sink.SetDatabasePanel(PanelText({}));
        auto connection = std::make_unique<volibrary::data::Connection>();
        connection->SetConnectionTimeout(report.intConnectTimeOut());
        connection->SetCommandTimeout(report.intQueryTimeOut());
        try {
            connection->Open(target);
        } catch (const volibrary::data::DataError& error) {
            // These two errors loop back to the prompt with the last target, and the user may
            // retry until they cancel.
            if (error.Number() == volibrary::data::DataError::DataSourceNotFound) {
                promptMode = 1;
                continue;
            }
            if (error.Number() == volibrary::data::DataError::LoginFailed) {
                promptMode = 2;
                continue;
            }
            if (error.Number() == volibrary::data::DataError::Cancelled) {
                sink.ShowActivity(previousStatus);
                return false;
            }
            // Any other error is shown through the prompter, and the open fails.
            sink.HidePopup();
            volibrary::AppErrorReport reportError;
            reportError.number = error.Number();
            reportError.message = error.Message();
            reportError.applicationName = ProgramTitle();
            reportError.procedureName = QStringLiteral("Tabulor.modMain.OpenAdoConnection");
            prompter.AppError(reportError);
            sink.ShowActivity(previousStatus);
            return false;
        }
        // A property the provider cannot give becomes an empty string rather than an error.
        const auto property = [&connection](const char* name) {
            try {
                return connection->Property(QString::fromLatin1(name)).toString().trimmed();
            } catch (const volibrary::data::DataError&) {
                return QString();
            }
        };
        report.strServerName = property("Server Name");
        report.strDbUserName = property("User Name");
        report.strDatabaseName = property("Current Catalog");
        if (report.strDatabaseName.isEmpty())
            report.strDatabaseName = property("DBMS Name");
        sink.SetUserPanel(PanelText(report.strDbUserName));
        sink.SetDatabasePanel(PanelText(DatabaseShown(report.strDatabaseName)));
        // The connection is kept only after a successful open, together with the target used, for
        // the reuse test above.
        m_connection = std::move(connection);
        m_openedWith = target;
        sink.ShowActivity(previousStatus);
        return true;
    }
}

long StreamingQueryRunner::ExecuteQuery(const QString& sql, ResultsGrid& grid, c_typGridSettings& settings,
                                        c_typReportDefinition& report, volibrary::Prompter& prompter,
                                        ActivitySink& sink)
{
    // Cleared so that a Cancel from an earlier query does not stop this one.
    m_cancel = false;
    if (!IsConnected())
        return -1;
    sink.ShowActivity(QStringLiteral("Fetching database information..."));
    GridSink gridSink(grid, settings, sink, m_cancel);
    volibrary::data::Command command;
    command.SetActiveConnection(m_connection.get());
    command.SetCommandText(sql);
    command.SetCommandTimeout(report.intQueryTimeOut());
    volibrary::data::FetchOptions options;
    // 1024 rows per block means one grid append and one window update per 1024 rows.
    options.blockRows = 1024;
    options.cancel = &m_cancel;
    try {
        command.ExecuteStream(gridSink, options);
    } catch (const volibrary::data::DataError& error) {
        // An error caused by cancelling is returned silently, with no message box.
        if (m_cancel || error.Number() == volibrary::data::DataError::Cancelled)
            return -1;
        sink.ShowActivity(QStringLiteral("An error occured while processing your database query."));
        volibrary::AppErrorReport reportError;
        reportError.number = error.Number();
        reportError.message = error.Message();
        reportError.applicationName = ProgramTitle();
        reportError.procedureName = QStringLiteral("Tabulor.frmReport.ExecuteQueries");
        prompter.AppError(reportError);
        return -1;
    }
    // A cancel after the stream still returns -1, although the rows fetched so far stay in the
    // grid.
    if (m_cancel)
        return -1;
    // With no records the grid keeps one empty data row under the header.
    if (grid.Rows() < 2)
        grid.SetRows(2);
    grid.SetRedraw(false);
    for (int row = 1; row < grid.Rows(); ++row)
        grid.SetRowData(row, 0);
    grid.SetTag(QString());
    // The report's saved widths stay and are applied after every load.
    const QStringList widths = settings.strColumnWidths.split(QLatin1Char('|'));
    for (int col = 0; col < widths.size() && col < grid.Cols(); ++col) {
        bool ok = false;
        const int twips = widths[col].trimmed().toInt(&ok);
        if (ok && twips >= 0)
            grid.SetColWidth(col, twips);
    }
    grid.SetRow(1);
    grid.SetCol(0);
    grid.SetTopRow(1);
    grid.SetRedraw(true);
    // The count of streamed rows; it is 0 when the grid shows only the padded empty row.
    return gridSink.Loaded();
}

// Gives nothing when not connected. A missing data source name property gives an empty name, not a
// failure.
std::optional<SavedConnection> StreamingQueryRunner::ConnectionInfo() const
{
    if (!IsConnected())
        return std::nullopt;
    SavedConnection saved;
    const auto property = [this](const char* name) {
        try {
            return m_connection->Property(QString::fromLatin1(name)).toString();
        } catch (const volibrary::data::DataError&) {
            return QString();
        }
    };
    saved.dataSourceName = property("Data Source Name");
    saved.extendedProperties = m_connection->ConnectionString();
    saved.connectTimeOut = m_connection->ConnectionTimeout();
    saved.commandTimeOut = m_connection->CommandTimeout();
    return saved;
}

} // namespace tabulor
