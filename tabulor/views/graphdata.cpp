#include "views/graphdata.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "gridtools/functionrowkind.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace tabulor {

namespace {

constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

bool ColumnIn(const ResultsGrid& grid, int col)
{
    return col >= 0 && col < grid.Cols();
}

// A data row's label: label column 1, then columns 2 and 3 when they name a column other than 0,
// joined by " | ". Empty optional when column 1 names no column: the row keeps the label before it.
std::optional<QString> DataRowLabel(const ResultsGrid& grid, const c_typGridSettings& settings,
                                    int row)
{
    const auto& labels = settings.intGraphLabelColumns;
    if (!ColumnIn(grid, labels[0]))
        return std::nullopt;
    QString label = grid.TextMatrix(row, labels[0]).trimmed();
    for (std::size_t k = 1; k < labels.size(); ++k) {
        if (labels[k] > 0 && ColumnIn(grid, labels[k]))
            label += QStringLiteral(" | ") + grid.TextMatrix(row, labels[k]).trimmed();
    }
    return label;
}

// The cell without the spaces around it, as the chart reads its values.
std::string_view Trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

double GraphData::Value(int row, int series) const
{
    if (row < 0 || series < 0 || row >= RowCount() || series >= SeriesCount())
        return kUnset;
    const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(SeriesCount())
                           + static_cast<std::size_t>(series);
    return at < values.size() ? values[at] : kUnset;
}

bool GraphData::IsUnset(double value)
{
    return std::isnan(value);
}

GraphData GraphFill::FillGraph(const ResultsGrid& grid, const c_typGridSettings& settings,
                               int firstRow, int lastRow)
{
    GraphData data;
    // Series follow the value slots in order; a slot left unused in between does not shift the
    // data of the slots after it to another series.
    std::vector<int> valueCols;
    for (int col : settings.intGraphValueColumns) {
        if (col < 0)
            continue;
        valueCols.push_back(col);
        data.seriesNames << (ColumnIn(grid, col) ? grid.TextMatrix(0, col).trimmed() : QString());
    }

    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    firstRow = std::max(firstRow, grid.FixedRows());
    lastRow = std::min(lastRow, grid.Rows() - 1);
    if (firstRow > lastRow)
        return data;

    const volibrary::CellTextCodec& codec = grid.TextCodec();
    const int rows = lastRow - firstRow + 1;
    data.rowLabels.reserve(rows);
    data.values.reserve(static_cast<std::size_t>(rows) * valueCols.size());
    for (int row = firstRow; row <= lastRow; ++row) {
        const int kind = grid.RowData(row);
        if (kind == vbFuncNone) {
            const std::optional<QString> label = DataRowLabel(grid, settings, row);
            data.rowLabels << (label ? *label
                                     : (data.rowLabels.isEmpty() ? QString() : data.rowLabels.last()));
        } else {
            // Roll-up and unknown kinds have no name of their own (an empty label).
            data.rowLabels << FunctionRowLabel(kind);
        }
        for (int col : valueCols) {
            double value = kUnset;
            if (ColumnIn(grid, col)) {
                const std::string_view cell = Trimmed(grid.TextUtf8(row, col));
                if (const std::optional<double> number = codec.ReadNumber(cell))
                    value = *number;
            }
            data.values.push_back(value);
        }
    }
    return data;
}

} // namespace tabulor
