/*
 * Inserts per-group function rows into a sorted results grid: averages, counts, minima, maxima,
 * sub-totals with a grand total, or a roll-up. InsertGroupFunctions checks the totals settings,
 * optionally asks for them and sorts, then works in two passes. A bottom-up pass finds group
 * boundaries from the grouping columns and builds a row plan that RebuildRows applies at once. A
 * top-down pass accumulates each group's values in a slot table and writes results into the
 * function rows that follow the group. A roll-up then replaces the grid with one row per group.
 */
#include "gridtools/groupfunctions.h"

#include "gridtools/compensatedsum.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/grid/resultsgrid.h"
#include "gridtools/columnsorter.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/functionrowlocator.h"
#include "gridtools/functionrowpainter.h"
#include "gridtools/functionvalueformat.h"

#include <QVariantList>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>
#include <volibrary/system/prompter.h>

namespace tabulor {

namespace {

// Ten slots hold value columns, and only the first five may also hold a grouping column.
constexpr int kSlotCount = 10;
constexpr int kGroupingSlots = 5;
// Progress is reported every 100 rows in both passes and every 10 rows while roll-up rows are
// written.
constexpr int kProgressEvery = 100;
constexpr int kRollUpProgressEvery = 10;

// One record of the engine's slot table.
struct TotalSlot
{
    int intGroupCol = -1;
    int intValueCol = -1;
    // ResetGroup does not clear dblGrandSum, so it totals every data row of the run for the
    // grand-total row.
    CompensatedSum dblGroupSum;
    CompensatedSum dblGrandSum;
    double dblGroupMin = 0;
    double dblGroupMax = 0;
    double dblGroupCount = 0;
    double dblGroupAverage = 0;
    bool hasValue = false; // the first numeric value of a group sets min and max

    void ResetGroup()
    {
        dblGroupSum.Reset();
        dblGroupMin = dblGroupMax = dblGroupCount = dblGroupAverage = 0;
        hasValue = false;
    }
};

// In UTF-8, bytes at or above 0x80 belong to multi-byte characters, so a text made only of smaller
// bytes is plain ASCII.
bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Two group keys (the grouping texts joined) name the same group when the sort holds them equal:
// the locale's collation ignoring case, so rows that sort together group together ("Ab" and "ab",
// "Straße" and "STRASSE"). ASCII keys are compared without building strings.
bool SameGroup(std::string_view a, std::string_view b, const volibrary::CellTextCodec& codec)
{
    if (a == b)
        return true;
    if (IsAscii(a) && IsAscii(b)) {
        // ASCII case folding keeps the length, so keys of different lengths cannot match.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z')
                x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<char>(y - 'A' + 'a');
            if (x != y)
                return false;
        }
        return true;
    }
    // Keys with non-ASCII text go to the codec's collation, where a result of 0 means the same
    // group.
    return codec.CompareText(QString::fromUtf8(a.data(), qsizetype(a.size())),
                             QString::fromUtf8(b.data(), qsizetype(b.size()))) == 0;
}

// Only spaces and tabs count as blank, and an empty text is blank.
bool IsBlank(std::string_view text)
{
    for (const char c : text) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

QVariantList ToList(const auto& table)
{
    QVariantList list;
    for (const int col : table)
        list.append(col);
    return list;
}

// An absent answer (an invalid variant) leaves the slots as they were. A given list clears every
// slot to -1 and fills from the start, dropping entries beyond the slot count.
template <typename Array> void FromList(const QVariant& value, Array& table)
{
    if (!value.isValid())
        return;
    std::fill(table.begin(), table.end(), -1);
    const QVariantList list = value.toList();
    for (qsizetype i = 0; i < list.size() && i < qsizetype(table.size()); ++i)
        table[std::size_t(i)] = list[i].toInt();
}

} // namespace

// Example: 150 rows processed with a divisor of 400 gives 37.5, which rounds to "Processed: 38%".
// A divisor of zero or less gives an empty text, which the caller skips.
QString ProcessedText(double processed, double divisor)
{
    if (divisor <= 0)
        return QString();
    // A whole percentage (halves away from zero, as the "0" format rounds).
    return QStringLiteral("Processed: ") + QString::number(std::llround(processed / divisor * 100.0)) +
           QLatin1Char('%');
}

GroupFunctions::GroupFunctions(GridToolsContext& context) : m_ctx(context) {}

// Returns false without a prompter or when the form is dismissed, and InsertGroupFunctions then
// stops without touching the grid. The two switches change only when the answer carries their
// keys.
bool GroupFunctions::AskTotalsPage()
{
    if (!m_ctx.prompter)
        return false;
    c_typGridSettings& settings = m_ctx.settings;
    QVariantMap values;
    values.insert(kGroupingColumns, ToList(settings.intTotalGroupingColumns));
    values.insert(kValueColumns, ToList(settings.intTotalValueColumns));
    values.insert(kSubTotalsActive, settings.blnSubTotalsActive);
    values.insert(kAutoDataSort, m_ctx.report.blnAutoDataSort);
    const std::optional<QVariantMap> answer = m_ctx.prompter->Form(kTotalsForm, values);
    if (!answer)
        return false;
    FromList(answer->value(kGroupingColumns), settings.intTotalGroupingColumns);
    FromList(answer->value(kValueColumns), settings.intTotalValueColumns);
    if (answer->contains(kSubTotalsActive))
        settings.blnSubTotalsActive = answer->value(kSubTotalsActive).toBool();
    if (answer->contains(kAutoDataSort))
        m_ctx.report.blnAutoDataSort = answer->value(kAutoDataSort).toBool();
    return true;
}

// Every exit path runs through here. It re-sends the record count so the host refreshes, refreshes
// the grid, returns focus, closes the popup, and passes the result through.
int GroupFunctions::Finish(int result)
{
    m_ctx.SetRecordCount(m_ctx.report.lngRecordCount);
    m_ctx.grid.Refresh();
    m_ctx.FocusGrid();
    m_ctx.HidePopup();
    return result;
}

int GroupFunctions::InsertGroupFunctions(int function, bool sortFirst, bool askFirst)
{
    ResultsGrid& grid = m_ctx.grid;
    c_typGridSettings& settings = m_ctx.settings;
    const long kind = function;
    // 1 is the top row returned when nothing else is found; only a run that ends with a row to
    // show changes it.
    int result = 1;

    if (askFirst && !AskTotalsPage())
        return Finish(result);
    // Only the first slot of each list is tested, so an empty first slot ends the run even when
    // later slots hold columns.
    if (settings.intTotalGroupingColumns[0] == -1 || settings.intTotalValueColumns[0] == -1)
        return Finish(result);
    // Sum and grand total are refused as kinds; a grand-total row is only added alongside
    // sub-totals.
    if (kind != vbFuncAverage && kind != vbFuncSubTotal && kind != vbFuncMin && kind != vbFuncMax &&
        kind != vbFuncCount && kind != vbFuncRollUp)
        return Finish(result);

    // Columns named "Function" (the label column, or a data column aliased so) are skipped by
    // every report function: a slot naming one stays empty, so it is neither read nor written.
    const auto usable = [&](int col) {
        return col >= 0 && col < grid.Cols() && !m_ctx.IsFunctionColumn(col) ? col : -1;
    };
    const auto anyUsable = [&](const auto& columns) {
        return std::any_of(columns.begin(), columns.end(), [&](int col) { return usable(col) >= 0; });
    };
    if (!anyUsable(settings.intTotalGroupingColumns) || !anyUsable(settings.intTotalValueColumns))
        return Finish(result);

    if (sortFirst)
        ColumnSorter(m_ctx).SortReportColumns(!m_ctx.report.blnAutoDataSort);

    m_ctx.HourGlass(QStringLiteral("Formatting information..."));
    std::array<TotalSlot, kSlotCount> table;
    // Each slot's column passes through usable, so a column out of range or named "Function"
    // becomes -1 and both passes skip it.
    for (int k = 0; k < kSlotCount; ++k) {
        table[k].intGroupCol = k < kGroupingSlots ? usable(settings.intTotalGroupingColumns[k]) : -1;
        table[k].intValueCol = usable(settings.intTotalValueColumns[k]);
    }
    grid.SetRedraw(false);
    if (kind == vbFuncRollUp)
        settings.strLastSortApplied.clear();
    FunctionRowPainter painter(grid, settings);
    painter.FindAndWidenLabelColumn();
    bool grandTotalWanted = kind == vbFuncSubTotal;
    // Both passes call progress once per row, so twice the record count is the expected total. A
    // roll-up adds one step per group further down.
    double divisor = 2.0 * double(m_ctx.report.lngRecordCount);
    double processed = 0;
    const auto progress = [&](int row, int every) {
        ++processed;
        if (row % every == 0) {
            const QString text = ProcessedText(processed, divisor);
            if (!text.isEmpty())
                m_ctx.ShowActivity(text);
            m_ctx.ProcessEvents();
        }
    };

    // Grouping columns in column order (left to right), each once.
    std::vector<int> groupCols;
    for (int k = 0; k < kGroupingSlots; ++k) {
        const int col = table[k].intGroupCol;
        if (col >= 0 && col < grid.Cols())
            groupCols.push_back(col);
    }
    // Sorting makes the key the same whatever slot order the columns were given in, and unique
    // drops a column named in two slots.
    std::sort(groupCols.begin(), groupCols.end());
    groupCols.erase(std::unique(groupCols.begin(), groupCols.end()), groupCols.end());

    // First pass, bottom-up: the new row order, written backwards. -1 stands for a new function
    // row, which lands directly below the last data row of its group, above older function rows.
    const int lastRow = grid.Rows() - 1;
    std::vector<int> plan;
    plan.reserve(std::size_t(std::max(lastRow, 0)) + 64);
    std::string key;
    std::string previousKey;
    long groups = 0;
    int showAfterRow = -1; // the data row whose function row is shown
    for (int r = lastRow; r >= 1; --r) {
        const int rowData = grid.RowData(r);
        // An existing grand-total row is dropped from the plan. Because grandTotalWanted is then
        // set, a fresh one is added at the very end, so its figures are recomputed.
        if (rowData == vbFuncGrandTotal) {
            grandTotalWanted = true;
        } else if (rowData == kind) {
            // replaced by this run
        } else if (rowData != 0) {
            // Rows of other function kinds re-enter the plan in place.
            plan.push_back(r);
        } else {
            key.clear();
            for (const int col : groupCols)
                key.append(grid.TextUtf8(r, col));
            // Reading upward, a key unlike the one below marks the bottom data row of a new group,
            // and the -1 pushed before it lands right after it once the plan is reversed. Example:
            // rows 1-3 "A" and 4-5 "B" push -1,5,4,-1,3,2,1, which reverses to 1,2,3,-1,4,5,-1.
            if (!SameGroup(key, previousKey, grid.TextCodec())) {
                previousKey.swap(key);
                bool anyText = false;
                for (int col = 0; col < grid.Cols() && !anyText; ++col)
                    anyText = !IsBlank(grid.TextUtf8(r, col));
                // A row whose cells are all blank starts a group but gets no function row; it
                // still counts in groups and showAfterRow.
                if (anyText)
                    plan.push_back(-1);
                ++groups;
                // Because it is overwritten on the way up, showAfterRow ends as the last data row
                // of the top-most group.
                showAfterRow = r;
            }
            plan.push_back(r);
        }
        progress(r, kProgressEvery);
    }
    std::reverse(plan.begin(), plan.end());
    // -2 adds one more row at the bottom, which the loop below marks as the grand total.
    if (grandTotalWanted)
        plan.push_back(-2);
    grid.RebuildRows(1, lastRow, plan);

    // The new rows get their kind and label; find the row to show.
    int rowToShow = 1;
    // Plan index i becomes grid row i+1 after the rebuild. rowToShow is the row just after the top
    // group's last data row, which is that group's new function row when one was added.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const int row = int(i) + 1;
        if (plan[i] == -1)
            painter.MarkRow(row, kind);
        else if (plan[i] == -2)
            painter.MarkRow(row, vbFuncGrandTotal);
        else if (plan[i] == showAfterRow)
            rowToShow = row + 1;
    }

    // Roll-up table: 5 grouping texts and 10 formatted sums per group, groups counted from 1.
    std::vector<std::array<QString, 15>> rollUp;
    if (kind == vbFuncRollUp && groups > 0) {
        // Groups are counted from 1, so index 0 stays unused. The divisor grows by one step per
        // group for the rewrite at the end.
        rollUp.resize(std::size_t(groups) + 2);
        divisor += double(groups);
    }
    long group = 0;

    // Second pass, top-down.
    std::vector<int> valueCols; // distinct value columns in column order
    // Keeping the columns distinct means each cell is read and parsed once per row, even when
    // several slots name the same column.
    for (const TotalSlot& slot : table) {
        if (slot.intValueCol >= 0 && slot.intValueCol < grid.Cols())
            valueCols.push_back(slot.intValueCol);
    }
    std::sort(valueCols.begin(), valueCols.end());
    valueCols.erase(std::unique(valueCols.begin(), valueCols.end()), valueCols.end());

    bool afterFunctionRow = false;
    double groupRows = 0;
    const int rows = grid.Rows();
    for (int r = 1; r < rows; ++r) {
        const int rowData = grid.RowData(r);
        if (rowData == 0) {
            // The first data row after any function row starts a new group. Every slot's group
            // figures reset, grand sums excepted, and the row count restarts.
            if (afterFunctionRow) {
                for (TotalSlot& slot : table)
                    slot.ResetGroup();
                groupRows = 0;
                afterFunctionRow = false;
            }
            ++groupRows;
            for (const int col : valueCols) {
                const std::optional<double> value =
                    grid.TextCodec().ReadNumber(grid.TextUtf8(r, col));
                for (TotalSlot& slot : table) {
                    if (slot.intValueCol != col)
                        continue;
                    // The count grows once per data row, whether or not the cell reads as a
                    // number. A non-numeric cell leaves sum, min and max untouched.
                    slot.dblGroupCount += 1;
                    if (value) {
                        slot.dblGroupSum += *value;
                        slot.dblGrandSum += *value;
                        // Seeding min and max from the first numeric value keeps a group of
                        // negative numbers from reporting 0 as its maximum. A group with no
                        // numeric value leaves both at 0.
                        if (!slot.hasValue) {
                            slot.dblGroupMin = slot.dblGroupMax = *value;
                            slot.hasValue = true;
                        } else {
                            slot.dblGroupMin = std::min(slot.dblGroupMin, *value);
                            slot.dblGroupMax = std::max(slot.dblGroupMax, *value);
                        }
                    }
                    slot.dblGroupAverage = slot.dblGroupSum.Value() / slot.dblGroupCount;
                }
            }
        } else {
            // Every function row after a group, this run's and older ones alike, is filled from
            // the same group figures, so stacked rows of other kinds are rewritten too.
            afterFunctionRow = true;
            // Roll-up rows are not painted grey, because they are only read into the roll-up
            // table.
            if (rowData == vbFuncRollUp)
                ++group;
            else
                painter.FillRest(r);
            for (int k = 0; k < kSlotCount; ++k) {
                const TotalSlot& slot = table[std::size_t(k)];
                if (rowData == vbFuncRollUp && slot.intGroupCol >= 0 &&
                    group < long(rollUp.size())) {
                    const int g = slot.intGroupCol;
                    // The grouping text comes from the row above, the group's last data row, since
                    // the new row sits directly below it. A column too narrow for the text widens
                    // to the text width, capped at half the grid width: with a 10000-twip grid, a
                    // 6200-twip text gives 5000.
                    const QString text = grid.TextMatrix(r - 1, g).trimmed();
                    rollUp[std::size_t(group)][std::size_t(k)] = text;
                    const int width = m_ctx.TextWidth(text);
                    if (width >= grid.ColWidth(g)) {
                        const int half = m_ctx.GridWidth() / 2;
                        grid.SetColWidth(g, width > half ? half : width);
                    }
                }
                const int v = slot.intValueCol;
                if (v < 0 || v >= grid.Cols())
                    continue;
                const QString format = m_ctx.Format(v);
                const volibrary::CellTextCodec& codec = grid.TextCodec();
                switch (rowData) {
                case vbFuncAverage:
                    painter.WriteResult(
                        r, v, FunctionValueFormat::Average(codec, slot.dblGroupAverage, format),
                        rowData);
                    break;
                case vbFuncCount:
                    // Count uses groupRows, the group's data rows, which is the same for every
                    // value slot.
                    painter.WriteResult(r, v, FunctionValueFormat::Count(codec, groupRows), rowData);
                    break;
                case vbFuncMax:
                    painter.WriteResult(r, v, FunctionValueFormat::Value(codec, slot.dblGroupMax, format),
                                        rowData);
                    break;
                case vbFuncMin:
                    painter.WriteResult(r, v, FunctionValueFormat::Value(codec, slot.dblGroupMin, format),
                                        rowData);
                    break;
                case vbFuncSubTotal:
                    painter.WriteResult(
                        r, v, FunctionValueFormat::Value(codec, slot.dblGroupSum.Value(), format),
                        rowData);
                    break;
                case vbFuncGrandTotal: {
                    const QString text =
                        FunctionValueFormat::Value(codec, slot.dblGrandSum.Value(), format);
                    painter.WriteResult(r, v, text, rowData);
                    // Example: a total whose text measures 800 twips widens its column to 1200
                    // twips, unless the column is already wider.
                    const int wide = int(std::lround(1.5 * m_ctx.TextWidth(text)));
                    if (wide > grid.ColWidth(v))
                        grid.SetColWidth(v, wide);
                    break;
                }
                // Roll-up sums are stored in positions 5 to 14, after the five grouping texts.
                case vbFuncRollUp:
                    if (group < long(rollUp.size()))
                        rollUp[std::size_t(group)][std::size_t(k + 5)] =
                            FunctionValueFormat::Value(codec, slot.dblGroupSum.Value(), format);
                    break;
                default: // a selection Sum row keeps its own figures
                    break;
                }
            }
        }
        progress(r, kProgressEvery);
    }

    // The roll-up rebuilds the grid. Row 1 is reset first (fore colour 0, bold off, custom back
    // colour cleared, text emptied), and then the grid gets one row per group. With no groups only
    // the header row remains.
    if (kind == vbFuncRollUp) {
        grid.SetRows(2);
        grid.SetRowData(1, 0);
        const std::uint32_t back = grid.BackColor();
        const std::uint32_t backFixed = grid.BackColorFixed();
        for (int col = 0; col < grid.Cols(); ++col) {
            GridCellStyle style = grid.StyleAt(1, col);
            style.foreColor = 0;
            style.fontFlags =
                std::uint8_t((style.fontFlags | GridCellStyle::BoldSet) & ~GridCellStyle::Bold);
            // Back colours of 0 or either grid back colour count as unpainted and are kept; any
            // other is cleared to 0.
            if (style.backColor != 0 && style.backColor != back && style.backColor != backFixed)
                style.backColor = 0;
            grid.SetStyleAt(1, col, style);
            grid.SetTextMatrix(1, col, QString());
        }
        grid.SetRows(int(groups) + 1);
        for (long g = 1; g <= groups; ++g) {
            const int row = int(g);
            grid.SetRowData(row, 0);
            for (int k = 0; k < kSlotCount; ++k) {
                const TotalSlot& slot = table[std::size_t(k)];
                if (slot.intGroupCol >= 0)
                    grid.SetTextMatrix(row, slot.intGroupCol,
                                       rollUp[std::size_t(g)][std::size_t(k)]);
                if (slot.intValueCol >= 0)
                    grid.SetTextMatrix(row, slot.intValueCol,
                                       rollUp[std::size_t(g)][std::size_t(k + 5)]);
            }
            progress(row, kRollUpProgressEvery);
        }
        // Columns named by no slot are hidden with a width of 0. Kept columns have hide-duplicates
        // turned off through the context, so the host recolours them.
        for (int col = 0; col < grid.Cols(); ++col) {
            const bool kept = std::find_if(table.begin(), table.end(), [col](const TotalSlot& s) {
                                  return s.intGroupCol == col || s.intValueCol == col;
                              }) != table.end();
            if (kept) {
                if (m_ctx.HideDuplicates(col))
                    m_ctx.SetHideDuplicates(col, false);
            } else {
                grid.SetColWidth(col, 0);
            }
        }
        // After a roll-up the record count is the number of groups.
        m_ctx.SetRecordCount(grid.Rows() - 1);
    }

    grid.SetTag(QStringLiteral("Modified"));
    grid.SetRedraw(true);
    // When a row can be shown, it becomes current and the result is the top row that centres it,
    // which the caller receives. Otherwise 1 is returned.
    if (rowToShow > 1 && rowToShow < grid.Rows()) {
        grid.SetRow(rowToShow);
        result = FunctionRowLocator(m_ctx).GetCentredTopRow(rowToShow);
    }
    return Finish(result);
}

} // namespace tabulor
