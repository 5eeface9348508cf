#pragma once

#include "core/report/filedialogmemory.h"
#include "core/report/gridsettings.h"
#include "core/report/queryfilereader.h"
#include "core/report/reportdefinition.h"
#include "core/filters/reportparameters.h"
#include "support/qtprinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <support/scriptedprompter.h>

namespace tabulor::testing {

// A report as the main window holds it, a scripted prompter and a private folder for files.
struct ReportFixture
{
    c_typReportDefinition report;
    c_typGridSettings grid;
    ReportParameters params{QLocale::c()};
    FileDialogMemory dialog;
    volibrary::testing::ScriptedPrompter prompter;
    QTemporaryDir dir;

    // Writes bytes to name in the private folder and returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    // Lines joined with CR LF, ending with one.
    static QByteArray CrLf(const QStringList& lines);
    std::optional<LoadedReport> Load(const QString& path);
    // Writes lines as name (".tqf" by default) and loads it.
    std::optional<LoadedReport> LoadLines(const QStringList& lines,
                                          const QString& name = QStringLiteral("r.tqf"));
};

} // namespace tabulor::testing
