/*
 * Implements the column lookups and the null-checked shortcuts of GridToolsContext, plus the base
 * host's record count. Each column lookup checks the index against the column list and returns a
 * neutral answer outside it (Text, an empty format, false), so callers can pass grid columns the
 * list does not describe. Each shortcut does nothing when its optional part is absent, with two
 * exceptions. The record count is then stored directly, and text widths fall back to an
 * average-character measure.
 */
#include "gridtools/gridtoolscontext.h"

#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "core/report/reportdefinition.h"
#include "core/grid/textmeasurer.h"
#include "gridtools/functionrowkind.h"

namespace tabulor {

void GridToolsHost::SetRecordCount(c_typReportDefinition& report, long count)
{
    // Negative counts are stored as 0, and the context's own fallback below applies the same
    // clamp.
    report.lngRecordCount = count < 0 ? 0 : count;
}

DataKind GridToolsContext::ColumnKind(int col) const
{
    if (col < 0 || col >= static_cast<int>(columns.size()))
        return DataKind::Text;
    return columns[static_cast<std::size_t>(col)].dataKind;
}

QString GridToolsContext::Format(int col) const
{
    if (col < 0 || col >= static_cast<int>(columns.size()))
        return QString();
    return columns[static_cast<std::size_t>(col)].strFormat;
}

bool GridToolsContext::IsFunctionColumn(int col) const
{
    // The name must equal "Function" exactly, case included.
    return col >= 0 && col < static_cast<int>(columns.size()) &&
           columns[static_cast<std::size_t>(col)].strColumnName ==
               QLatin1String(kFunctionColumnName);
}

bool GridToolsContext::HideDuplicates(int col) const
{
    return col >= 0 && col < static_cast<int>(columns.size()) &&
           columns[static_cast<std::size_t>(col)].blnHideDuplicates;
}

bool GridToolsContext::AnyHideDuplicates() const
{
    for (const c_typColumnInfo& info : columns) {
        if (info.blnHideDuplicates)
            return true;
    }
    return false;
}

void GridToolsContext::SetHideDuplicates(int col, bool on)
{
    if (col < 0 || col >= static_cast<int>(columns.size()))
        return;
    columns[static_cast<std::size_t>(col)].blnHideDuplicates = on;
    // Setting the flag alone would leave the host's hierarchy view colouring stale, so the host is
    // told which column changed.
    if (host)
        host->HierarchyViewChanged(col);
}

void GridToolsContext::ShowActivity(const QString& text) const
{
    if (activity)
        activity->ShowActivity(text);
}

void GridToolsContext::HourGlass(const QString& text) const
{
    if (pacer)
        pacer->ShowPopup(ProgressPacer::Popup::HourGlass, text, 0);
}

void GridToolsContext::HidePopup() const
{
    if (pacer)
        pacer->HidePopup();
}

void GridToolsContext::ProcessEvents() const
{
    if (pacer)
        pacer->Step();
}

void GridToolsContext::SetRecordCount(long count) const
{
    if (host)
        host->SetRecordCount(report, count);
    else
        report.lngRecordCount = count < 0 ? 0 : count;
}

void GridToolsContext::ClearSearchMatches() const
{
    if (host)
        host->ClearSearchMatches();
}

void GridToolsContext::FocusGrid() const
{
    if (host)
        host->FocusGrid();
}

int GridToolsContext::TextWidth(const QString& text) const
{
    if (measurer)
        return measurer->TextWidthTwips(text);
    // When no measurer is given, a temporary one is built for each call.
    return AverageCharTextMeasurer().TextWidthTwips(text);
}

int GridToolsContext::GridWidth() const
{
    if (measurer)
        return measurer->GridWidthTwips();
    return AverageCharTextMeasurer::kGridWidthTwips;
}

} // namespace tabulor
