#pragma once

#include "export/exportsource.h"

namespace tabulor {

// The Tabulor-XML export: the rowset layout (a schema listing every grid column, then one z:row
// element per data and function row whose attributes c<i> hold the shown columns' values).
// Written as UTF-8 whose only non-ASCII content is character references.
class TabulorXmlWriter
{
public:
    // `path` is the full file path, ".xml" included.
    static ExportResult Write(const ExportSource& source, const QString& path,
                              const ExportProgress& progress = {});
};

} // namespace tabulor
