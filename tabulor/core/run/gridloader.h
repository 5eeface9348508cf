#pragma once

#include "core/grid/celltextcleaner.h"
#include "core/grid/columninfo.h"
#include "core/grid/gridcolumnblock.h"
#include "core/run/cellblockformatter.h"

#include <QString>

#include <span>
#include <vector>

namespace tabulor {

class ProgressPacer;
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
// alignments and widths (the report's saved widths included), then the rows in blocks of 100
// (one bulk append each, line breaks and tabs shown as "; ", formatted as they arrive), and the
// hidden "(Function)" column. The grid stays drawn while rows stream in: each append is
// announced to the views, which show the first rows while the fetch goes on.
//
//   GridLoader loader(grid, columns, gridSettings, report, measurer, pacer);
//   loader.Begin(fields, recordCount);
//   while (fetch) loader.Append(rows, blocks);
//   loader.Finish();
class GridLoader
{
public:
    static constexpr int BlockRows = 100;

    GridLoader(ResultsGrid& grid, ColumnInfoList& columns, c_typGridSettings& settings,
               c_typReportDefinition& report, const TextMeasurer& measurer, ProgressPacer& pacer);

    // Shapes the grid for the fields. recordCount is the expected number of rows for the
    // progress texts (-1 when the source cannot tell before the end).
    void Begin(std::span<const ResultField> fields, long recordCount);
    // Appends rows: one ColumnBlock per field, cut into blocks of 100 rows. The pacer shows the
    // progress status "Collected: N%" when due. False once the load was cancelled (Stop).
    bool Append(int rows, std::span<const ColumnBlock> columns);
    // The source has delivered its last row: the progress shows 100 percent.
    void Complete();
    // Number of data rows appended so far.
    long RowsLoaded() const { return m_loaded; }
    // Number of 100-row blocks appended so far.
    int BlocksLoaded() const { return m_blocks; }
    // Row marks, tag, current cell; the grid is redrawn.
    void Finish();

    // Column widths from the report's width list and the column formats applied to every data cell.
    static void ApplyColumnWidthsAndFormats(ResultsGrid& grid, const ColumnInfoList& columns,
                                            const c_typGridSettings& settings);
    // The report's width list applied to the data columns (entries past them are ignored, so a
    // list saved for a wider result never shows the hidden "(Function)" column).
    static void ApplyColumnWidths(ResultsGrid& grid, const c_typGridSettings& settings);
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
    ProgressPacer& m_pacer;
    int m_fieldCount = 0;
    std::vector<int> m_formatted; // columns with a display format, formatted block by block
    std::vector<int> m_formatInGrid; // of those, the ones this block formats in the grid
    long m_expected = -1;
    long m_loaded = 0;
    int m_blocks = 0;
    std::vector<CellTextCleaner> m_cleaners;
    std::vector<ColumnBlock> m_clean;
    std::vector<CellBlockFormatter> m_formatters; // per column
};

} // namespace tabulor
