#pragma once

#include <QString>

namespace tabulor {

class c_typReportDefinition;
class ReportParameters;
class ResultsGrid;

// The two texts that describe a report wherever it leaves the screen: the display title heads
// printed pages, HTML pages and the record page and is the subject of mails; the summary names
// the filter values behind the result, the title the report was loaded with, whether the grid was
// changed by hand and how many data and function rows it holds.
class ReportSummary
{
public:
    // "TABULOR:  " followed by the report title.
    static QString DisplayTitle(const QString& reportTitle);
    static QString DisplayTitle(const c_typReportDefinition& report);

    // One "[name value];  " entry per filter holding a value (a line break after every second
    // entry), then "[Original-title: ...]; [Contents: ...]; [Records: n]; [Functions: n]", trimmed.
    static QString GetReportSummary(const c_typReportDefinition& report,
                                    const ReportParameters& params, const ResultsGrid& grid);
};

} // namespace tabulor
