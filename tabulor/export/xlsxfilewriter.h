#pragma once

#include "export/exportsource.h"

#include <cstddef>

namespace tabulor {

// The spreadsheet (.xlsx) export: typed cells (numbers as numbers with the column's number
// format, dates as dates, texts as texts), function and total rows in bold, the column titles in
// a frozen header row. Rows are streamed to the file in order (constant memory). A text longer than
// a cell holds is cut to its first MaxCellCharacters characters, and counted in the result.
class XlsxFileWriter
{
public:
    struct Options
    {
        QString sheetName; // cleaned to what a sheet name may hold; "Results" when empty
    };

    static ExportResult Write(const ExportSource& source, const QString& path,
                              const Options& options, const ExportProgress& progress = {});

    // The spreadsheet's number format for a column's display pattern and kind.
    static QString SpreadsheetFormat(const QString& pattern, DataKind kind);

    // The most characters a workbook cell holds; longer texts are cut to this many.
    static constexpr std::size_t MaxCellCharacters = 32767;
    // What the result message and tabulor-cli say when cells were cut (empty for none).
    static QString CutCellsText(long cells);
};

} // namespace tabulor
