#pragma once

namespace volibrary {
class Prompter;
}

namespace tabulor {

class ActivitySink;
class ResultsGrid;
class c_typGridSettings;
class c_typReportDefinition;

// Emptying the results and showing how many records (and function rows) the grid holds.
class ResultsStatus
{
public:
    ResultsStatus(c_typReportDefinition& report, c_typGridSettings& settings, ResultsGrid& grid,
                  ActivitySink& sink, volibrary::Prompter& prompter);

    // Empties the grid to its 2 x 2 start shape; askFirst asks "Clear query details now?" first.
    // False when the user said No.
    bool ClearResults(bool askFirst);

    // Stores the record count (negative -> 0), enables the commands that need records and shows
    // "Records: n" with the function rows and the formula bar's cell when there are any.
    void SetRecordCount(long count);

private:
    c_typReportDefinition& m_report;
    c_typGridSettings& m_settings;
    ResultsGrid& m_grid;
    ActivitySink& m_sink;
    volibrary::Prompter& m_prompter;
};

} // namespace tabulor
