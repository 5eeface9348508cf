#include "cli/clireport.h"

#include "cli/clioutput.h"
#include "cli/cliprompter.h"
#include "core/report/sessionstate.h"

namespace tabulor::cli {

bool LoadCliReport(const QString& path, CliPrompter& prompter, CliReport& out)
{
    // Checked here so the reader never falls back to its open-file dialog.
    if (!SessionState::FileExists(path)) {
        PrintError(
            QStringLiteral("cannot read report '%1': no such file, or it is empty").arg(path));
        return false;
    }
    QueryFileReader reader(out.report, out.grid, out.params, prompter, out.dialog);
    const std::optional<LoadedReport> loaded = reader.QueryFileLoad(path);
    if (!loaded) {
        PrintError(QStringLiteral("cannot read report '%1': %2").arg(path, prompter.LastError()));
        return false;
    }
    out.loaded = *loaded;
    // No preparation runs here, so the SQL stands unsplit as the base query and as the query
    // text; joining the clauses gives it back unchanged.
    if (loaded->OpensConnection())
        out.report.strSqlSelect = loaded->sqlText;
    out.report.SetSqlQuery(loaded->sqlText.trimmed());
    return true;
}

} // namespace tabulor::cli
