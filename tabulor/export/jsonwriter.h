#pragma once

#include "export/exportsource.h"

namespace tabulor {

// The JSON export: an array with one object per data and function row, keyed by the column titles
// (a repeated title gets " (2)", " (3)", ... so no value is lost), numbers as JSON numbers, empty
// number cells as null, everything else as strings as shown.
class JsonWriter
{
public:
    static ExportResult Write(const ExportSource& source, const QString& path,
                              const ExportProgress& progress = {});
};

} // namespace tabulor
