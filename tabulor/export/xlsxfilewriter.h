#pragma once

#include "export/exportsource.h"

namespace tabulor {

// The spreadsheet (.xlsx) export: typed cells (numbers as numbers with the column's number
// format, dates as dates, texts as texts), function and total rows in bold, the column titles in
// a frozen header row. Rows are streamed to the file in order (constant memory).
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
    static QString SpreadsheetFormat(const QString& pattern, int kind);
};

} // namespace tabulor
