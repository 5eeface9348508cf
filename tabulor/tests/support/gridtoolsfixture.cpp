/*
 * Builds the grid tools' test fixture: a ResultsGrid, its column list, settings, report, recording
 * sink and host, all wired into one GridToolsContext. Load shapes the grid the way a query leaves
 * it: n data columns, then one hidden label column and a header row. Column, RowKinds and RowTexts
 * read the result back for comparison. A test calls Load first, then runs a tool through ctx, then
 * reads the grid.
 */
#include "support/gridtoolsfixture.h"

#include "gridtools/functionrowkind.h"

namespace tabulor::testing {

// ctx holds references and pointers to the members declared before it in the header, so they exist
// when it is built.
GridToolsFixture::GridToolsFixture()
    : ctx{grid, columns, settings, report, &prompter, &activity, nullptr, &host, &activity.pacer}
{
    // Cases are written in en-US notation whatever the machine's locale; tests of other locales
    // set their own codec.
    grid.SetTextCodec(volibrary::CellTextCodec(QLocale::c()));
}

void GridToolsFixture::Load(const std::vector<FixtureColumn>& cols,
                            const std::vector<QStringList>& rows)
{
    // A grid gets n + 1 columns: the data columns 0..n-1 and the "(Function)" label at n, which
    // LabelColumn returns as Cols() - 1.
    const int n = int(cols.size());
    // Clears any fixed columns left by an earlier test, so column 0 is a plain data column.
    grid.SetFixedCols(0);
    grid.SetCols(n + 1);
    // One extra row for the header; data rows run 1..rows.size().
    grid.SetRows(int(rows.size()) + 1);
    columns.clear();
    for (int c = 0; c < n; ++c) {
        grid.SetTextMatrix(0, c, cols[std::size_t(c)].name);
        grid.SetColData(c, kColDataData);
        grid.SetColWidth(c, 1000);
        c_typColumnInfo info;
        info.strColumnName = cols[std::size_t(c)].name;
        info.dataKind = cols[std::size_t(c)].kind;
        info.strFormat = cols[std::size_t(c)].format;
        columns.push_back(info);
    }
    grid.SetTextMatrix(0, n, QStringLiteral("(Function)"));
    grid.SetColData(n, kColDataFunctionLabel);
    // Width 0 keeps the label column hidden until the totals widen it.
    grid.SetColWidth(n, 0);
    c_typColumnInfo function;
    function.strColumnName = QStringLiteral("Function");
    // The label column also gets an entry, so columns has one entry per grid column, n + 1 in all.
    columns.push_back(function);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // RowData 0 marks a data row; sub-total and final rows get other kinds (RowKinds shows 3
        // and 4 after totals).
        grid.SetRowData(int(r) + 1, 0);
        // A row shorter than the column list leaves its remaining cells as they were.
        for (int c = 0; c < n && c < rows[r].size(); ++c)
            grid.SetTextMatrix(int(r) + 1, c, rows[r][c]);
    }
    report.lngRecordCount = long(rows.size());
    // The current cell starts on the first data row, column 0.
    grid.SetRow(1);
    grid.SetCol(0);
}

QStringList GridToolsFixture::Column(int col) const
{
    // Starts at row 1, so the header text is never included.
    QStringList texts;
    for (int r = 1; r < grid.Rows(); ++r)
        texts.append(grid.TextMatrix(r, col));
    return texts;
}

std::vector<int> GridToolsFixture::RowKinds() const
{
    std::vector<int> kinds;
    for (int r = 1; r < grid.Rows(); ++r)
        kinds.push_back(grid.RowData(r));
    return kinds;
}

QStringList GridToolsFixture::RowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < grid.Cols(); ++c)
        texts.append(grid.TextMatrix(row, c));
    return texts;
}

} // namespace tabulor::testing
