#pragma once

#include "core/report/filedialogmemory.h"
#include "core/report/gridsettings.h"
#include "core/report/queryfilereader.h"
#include "core/report/reportdefinition.h"
#include "core/filters/reportparameters.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace tabulor::cli {

class CliPrompter;

// A report loaded from its file without connecting or running it. Like a session, it reads the
// program's locale once, for the filters' typed texts (default dates).
struct CliReport
{
    CliReport()
        : params(QLocale())
    {
    }

    c_typReportDefinition report;
    c_typGridSettings grid;
    ReportParameters params;
    FileDialogMemory dialog;
    LoadedReport loaded;
};

// Loads path; prints one error line and returns false when it cannot be read.
bool LoadCliReport(const QString& path, CliPrompter& prompter, CliReport& out);

} // namespace tabulor::cli
