#pragma once

#include <QString>

#include <cstdio>

namespace tabulor {
class ResultsGrid;
class ReportSession;
} // namespace tabulor

namespace tabulor::cli {

// Writes the loaded grid as tab-separated text: the column title row, then every data row, cells
// as the grid shows them. Columns 10 twips wide or narrower (hidden ones, the "(Function)"
// column) and columns without a name are left out, as the exports leave them out. Lines end in
// LF. Cells never hold tabs or line breaks (the load shows them as "; ").
class GridTextWriter
{
public:
    // Streams straight from the grid's cell bytes into `out`; false on a write error.
    static bool WriteTsv(ReportSession& session, std::FILE* out);
    // The same into a file that replaces `path` only once it is complete.
    static bool WriteTsvFile(ReportSession& session, const QString& path, QString* error);
};

} // namespace tabulor::cli
