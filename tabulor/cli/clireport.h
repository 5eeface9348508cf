#pragma once

#include "core/report/filedialogmemory.h"
#include "core/report/gridsettings.h"
#include "core/report/queryfilereader.h"
#include "core/report/reportdefinition.h"
#include "core/filters/reportparameters.h"

#include <QString>
#include <optional>

namespace tabulor::cli {

class CliPrompter;

// A report loaded from its file without connecting or running it.
struct CliReport
{
    c_typReportDefinition report;
    c_typGridSettings grid;
    ReportParameters params;
    FileDialogMemory dialog;
    LoadedReport loaded;
};

// Loads path; prints one error line and returns false when it cannot be read.
bool LoadCliReport(const QString& path, CliPrompter& prompter, CliReport& out);

} // namespace tabulor::cli
