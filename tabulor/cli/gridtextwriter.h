#pragma once

#include <QString>

#include <cstdio>
#include <functional>

namespace tabulor {
class ResultsGrid;
class ReportSession;
} // namespace tabulor

namespace tabulor::cli {

// Writes the loaded grid as tab-separated text: the column title row, then every data and
// function row, cells as the grid shows them. Columns 10 twips wide or narrower (hidden ones, the
// "(Function)" column) and columns without a name are left out, as the exports leave them out.
// Lines end in LF. Neither cells nor titles hold tabs or line breaks (the load shows them in cells
// as "; ", and titles get the same rule here). A result without records writes no data row, but
// the function row written into its empty row is written.
class GridTextWriter
{
public:
    // Asked every few rows; true stops the writing (the output is then incomplete).
    using StopRequested = std::function<bool()>;

    // Streams straight from the grid's cell bytes into `out`; false on a write error or a stop.
    static bool WriteTsv(ReportSession& session, std::FILE* out, const StopRequested& stop = {});
    // The same into a file that replaces `path` only once it is complete.
    static bool WriteTsvFile(ReportSession& session, const QString& path, QString* error,
                             const StopRequested& stop = {});
};

} // namespace tabulor::cli
