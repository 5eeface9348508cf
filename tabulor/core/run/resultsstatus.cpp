/*
 * Keeps the emptied grid and its record-count status in step. ClearResults resets the grid to a
 * blank two-row, two-column shape, clears the loaded flag and the stopped mark, tells followers
 * through SessionEvents and ends with SetRecordCount(0). SetRecordCount stores the count on the
 * report, emits RecordCountChanged and writes the status text to the ActivitySink. The stopped
 * mark set by SetLoadStopped and the formula-bar flag both change that text.
 */
#include "core/run/resultsstatus.h"

#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "core/run/sessionevents.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/grid/resultsgrid.h"

#include <volibrary/system/prompter.h>

#include <cmath>

namespace tabulor {

ResultsStatus::ResultsStatus(c_typReportDefinition& report, c_typGridSettings& settings,
                             ResultsGrid& grid, ActivitySink& sink, ProgressPacer& pacer,
                             SessionEvents& events, volibrary::Prompter& prompter)
    : m_report(report)
    , m_settings(settings)
    , m_grid(grid)
    , m_sink(sink)
    , m_pacer(pacer)
    , m_events(events)
    , m_prompter(prompter)
{
}

bool ResultsStatus::ClearResults(bool askFirst)
{
    if (askFirst) {
        volibrary::MessageRequest question;
        question.title = m_report.WindowCaption();
        question.text = QStringLiteral("Clear query details now?");
        question.icon = volibrary::MessageIcon::Question;
        question.buttons = volibrary::MessageButtons::YesNo;
        question.defaultButton = 1;
        // Any answer but Yes, a closed box included, leaves the grid untouched and returns false.
        if (m_prompter.Message(question) != volibrary::MessageResult::Yes)
            return false;
    }
    const int rows = m_grid.Rows();
    const bool large = rows > 100;
    if (large) {
        // The pop-up's time is a tenth of a second per thousand rows, rounded: 5,000 rows give
        // lround(0.5) = 1 s, and 2,000 rows give 0 s.
        const int seconds = int(std::lround(rows / 1000.0 * 0.1));
        m_pacer.ShowPopup(ProgressPacer::Popup::HourGlass, QStringLiteral("Clearing information..."),
                          seconds);
        m_sink.ShowActivity(QStringLiteral("Initialising data grid..."));
    }
    // The grid does not wait out the pop-up's time, and the pop-up goes as soon as the grid is
    // empty: left to its own time it stood over an idle window (and over the desktop after exit)
    // for about 100 s after a 1,000,000-row grid was cleared.
    m_grid.SetRedraw(false);
    m_grid.Clear();
    m_grid.SetRows(2);
    m_grid.SetRowData(1, 0);
    m_grid.SetCols(2);
    m_grid.SetColData(0, -1);
    m_grid.SetColData(1, -1);
    m_grid.SetFixedRows(1);
    m_grid.SetFixedCols(0);
    m_grid.SetColWidth(0, 1000);
    m_grid.SetColWidth(1, 1000);
    m_grid.SetRowHeight(0, 500);
    m_grid.SetRowHeight(1, 300);
    m_grid.SetTag(QString());
    m_grid.SetRedraw(true);
    m_grid.Refresh();
    m_settings.blnGridLoaded = false;
    m_loadStopped = false;
    // The pop-up is hidden only when it was shown above; a grid of 100 rows or fewer never opened
    // one.
    if (large)
        m_pacer.HidePopup();
    emit m_events.ResultsCleared();
    // This runs after m_loadStopped was cleared, so counts set from now on read "Records: n" again
    // instead of the stopped text.
    SetRecordCount(0);
    return true;
}

QString ResultsStatus::StoppedText(long rows)
{
    return QStringLiteral("Loading stopped: ") + QString::number(rows) +
           QStringLiteral(" records loaded.");
}

void ResultsStatus::SetRecordCount(long count)
{
    if (count < 0)
        count = 0;
    m_report.lngRecordCount = count;
    emit m_events.RecordCountChanged(count);
    QString text;
    if (count == 0) {
        text = QStringLiteral("Records: 0");
    } else {
        text = m_loadStopped ? StoppedText(count) : QStringLiteral("Records: ") + QString::number(count);
        // Grid rows beyond the records and the one header row are function rows: 13 grid rows
        // holding 10 records show Functions: 2.
        const long functions = long(m_grid.Rows()) - count - 1;
        if (functions > 0)
            text += QStringLiteral("     Functions: ") + QString::number(functions);
        // The row is shown as the grid numbers it and the column one higher, so row 4, column 0
        // reads R4C1.
        if (m_formulaBarVisible)
            text += QStringLiteral("     Formula: R") + QString::number(m_grid.Row()) +
                    QStringLiteral("C") + QString::number(m_grid.Col() + 1);
    }
    m_sink.SetRecordStatus(text);
}

} // namespace tabulor
