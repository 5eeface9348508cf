#include "ui/filters/filterlookup.h"

#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"
#include "core/report/programinfo.h"
#include "core/report/reportdefinition.h"
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "core/sql/sqlclausesplitter.h"
#include "core/sql/sqlreadonlyguard.h"
#include "ui/filters/filterpanel.h"

#include <vobrowse/clsbrowse.h>
#include <volibrary/data/connection.h>
#include <volibrary/system/prompter.h>

#include <QWidget>

namespace tabulor::ui {

QString FilterLookup::Statement(const QString& lookupSql, volibrary::data::SqlDialect dialect)
{
    return FlattenSql(lookupSql, dialect);
}

void FilterLookup::Run(ReportSession& session, volibrary::Prompter& prompter, FilterPanel& panel,
                       QWidget* window, int n)
{
    if (n < 1 || n > session.Parameters().Count())
        return;
    if (session.LookupSql(n).trimmed().isEmpty())
        return;
    ReportConnection& connection = session.Connection();
    if (!connection.IsOpen())
        session.OpenAdoConnection(QString(), false);
    volibrary::data::Connection* open = connection.IsOpen() ? connection.Connection() : nullptr;
    const auto dialect = open ? open->Dialect() : volibrary::data::SqlDialect::Generic;
    const QString sql = Statement(session.LookupSql(n), dialect);
    // The same refusal as a report's own query: the user hears why, and nothing runs. The
    // connection is a read-only session besides, so a writing statement that slipped past this
    // check is refused by the database.
    if (SqlReadOnlyGuard::IsRefused(sql, dialect)) {
        volibrary::ShowMessage(prompter, ProgramTitle(), SqlReadOnlyGuard::MessageText(),
                               volibrary::MessageIcon::Exclamation);
        return;
    }
    const c_typReportDefinition& report = session.Report();
    QVariant picked;
    {
        vobrowse::clsBrowse browse(&prompter);
        picked = browse.StartBrowse(report.strServerName, report.strDatabaseName,
                                    session.Parameters().Item(n).BrowseToolTip(), 0, sql, false, open, window);
    }
    // Closing the look-up without a choice keeps what the filter held.
    if (picked.isValid())
        session.Value(n).SetPicked(picked.toString());
    if (QWidget* input = panel.InputControl(n))
        input->setFocus();
}

} // namespace tabulor::ui
