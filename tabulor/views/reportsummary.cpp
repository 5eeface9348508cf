/*
 * Builds the two texts that describe a report: the display title, which is the program name in
 * upper case, a colon, two spaces and the report title, and the summary. The summary walks the
 * filters from key 1 to the parameter count, keeps those whose value text is not blank, and then
 * appends fixed fields read from the report and the grid. EntryName and EntryValue turn one filter
 * into its name and its value text.
 */
#include "views/reportsummary.h"

#include "core/filters/clstabulorparam.h"
#include "core/filters/reportparameters.h"
#include "core/grid/resultsgrid.h"
#include "core/report/programinfo.h"
#include "core/report/reportdefinition.h"

namespace tabulor {

namespace {

// The filter's name in the summary: its label, or the name of its input control when it has no
// label (the controls are numbered by the filter's position, as the filter panel names them).
QString EntryName(const clsTabulorParam& param, int key)
{
    // A label wins for every input kind; only an empty label falls back to the control name, so an
    // unlabelled check box at key 3 becomes "chkObject3".
    if (!param.DisplayLabel().isEmpty())
        return param.DisplayLabel();
    switch (param.Input()) {
    case clsTabulorParam::InputKind::DatePicker:
        return QStringLiteral("dtpObject%1").arg(key);
    case clsTabulorParam::InputKind::CheckBox:
        return QStringLiteral("chkObject%1").arg(key);
    case clsTabulorParam::InputKind::TextBox:
        break;
    }
    // Text boxes leave the switch and land here.
    return QStringLiteral("txtObject%1").arg(key);
}

// The value a filter adds to the summary; empty when it adds none.
QString EntryValue(const clsTabulorParam& param)
{
    switch (param.Input()) {
    case clsTabulorParam::InputKind::CheckBox:
        // Check boxes always add a value, so an unchecked box still appears as "= No".
        return param.InputChecked() ? QStringLiteral("= Yes") : QStringLiteral("= No");
    case clsTabulorParam::InputKind::DatePicker: {
        const std::optional<QDate> date = param.InputDate();
        // A missing or invalid date adds nothing, so the filter is left out of the summary.
        return date && date->isValid() ? ReportParameters::DateText(*date) : QString();
    }
    case clsTabulorParam::InputKind::TextBox:
        break;
    }
    // A blank text adds nothing; a non-blank text keeps its own leading and trailing spaces.
    return param.InputText().trimmed().isEmpty() ? QString() : param.InputText();
}

} // namespace

QString ReportSummary::DisplayTitle(const QString& reportTitle)
{
    return ProgramName().toUpper() + QStringLiteral(":  ") + reportTitle;
}

QString ReportSummary::DisplayTitle(const c_typReportDefinition& report)
{
    return DisplayTitle(report.strReportTitle());
}

QString ReportSummary::GetReportSummary(const c_typReportDefinition& report,
                                        const ReportParameters& params, const ResultsGrid& grid)
{
    QString summary;
    int entries = 0;
    for (int key = 1; key <= params.Count(); ++key) {
        const clsTabulorParam& param = params.Item(key);
        const QString value = EntryValue(param);
        if (value.trimmed().isEmpty())
            continue;
        summary += QLatin1Char('[') + EntryName(param, key) + QLatin1Char(' ') + value
                   + QStringLiteral("];  ");
        // With four entries, a line break follows the second entry and the fourth.
        if (++entries % 2 == 0)
            summary += QStringLiteral("\r\n");
    }
    const bool modified = grid.Tag() == QStringLiteral("Modified");
    // The data rows and one further row are subtracted from the grid's rows, so 12 rows with 10
    // records count 1 function.
    const long functions = grid.Rows() - report.lngRecordCount - 1;
    summary += QStringLiteral("[Original-title: ") + report.strOriginalTitle()
               + QStringLiteral("]; [")
               + (modified ? QStringLiteral("Contents: Modified")
                           : QStringLiteral("Contents: Unchanged"))
               + QStringLiteral("]; [Records: ") + QString::number(report.lngRecordCount)
               + QStringLiteral("]; [Functions: ") + QString::number(functions)
               + QLatin1Char(']');
    return summary.trimmed();
}

} // namespace tabulor
