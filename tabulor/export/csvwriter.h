#pragma once

#include "export/exportsource.h"

namespace tabulor {

// The comma-separated export: one line per data and function row (CR LF), dates and texts in
// double quotes with inner quotes doubled, number cells as plain numbers ("." decimals, no
// grouping) and unquoted, the column titles first when asked. UTF-8, with a byte-order mark only
// when asked (spreadsheets that guess the code page want one; most other readers do not).
class CsvWriter
{
public:
    struct Options
    {
        bool header = false;
        bool byteOrderMark = false;
        char separator = ',';
    };

    static ExportResult Write(const ExportSource& source, const QString& path,
                              const Options& options, const ExportProgress& progress = {});
};

} // namespace tabulor
