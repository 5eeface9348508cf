#pragma once
// Loads a query into a results grid the way `tabulor-cli run` does (data layer, grid loader,
// row sink), for the benchmarks that time what comes after the load.
#include "core/grid/columninfo.h"
#include "core/grid/resultsgrid.h"
#include "core/grid/textmeasurer.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/run/gridloader.h"
#include "core/run/gridrowsink.h"
#include "core/run/progresspacer.h"

#include <QString>
#include <cstdio>
#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>

namespace tabulor::bench {

// False (with the error on stderr) when the query fails; the loaded row count is in
// report.lngRecordCount.
inline bool LoadQueryIntoGrid(const QString& connection, const QString& sql, ResultsGrid& grid,
                              ColumnInfoList& columns, c_typGridSettings& settings,
                              c_typReportDefinition& report, const TextMeasurer& measurer,
                              ProgressPacer& pacer)
{
    try {
        volibrary::data::Connection source;
        source.Open(connection);
        GridLoader loader(grid, columns, settings, report, measurer, pacer);
        GridRowSink rows(loader, -1, nullptr);
        volibrary::data::Command command;
        command.SetCommandText(sql);
        command.SetActiveConnection(&source);
        command.ExecuteStream(rows);
        loader.Finish();
        report.lngRecordCount = loader.RowsLoaded();
        return true;
    } catch (const volibrary::data::DataError& e) {
        std::fprintf(stderr, "query failed: %s\n", qPrintable(e.Message()));
        return false;
    }
}

} // namespace tabulor::bench
