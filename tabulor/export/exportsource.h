#pragma once

#include "core/grid/columninfo.h"

#include <QString>

#include <functional>
#include <vector>

namespace tabulor {

class ResultsGrid;

// One exported grid column: its grid index, kind, name and, for text columns, the defined size.
struct ExportColumn
{
    int col = 0;
    DataKind kind = DataKind::Text;
    QString name;
    long maxLength = 0;
    QString format; // the column's display pattern
};

// What every writer reads: the grid as it is shown and what is known of its columns. Columns 10
// twips wide or narrower count as hidden and are never written; rows 1 to Rows - 1 are the data
// and function rows (row 0 holds the column titles).
class ExportSource
{
public:
    ExportSource(const ResultsGrid& grid, const ColumnInfoList& columns, long recordCount);

    const ResultsGrid& Grid() const { return m_grid; }
    // The shown columns; with `named` only those whose name is not empty.
    std::vector<ExportColumn> Columns(bool named) const;
    // Every grid column, hidden ones included (the Tabulor-XML schema lists them all).
    std::vector<ExportColumn> AllColumns() const;
    bool IsShown(int col) const;
    // A result without records keeps one empty row for show: that row is no data and is skipped;
    // a function row written into it is kept.
    bool IsDataRow(int row) const;
    int Rows() const;

private:
    ExportColumn Describe(int col) const;

    const ResultsGrid& m_grid;
    const ColumnInfoList& m_columns;
    long m_recordCount;
};

// Asked every 20 rows with the grid row reached and the rows written so far; false stops the
// export (the target file is then left as it was).
using ExportProgress = std::function<bool(int row, long written)>;

// What an export did: the rows written, whether the file is complete and in place, and why not.
struct ExportResult
{
    long count = 0;
    bool complete = false;
    bool cancelled = false;
    QString error;
    // Cells whose text was longer than the format holds and was cut to fit (spreadsheets).
    long cutCells = 0;
};

} // namespace tabulor
