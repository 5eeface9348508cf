// Fuzzes the report-file reader: any bytes saved as a .tqf file must load or be refused through
// the prompter, and a loaded report must be writable again.
#include "core/filters/reportparameters.h"
#include "core/report/filedialogmemory.h"
#include "core/report/gridsettings.h"
#include "core/report/queryfilereader.h"
#include "core/report/queryfilewriter.h"
#include "core/report/reportdefinition.h"

#include <support/scriptedprompter.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.tqf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    tabulor::c_typReportDefinition report;
    tabulor::c_typGridSettings grid;
    tabulor::ReportParameters params{QLocale()};
    tabulor::FileDialogMemory dialog;
    volibrary::testing::ScriptedPrompter prompter;
    tabulor::QueryFileReader reader(report, grid, params, prompter, dialog);
    if (reader.QueryFileLoad(path)) {
        const tabulor::QueryFileWriter writer(report, grid, params, prompter, dialog);
        (void)writer.QueryFileText();
    }
    return 0;
}
