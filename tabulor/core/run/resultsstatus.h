#pragma once

#include <QString>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class ActivitySink;
class ProgressPacer;
class SessionEvents;
class ResultsGrid;
class c_typGridSettings;
class c_typReportDefinition;

// Emptying the results and showing how many records (and function rows) the grid holds.
class ResultsStatus
{
public:
    ResultsStatus(c_typReportDefinition& report, c_typGridSettings& settings, ResultsGrid& grid,
                  ActivitySink& sink, ProgressPacer& pacer, SessionEvents& events,
                  volibrary::Prompter& prompter);

    // Empties the grid to its 2 x 2 start shape; askFirst asks "Clear query details now?" first.
    // False when the user said No.
    bool ClearResults(bool askFirst);

    // Stores the record count (negative -> 0), enables the commands that need records and shows
    // "Records: n" with the function rows and the formula bar's cell when there are any.
    void SetRecordCount(long count);

    // While the formula bar shows, the record-count text names the current cell too.
    void SetFormulaBarVisible(bool visible) { m_formulaBarVisible = visible; }
    // A load was stopped before its last row: the record-count text says so until the grid is
    // cleared.
    void SetLoadStopped(bool stopped) { m_loadStopped = stopped; }
    static QString StoppedText(long rows);

private:
    c_typReportDefinition& m_report;
    c_typGridSettings& m_settings;
    ResultsGrid& m_grid;
    ActivitySink& m_sink;
    ProgressPacer& m_pacer;
    SessionEvents& m_events;
    bool m_formulaBarVisible = false;
    bool m_loadStopped = false;
    volibrary::Prompter& m_prompter;
};

} // namespace tabulor
