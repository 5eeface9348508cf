/*
 * Reads the results grid and its column information for the writers. A column counts as shown when
 * it is wider than 10, and the column information fills in kind, name, size and format when it
 * covers that index.
 */
#include "export/exportsource.h"

#include "core/grid/resultsgrid.h"

namespace tabulor {

ExportSource::ExportSource(const ResultsGrid& grid, const ColumnInfoList& columns, long recordCount)
    : m_grid(grid), m_columns(columns), m_recordCount(recordCount)
{
}

ExportColumn ExportSource::Describe(int col) const
{
    ExportColumn column;
    column.col = col;
    // The unsigned cast sends a negative index out of range too, so such a column keeps the
    // defaults: text kind and an empty name.
    if (std::size_t(col) < m_columns.size()) {
        const c_typColumnInfo& info = m_columns[std::size_t(col)];
        column.kind = info.dataKind;
        column.name = info.strColumnName;
        column.maxLength = info.lngMaxLength;
        column.format = info.strFormat;
    }
    return column;
}

bool ExportSource::IsShown(int col) const
{
    return m_grid.ColWidth(col) > 10;
}

std::vector<ExportColumn> ExportSource::Columns(bool named) const
{
    std::vector<ExportColumn> columns;
    for (int c = 0; c < m_grid.Cols(); ++c) {
        if (!IsShown(c))
            continue;
        ExportColumn column = Describe(c);
        // An unnamed column is left out only when names are asked for; it still counts as shown.
        if (named && column.name.isEmpty())
            continue;
        columns.push_back(std::move(column));
    }
    return columns;
}

std::vector<ExportColumn> ExportSource::AllColumns() const
{
    std::vector<ExportColumn> columns;
    for (int c = 0; c < m_grid.Cols(); ++c)
        columns.push_back(Describe(c));
    return columns;
}

bool ExportSource::IsDataRow(int row) const
{
    if (row < 1 || row >= m_grid.Rows())
        return false;
    // Row 0 and rows past the end never count; when there are no records, a row counts only when
    // its RowData is non-zero.
    return m_recordCount > 0 || m_grid.RowData(row) != 0;
}

int ExportSource::Rows() const
{
    return m_grid.Rows();
}

} // namespace tabulor
