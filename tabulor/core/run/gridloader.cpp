/*
 * Builds the results grid from a streamed query result. Begin lays out the header, the column
 * kinds, the saved formats, duplicate flags and widths, and an extra hidden "(Function)" column.
 * Append cleans and formats each fetched batch in chunks of BlockRows and appends them, reporting
 * progress through the pacer. Complete shows the final status, and Finish pads an empty result and
 * places the cursor. The grid, the column list, the settings and the report definition belong to
 * the caller and are changed in place. Append relies on the per-column state that Begin sizes, so
 * Begin must come first.
 */
#include "core/run/gridloader.h"

#include "core/run/cellformatter.h"
#include "core/run/progresspacer.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/grid/resultsgrid.h"
#include "core/grid/textmeasurer.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tabulor {

namespace {

// Column marks of the grid.
constexpr int kDataColumn = 0;
// ApplyColumnWidths tells the extra column apart by this mark and skips it.
constexpr int kFunctionColumn = 1;

// A known total gives a percentage, rounded and capped at 100: 250 of 1000 shows "Collected: 25%",
// and 1200 of 1000 shows 100%.
QString ProgressText(long loaded, long expected)
{
    if (expected <= 0) {
        // Rows stream from the database, so the total is known only at the end.
        return QStringLiteral("Collected: ") + QString::number(loaded) + QStringLiteral(" records");
    }
    const double percent = std::min(100.0, double(loaded) / double(expected) * 100.0);
    return QStringLiteral("Collected: ") + QString::number(std::llround(percent)) + u'%';
}

} // namespace

GridLoader::GridLoader(ResultsGrid& grid, ColumnInfoList& columns, c_typGridSettings& settings,
                       c_typReportDefinition& report, const TextMeasurer& measurer,
                       ProgressPacer& pacer)
    : m_grid(grid)
    , m_columns(columns)
    , m_settings(settings)
    , m_report(report)
    , m_measurer(measurer)
    , m_pacer(pacer)
{
}

// Width is 1.5 times the header's text width, at least 500 twips and otherwise at most half the
// grid. A 200-twip header gets 500. A 2000-twip header in a 4000-twip grid gets 2000 rather than
// 3000.
int GridLoader::HeaderWidth(const QString& header, const TextMeasurer& measurer)
{
    const double w = measurer.TextWidthTwips(header) * 1.5;
    const double half = measurer.GridWidthTwips() / 2.0;
    if (w < 500)
        return 500;
    if (w > half)
        return int(std::lround(half));
    return int(std::lround(w));
}

// Counters and the formatted-column list are reset for each load.
void GridLoader::Begin(std::span<const ResultField> fields, long recordCount)
{
    m_fieldCount = int(fields.size());
    m_expected = recordCount;
    m_loaded = 0;
    m_blocks = 0;
    m_formatted.clear();
    // The shape is set up in one go (the views re-read it once); the rows that follow are
    // announced as they arrive.
    m_grid.SetRedraw(false);
    // The guard turns redraw back on at every exit of Begin, including the early return for a
    // result without fields.
    struct RedrawOn
    {
        ResultsGrid& grid;
        ~RedrawOn() { grid.SetRedraw(true); }
    } redrawOn{m_grid};
    m_grid.SetRows(1); // rows are appended below the header; an empty result gets its row later
    // One extra row for the header; the cap keeps the int conversion in range.
    if (recordCount > 0)
        m_grid.ReserveRows(int(std::min<long>(recordCount + 1, 1L << 30)));

    // Matched without regard to case; when several fields match, the last one wins. With no match
    // the value stays -1.
    const QString ddeColumn = m_report.strDDEColName.toLower();
    m_report.lngDDEValueColumn = -1;
    // Without fields the column list is left as it was, and Append then ignores any rows.
    if (m_fieldCount < 1) {
        m_grid.SetCols(2);
        return;
    }
    const int n = m_fieldCount;
    m_grid.SetCols(n);
    m_grid.SetFixedCols(m_settings.intColumnFixed());
    // One entry per field plus one for the function column.
    m_columns.resize(std::size_t(n) + 1);

    // Saved formats apply to data columns only and are cleared once used, so a later load does not
    // apply them again.
    if (!m_settings.strColumnFormats.isEmpty()) {
        const QStringList formats = m_settings.strColumnFormats.split(u'|');
        for (int j = 0; j < formats.size() && j <= n - 1; ++j) {
            if (!formats[j].isEmpty())
                m_columns[std::size_t(j)].strFormat = formats[j].trimmed();
        }
        m_settings.strColumnFormats.clear();
    }
    if (!m_settings.strColumnDuplicates.isEmpty()) {
        const QStringList duplicates = m_settings.strColumnDuplicates.split(u'|');
        for (int j = 0; j < duplicates.size() && j <= n; ++j) {
            const QString d = duplicates[j].trimmed().toLower();
            // Only "n" or "0" sets the flag; any other entry clears it. The index may reach n, the
            // function column's entry.
            m_columns[std::size_t(j)].blnHideDuplicates = d == u"n" || d == u"0";
        }
        m_settings.strColumnDuplicates.clear();
    }

    for (int i = 0; i < n; ++i) {
        const ResultField& field = fields[std::size_t(i)];
        m_grid.SetTextMatrix(0, i, field.name);
        if (!ddeColumn.isEmpty() && field.name.toLower() == ddeColumn)
            m_report.lngDDEValueColumn = i;
        m_grid.SetColAlignmentFixed(i, 0);
        const ColumnKindRule rule = ColumnKinds::ForAdoType(field.adoType, field.definedSize);
        c_typColumnInfo& info = m_columns[std::size_t(i)];
        ColumnKinds::Apply(rule, info);
        m_grid.SetColAlignment(i, rule.alignment);
        // The header cell keeps the raw name; the stored name is trimmed.
        info.strColumnName = field.name.trimmed();
        m_grid.SetColWidth(i, HeaderWidth(field.name, m_measurer));
        m_grid.SetColData(i, kDataColumn);
    }

    m_grid.SetCols(n + 1);
    m_grid.SetColData(n, kFunctionColumn);
    m_grid.SetTextMatrix(0, n, QStringLiteral("(Function)"));
    m_grid.SetColAlignmentFixed(n, 0);
    // Width 0 hides the function column.
    m_grid.SetColWidth(n, 0);
    m_grid.SetColAlignment(n, 3);
    c_typColumnInfo& extra = m_columns[std::size_t(n)];
    extra.strColumnName = QStringLiteral("Function");
    extra.dataKind = DataKind::Text;
    extra.strFormat.clear();

    m_cleaners.resize(std::size_t(n));
    m_clean.resize(std::size_t(n));
    m_formatters.resize(std::size_t(n));
    // Only columns with a format get a formatting pass in Append.
    for (int i = 0; i < n; ++i)
        if (!m_columns[std::size_t(i)].strFormat.isEmpty())
            m_formatted.push_back(i);
    // The saved widths are known before the first row: the columns do not jump at the end.
    ApplyColumnWidths(m_grid, m_settings);
}

bool GridLoader::Append(int rows, std::span<const ColumnBlock> columns)
{
    // An empty batch still tells the fetch whether the user cancelled.
    if (rows <= 0 || m_fieldCount < 1)
        return !m_pacer.Cancelled();
    // A batch of 2.5 × BlockRows rows is appended as two full chunks and a half one.
    for (int first = 0; first < rows; first += BlockRows) {
        const int count = std::min(BlockRows, rows - first);
        // Cleaners and formatters are per column. Columns beyond those sized in Begin are dropped.
        for (std::size_t c = 0; c < columns.size() && c < m_clean.size(); ++c)
            m_clean[c] = m_cleaners[c].Clean(OffsetBlock(columns[c], first), count);
        // Formatted before they are stored, so each cell is stored once.
        m_formatInGrid.clear();
        for (int col : m_formatted) {
            // A formatted column absent from this batch keeps no block to format.
            if (std::size_t(col) >= columns.size())
                continue;
            const c_typColumnInfo& info = m_columns[std::size_t(col)];
            bool longCells = false;
            const ColumnBlock formatted = m_formatters[std::size_t(col)].Format(
                m_clean[std::size_t(col)], count, m_grid.TextCodec(), info.strFormat, info.exactDigits, longCells);
            if (longCells)
                m_formatInGrid.push_back(col); // the grid cuts them first: formatted there, as stored
            else
                m_clean[std::size_t(col)] = formatted;
        }
        AppendBlock(count, std::span<const ColumnBlock>(m_clean.data(),
                                                        std::min(columns.size(), m_clean.size())));
    }
    // Called once per Append, not once per chunk. The lambda builds the text only when the pacer
    // wants it, and false stops the fetch.
    return m_pacer.Step([this] { return ProgressText(m_loaded, m_expected); });
}

void GridLoader::AppendBlock(int rows, std::span<const ColumnBlock> columns)
{
    // Taken before the append, so the in-grid formatting covers exactly the new rows.
    const int firstRow = m_grid.Rows();
    m_grid.AppendRows(rows, columns, 0);
    for (int col : m_formatInGrid)
        CellFormatter::FormatColumn(m_grid, col, m_columns[std::size_t(col)].strFormat,
                                    m_columns[std::size_t(col)].exactDigits, firstRow,
                                    firstRow + rows - 1);
    m_loaded += rows;
    ++m_blocks;
}

void GridLoader::Complete()
{
    if (m_loaded > 0)
        m_pacer.ShowStatus(QStringLiteral("Collected: 100%"));
}

void GridLoader::Finish()
{
    // Padding to two rows gives an empty result its single empty data row.
    if (m_grid.Rows() < 2)
        m_grid.SetRows(2); // an empty result shows one empty data row
    // Every data row's row data is reset to 0.
    for (int row = 1; row < m_grid.Rows(); ++row)
        m_grid.SetRowData(row, 0);
    m_grid.SetTag(QString());
    // Widths and formats were applied as the columns and rows arrived.
    m_grid.SetRow(1);
    m_grid.SetCol(0);
    m_grid.SetTopRow(1);
    m_grid.SetRedraw(true);
    m_grid.Refresh();
    // Marks the grid as filled for the settings that follow.
    m_settings.blnGridLoaded = true;
}

// Widths are '|'-separated, one per column. Empty, non-numeric or negative entries leave the
// column as it is: "1200||abc|800" sets column 0 to 1200 and column 3 to 800.
void GridLoader::ApplyColumnWidths(ResultsGrid& grid, const c_typGridSettings& settings)
{
    if (settings.strColumnWidths.isEmpty())
        return;
    const QStringList widths = settings.strColumnWidths.split(u'|');
    for (int j = 0; j < grid.Cols() && j < widths.size(); ++j) {
        // Only data columns take a saved width: the "(Function)" column stays hidden.
        if (grid.ColData(j) != kDataColumn)
            continue;
        const QString entry = widths[j].trimmed();
        if (entry.isEmpty())
            continue;
        bool ok = false;
        const double width = entry.toDouble(&ok);
        if (ok && width >= 0)
            grid.SetColWidth(j, int(std::lround(width)));
    }
}

// For a grid already filled: widths first, then each column with a format is reformatted from row
// 1 to the end.
void GridLoader::ApplyColumnWidthsAndFormats(ResultsGrid& grid, const ColumnInfoList& columns,
                                             const c_typGridSettings& settings)
{
    ApplyColumnWidths(grid, settings);
    for (int j = 0; j < grid.Cols(); ++j) {
        if (std::size_t(j) < columns.size() && !columns[std::size_t(j)].strFormat.isEmpty())
            CellFormatter::FormatColumn(grid, j, columns[std::size_t(j)].strFormat,
                                        columns[std::size_t(j)].exactDigits);
    }
}

} // namespace tabulor
