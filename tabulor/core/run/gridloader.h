#pragma once

#include "core/grid/celltextcleaner.h"
#include "core/grid/columninfo.h"
#include "core/grid/gridcolumnblock.h"

#include <QString>

#include <span>
#include <vector>

namespace tabulor {

class ActivitySink;
class ResultsGrid;
class TextMeasurer;
class c_typGridSettings;
class c_typReportDefinition;

// A field of a result as the grid load needs it.
struct ResultField
{
    QString name;
    int adoType = 200;
    long definedSize = 0;
};

// Loads a result into the results grid: the header row and typed columns with their formats,
// alignments and widths, the rows in blocks of 100 (one bulk append each, line breaks and tabs
// shown as "; "), the hidden "(Function)" column, then the pending widths and formats.
//
//   GridLoader loader(grid, columns, gridSettings, report, measurer, sink);
//   loader.Begin(fields, recordCount);
//   while (fetch) loader.Append(rows, blocks);
//   loader.Finish();
class GridLoader
{
public:
    static constexpr int BlockRows = 100;

    GridLoader(ResultsGrid& grid, ColumnInfoList& columns, c_typGridSettings& settings,
               c_typReportDefinition& report, const TextMeasurer& measurer, ActivitySink& sink);

    // Shapes the grid for the fields. recordCount is the expected number of rows for the
    // progress texts (-1 when the source cannot tell before the end).
    void Begin(std::span<const ResultField> fields, long recordCount);
    // Appends rows: one ColumnBlock per field. Cut into blocks of 100 rows, each followed by the
    // progress status "Collected: N%".
    void Append(int rows, std::span<const ColumnBlock> columns);
    // The source has delivered its last row: the progress shows 100 percent.
    void Complete();
    // Number of data rows appended so far.
    long RowsLoaded() const { return m_loaded; }
    // Number of 100-row blocks appended so far.
    int BlocksLoaded() const { return m_blocks; }
    // Row marks, tag, widths and formats, current cell; the grid is redrawn.
    void Finish();

    // Column widths from the report's width list and the column formats applied to every data cell.
    static void ApplyColumnWidthsAndFormats(ResultsGrid& grid, const ColumnInfoList& columns,
                                            const c_typGridSettings& settings, ActivitySink& sink);
    // Width of a column from its header text: 1.5 times the text, at least 500 twips, at most
    // half the grid.
    static int HeaderWidth(const QString& header, const TextMeasurer& measurer);

private:
    void AppendBlock(int rows, std::span<const ColumnBlock> columns);

    ResultsGrid& m_grid;
    ColumnInfoList& m_columns;
    c_typGridSettings& m_settings;
    c_typReportDefinition& m_report;
    const TextMeasurer& m_measurer;
    ActivitySink& m_sink;
    int m_fieldCount = 0;
    long m_expected = -1;
    long m_loaded = 0;
    int m_blocks = 0;
    std::vector<CellTextCleaner> m_cleaners;
    std::vector<ColumnBlock> m_clean;
};

} // namespace tabulor
