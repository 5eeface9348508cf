/*
 * Turns the command-line options for sorts and report functions into a GridToolsRequest, checks it
 * against a loaded grid, and applies it. TakeFrom fills the fields from the arguments. Check
 * compares them with the grid's data columns and the report's slots before anything changes. Apply
 * then writes column lists and sort rules into the grid settings, so the same sorter and function
 * engines the window uses do the work: the sort first, each group function in the order given, and
 * the selection function last.
 */
#include "gridtools/gridtoolsrequest.h"

#include "core/report/gridsettings.h"
#include "core/grid/resultsgrid.h"
#include "gridtools/columnsorter.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/functionrowpainter.h"
#include "gridtools/gridtoolscontext.h"
#include "gridtools/groupfunctions.h"
#include "gridtools/selectionfunctions.h"
#include "gridtools/sortrule.h"

namespace tabulor {

namespace {

// Splits on commas, dropping empty pieces, and trims each piece. Any piece that is not a
// non-negative whole number rejects the whole list. Examples: "1, 3" and "1,,3" both give {1, 3};
// "1,x" and "-2" give nothing; "," gives an empty list, which is rejected too.
std::optional<std::vector<int>> ParseColumns(const QString& text)
{
    std::vector<int> cols;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int col = part.trimmed().toInt(&ok);
        if (!ok || col < 0)
            return std::nullopt;
        cols.push_back(col);
    }
    if (cols.empty())
        return std::nullopt;
    return cols;
}

// Names the option that asked for a kind, for Check's messages. Every kind other than sub-total
// and roll-up came from --group-function.
QString FunctionOption(int kind)
{
    switch (kind) {
    case vbFuncSubTotal:
        return QStringLiteral("--subtotals");
    case vbFuncRollUp:
        return QStringLiteral("--rollup");
    default:
        return QStringLiteral("--group-function");
    }
}

// Matching ignores case and returns 0 for any other name, "sum" included, which --function handles
// itself.
int GroupKind(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("average"))
        return vbFuncAverage;
    if (n == QLatin1String("count"))
        return vbFuncCount;
    if (n == QLatin1String("max"))
        return vbFuncMax;
    if (n == QLatin1String("min"))
        return vbFuncMin;
    return 0;
}

template <typename Array> void Fill(Array& columnSlots, const std::vector<int>& cols)
{
    // Every slot is cleared to -1 first, so slots beyond the given columns become empty. Columns
    // beyond the slot count are dropped.
    std::fill(columnSlots.begin(), columnSlots.end(), -1);
    for (std::size_t i = 0; i < cols.size() && i < columnSlots.size(); ++i)
        columnSlots[i] = cols[i];
}

} // namespace

bool GridToolsRequest::Empty() const
{
    // Column lists alone do not count, since they only feed the functions.
    return sorts.isEmpty() && groupFunctions.empty() && selectionFunction == 0;
}

bool GridToolsRequest::TakeFrom(QStringList& args, QString& error)
{
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // The lambda advances i past the value it takes, so that value is never examined as an
        // option. A missing value at the end fails with "OPTION needs a value".
        const auto value = [&](QString& out) {
            if (i + 1 >= args.size()) {
                error = arg + QStringLiteral(" needs a value");
                return false;
            }
            out = args[++i];
            return true;
        };
        QString v;
        if (arg == QLatin1String("--sort")) {
            if (!value(v))
                return false;
            // The limit matches the three sort slots that Apply fills.
            if (sorts.size() >= 3) {
                error = QStringLiteral("--sort: at most three sort columns");
                return false;
            }
            const QString rule = v.trimmed();
            // Only the first character is checked here; SortRule::Parse reads the rest when Check
            // runs.
            if (rule.isEmpty() || !rule.front().isDigit()) {
                error = QStringLiteral("--sort: expected a column number and + or -, e.g. 2+");
                return false;
            }
            sorts.append(rule);
        } else if (arg == QLatin1String("--group") || arg == QLatin1String("--values")) {
            if (!value(v))
                return false;
            // A repeated --group or --values replaces the earlier list.
            auto cols = ParseColumns(v);
            if (!cols) {
                error = arg + QStringLiteral(": expected column numbers, e.g. 1,3");
                return false;
            }
            (arg == QLatin1String("--group") ? groupColumns : valueColumns) = std::move(cols);
        } else if (arg == QLatin1String("--subtotals")) {
            // These options take no value; each occurrence adds one more run, kept in the order
            // given.
            groupFunctions.push_back(vbFuncSubTotal);
        } else if (arg == QLatin1String("--rollup")) {
            groupFunctions.push_back(vbFuncRollUp);
        } else if (arg == QLatin1String("--group-function")) {
            if (!value(v))
                return false;
            const int kind = GroupKind(v);
            if (kind == 0) {
                error = QStringLiteral("--group-function: average, count, max or min");
                return false;
            }
            groupFunctions.push_back(kind);
        } else if (arg == QLatin1String("--function")) {
            if (!value(v))
                return false;
            // Only --function accepts "sum". Any other name goes through GroupKind, so an unknown
            // name leaves 0 and fails.
            selectionFunction = v.toLower() == QLatin1String("sum") ? int(vbFuncSum) : GroupKind(v);
            if (selectionFunction == 0) {
                error = QStringLiteral("--function: sum, average, count, max or min");
                return false;
            }
        } else {
            rest.append(arg);
        }
    }
    // Unrecognised arguments keep their order for the caller. On a failure args is left unchanged,
    // but fields set by earlier options stay set.
    args = rest;
    return true;
}

bool GridToolsRequest::Check(const GridToolsContext& context, QString& error) const
{
    const ResultsGrid& grid = context.grid;
    // The data columns of the result: the loader marks them, and adds the function label column
    // after them.
    int dataColumns = 0;
    // Counts the leading columns marked as data. The first column with another mark, such as the
    // function label column, ends the range, so valid numbers run from 0 to dataColumns-1.
    while (dataColumns < grid.Cols() && grid.ColData(dataColumns) == kColDataData)
        ++dataColumns;
    const auto inRange = [&](const QString& option, int col) {
        if (col >= 0 && col < dataColumns)
            return true;
        error = dataColumns > 0
                    ? QStringLiteral("%1: column %2 does not exist; the result has columns 0 to %3")
                          .arg(option)
                          .arg(col)
                          .arg(dataColumns - 1)
                    : QStringLiteral("%1: column %2 does not exist; the result has no columns")
                          .arg(option)
                          .arg(col);
        return false;
    };
    for (const QString& rule : sorts) {
        if (!inRange(QStringLiteral("--sort"), SortRule::Parse(rule).column))
            return false;
    }
    // Only lists given on the command line are range-checked; the report's own slots are used as
    // they stand.
    for (const auto& [option, columns] :
         {std::pair{QStringLiteral("--group"), &groupColumns}, std::pair{QStringLiteral("--values"), &valueColumns}}) {
        if (!columns->has_value())
            continue;
        for (const int col : **columns) {
            if (!inRange(option, col))
                return false;
        }
    }
    // Without options the report's own columns count; an empty slot is -1.
    const auto anyColumn = [](const auto& option, const auto& columnSlots) {
        if (option)
            return !option->empty();
        return std::any_of(columnSlots.begin(), columnSlots.end(), [](int col) { return col >= 0; });
    };
    const bool grouping = anyColumn(groupColumns, context.settings.intTotalGroupingColumns);
    const bool values = anyColumn(valueColumns, context.settings.intTotalValueColumns);
    // The first group function lacking columns stops the check with a message naming its option,
    // and missing grouping columns are reported before missing value columns. Example: --rollup
    // with no grouping columns anywhere gives "--rollup needs grouping columns: give them with
    // --group (column numbers count from 0)".
    for (const int kind : groupFunctions) {
        if (!grouping || !values) {
            error = QStringLiteral("%1 needs %2: give them with %3 (column numbers count from 0)")
                        .arg(FunctionOption(kind),
                             !grouping ? QStringLiteral("grouping columns") : QStringLiteral("value columns"),
                             !grouping ? QStringLiteral("--group") : QStringLiteral("--values"));
            return false;
        }
    }
    // The selection function works on value columns only, so it needs no grouping columns.
    if (selectionFunction != 0 && !values) {
        error = QStringLiteral("--function needs value columns: give them with --values (column "
                               "numbers count from 0)");
        return false;
    }
    return true;
}

void GridToolsRequest::Apply(GridToolsContext& context) const
{
    c_typGridSettings& settings = context.settings;
    // Given lists overwrite the report's slots in the settings, and the engines below read them
    // from there.
    if (groupColumns)
        Fill(settings.intTotalGroupingColumns, *groupColumns);
    if (valueColumns)
        Fill(settings.intTotalValueColumns, *valueColumns);

    if (!sorts.isEmpty()) {
        // Unused sort slots are cleared, so no sort column left over from the report joins the
        // sort.
        for (int k = 0; k < 3; ++k)
            settings.strDataSortingColumns[std::size_t(k)] =
                k < sorts.size() ? sorts[k] : QString();
        settings.strLastSortApplied.clear();
        ColumnSorter(context).SortReportColumns(false);
    }
    // Each starts as the menu starts it, sorting first: the sort keeps the rows of the earlier
    // functions when the grid is already sorted as asked, so they stack.
    for (const int kind : groupFunctions)
        GroupFunctions(context).InsertGroupFunctions(kind, true, false);
    // The group functions above run with sortFirst true and askFirst false, so no totals page is
    // shown. The selection function then runs once per usable value slot.
    if (selectionFunction != 0) {
        ResultsGrid& grid = context.grid;
        SelectionFunctions functions(context);
        int row = -1;
        // Slots are walked in slot order, and slots holding -1 or a column past the grid are
        // skipped. Each call covers rows 1 to the grid's last row at the time of that call.
        for (const int col : settings.intTotalValueColumns) {
            if (col < 0 || col >= grid.Cols())
                continue;
            // The first column opens the function row at the end; the others reuse it.
            row = functions.Apply(selectionFunction, 1, grid.Rows() - 1, col, col);
        }
        // row stays -1 when no value slot was usable, and then nothing is painted.
        if (row > 0)
            FunctionRowPainter(grid, settings).FillRest(row);
    }
}

QString GridToolsRequest::Usage()
{
    return QStringLiteral(
        "    sorts and report functions, applied in this order; column numbers count from 0\n"
        "    (the first column of the result is 0):\n"
        "    --sort RULE          up to three, e.g. --sort 2+ --sort 0- (column, + or -)\n"
        "    --group COLS         grouping columns, e.g. 1,3 (default: the report's)\n"
        "    --values COLS        value columns, e.g. 4,5 (default: the report's)\n"
        "    --subtotals          sub-totals per group and a grand total\n"
        "    --rollup             one row per group (roll-up)\n"
        "    --group-function F   average, count, max or min per group\n"
        "                         (several group functions stack in the order given)\n"
        "    --function F         sum, average, count, max or min of the value columns\n");
}

} // namespace tabulor
