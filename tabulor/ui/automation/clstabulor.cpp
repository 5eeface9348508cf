#include "ui/automation/clstabulor.h"

#include "core/report/programinfo.h"
#include "core/report/sessionstate.h"
#include "core/run/queryexecutor.h"
#include "core/run/reportsession.h"
#include "ui/common/tabulorprompter.h"

#include <volibrary/system/errorreporter.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QWidget>
#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace tabulor::ui {

namespace {

constexpr int kRetryMs = 50;

QString Procedure(const char* member)
{
    return QStringLiteral("Tabulor.clsTabulor.") + QLatin1String(member);
}

} // namespace

clsTabulor::clsTabulor(ReportSession& session, SessionState& state, TabulorPrompter& prompter, QWidget& window,
                       WindowLinks links, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_prompter(prompter)
    , m_window(window)
    , m_links(std::move(links))
{
    state.g_blnAutomation = true;
    session.ClearResults(false);
    m_links.clearFilterPanel();
    session.Parameters().ClearReportParameters();
    session.ResetFilterValues();
    session.Grid().ResetGraphColumns();
    session.Grid().ResetCumulativeColumns();
}

bool clsTabulor::Register(bool takeName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QLatin1String(ObjectPath), this, QDBusConnection::ExportAllSlots))
        return false;
    if (!takeName)
        return true;
    if (!bus.registerService(QLatin1String(ServiceName)))
        return false;
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), this, SLOT(OnBusDisconnected()));
    return true;
}

void clsTabulor::OnBusDisconnected()
{
    // The session this window served is over. A dialog still open (a prompt nobody can answer
    // any more) must not keep the process alive after it. exit, not quit: quit would first
    // ask the window, whose "Close Tabulor now?" nobody can answer either.
    QCoreApplication::exit(0);
    QTimer::singleShot(3000, [] { std::_Exit(0); });
}

// --- Bus calls: queued, answered when they ran ---------------------------------------------------

bool clsTabulor::Queue(const char* member, const QVariantList& arguments)
{
    if (!calledFromDBus()) {
        // A direct call runs at once.
        return Run({QLatin1String(member), arguments, QDBusMessage()});
    }
    // The session bus is the user's own, but a bus can be configured to let others in: only
    // programs running as this user may drive the window.
    const QDBusReply<uint> uid = connection().interface()->serviceUid(message().service());
    if (!uid.isValid() || uid.value() != ::getuid()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Tabulor serves programs of its own user only."));
        return false;
    }
    setDelayedReply(true);
    m_queue.push_back({QLatin1String(member), arguments, message()});
    QTimer::singleShot(0, this, &clsTabulor::RunQueued);
    return false;
}

void clsTabulor::RunQueued()
{
    if (m_queue.empty())
        return;
    // One call at a time, never inside a running load.
    if (!m_ready || m_running || m_links.isBusy()) {
        QTimer::singleShot(kRetryMs, this, &clsTabulor::RunQueued);
        return;
    }
    const PendingCall call = m_queue.front();
    m_queue.pop_front();
    // The call is answered before its error boxes open, and they open without waiting: the host
    // gets its answer, and the calls after it theirs, while the user reads them.
    TabulorPrompter& prompter = m_prompter;
    prompter.HoldNotices();
    const bool result = Run(call);
    QDBusConnection::sessionBus().send(call.message.createReply(result));
    prompter.ShowHeldNotices();
    if (!m_queue.empty())
        QTimer::singleShot(0, this, &clsTabulor::RunQueued);
}

bool clsTabulor::Run(const PendingCall& call)
{
    m_running = true;
    const QVariantList& a = call.arguments;
    const auto s = [&](int i) { return a.value(i).toString(); };
    bool result = false;
    if (call.member == u"AddReportParameter")
        result = DoAddReportParameter(s(0), s(1), a.value(2).toInt(), s(3), s(4), s(5), s(6), s(7));
    else if (call.member == u"SQLQuery")
        result = DoSQLQuery(s(0), s(1), s(2), a.value(3).toInt(), s(4), s(5), s(6), s(7), s(8), s(9));
    else if (call.member == u"OpenSQLQueryFile")
        result = DoOpenSQLQueryFile(s(0));
    else if (call.member == u"OpenSQLQueryFileAutoConnect")
        result = DoOpenSQLQueryFileAutoConnect(s(0), s(1));
    m_running = false;
    return result;
}

bool clsTabulor::AddReportParameter(const QString& p_strNameUsedInSQL, const QString& p_strDisplayLabel,
                                    int p_enuDataType, const QString& p_strParamSqlCondition,
                                    const QString& p_strParamSqlOperator, const QString& p_varDefaultValue,
                                    const QString& p_strParamValueFormat, const QString& p_strParamSqlLookup)
{
    return Queue("AddReportParameter",
                 {p_strNameUsedInSQL, p_strDisplayLabel, p_enuDataType, p_strParamSqlCondition,
                  p_strParamSqlOperator, p_varDefaultValue, p_strParamValueFormat, p_strParamSqlLookup});
}

bool clsTabulor::SQLQuery(const QString& p_strConnectionString, const QString& p_strSqlQuery,
                          const QString& p_strReportTitle, int p_intCanViewSqlQuery,
                          const QString& p_strYourDDEAppName, const QString& p_strDDEServer,
                          const QString& p_strDDETopic, const QString& p_strDDEItem,
                          const QString& p_strSqlColName4Values, const QString& p_strDDECmd___3UScore4ValIns)
{
    return Queue("SQLQuery", {p_strConnectionString, p_strSqlQuery, p_strReportTitle, p_intCanViewSqlQuery,
                              p_strYourDDEAppName, p_strDDEServer, p_strDDETopic, p_strDDEItem,
                              p_strSqlColName4Values, p_strDDECmd___3UScore4ValIns});
}

bool clsTabulor::OpenSQLQueryFile(const QString& p_strQueryFilePath)
{
    return Queue("OpenSQLQueryFile", {p_strQueryFilePath});
}

bool clsTabulor::OpenSQLQueryFileAutoConnect(const QString& p_strConnectionString,
                                             const QString& p_strQueryFilePath)
{
    return Queue("OpenSQLQueryFileAutoConnect", {p_strConnectionString, p_strQueryFilePath});
}

// --- The members ---------------------------------------------------------------------------------

void clsTabulor::BringToTop()
{
    m_window.setWindowState(m_window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

void clsTabulor::ReportError(long number, const QString& text, const QString& procedure)
{
    m_session.Pacer().HidePopup();
    volibrary::ErrorReporter::Report(&m_prompter,
                                     {static_cast<std::int32_t>(number), text, ProgramTitle(), procedure});
}

bool clsTabulor::DoAddReportParameter(const QString& nameUsedInSql, const QString& displayLabel, int dataType,
                                      const QString& sqlCondition, const QString& sqlOperator,
                                      const QString& defaultValue, const QString& valueFormat,
                                      const QString& sqlLookup)
{
    m_links.skipSplash();
    ReportSession& session = m_session;
    // A missing default is no default at all (not an empty text).
    const std::optional<QVariant> given =
        defaultValue.isEmpty() ? std::nullopt : std::optional<QVariant>(defaultValue);
    // The filter panel's controls are bound to the current filters: they go before the list
    // changes and come back for the new list.
    m_links.clearFilterPanel();
    const bool added = session.Parameters().AddReportParameter(
        m_prompter, nameUsedInSql, displayLabel, dataType, sqlCondition, sqlOperator, given,
        valueFormat, sqlLookup);
    session.ResetFilterValues();
    m_links.reportLoaded();
    return added;
}

bool clsTabulor::DoSQLQuery(const QString& connectionString, const QString& sqlQuery, const QString& reportTitle,
                            int canViewSqlQuery, const QString& ddeAppName, const QString& ddeServer,
                            const QString& ddeTopic, const QString& ddeItem, const QString& sqlColName4Values,
                            const QString& ddeCommand)
{
    m_links.skipSplash();
    BringToTop();
    ReportSession& session = m_session;
    c_typReportDefinition& report = session.Report();
    c_typGridSettings& grid = session.Grid();

    // What the previous report left behind goes: its cache, its query and its settings.
    session.Executor().DiscardCache();
    session.ClearResults(false);
    report.SetConnectTimeOut(30);
    report.SetQueryTimeOut(30);
    report.SetSqlQuery(QString());
    grid.strColumnFormats.clear();
    grid.strColumnWidths.clear();
    report.strOpenResourceCommand.clear();
    for (QString& key : grid.strDataSortingColumns)
        key.clear();
    grid.SetFixedColumns(0);
    report.blnAutoDataSort = false;
    grid.blnQueryAccepted = true;
    m_links.closeSearchPanel();

    report.blnViewSqlQuery = canViewSqlQuery == vbGrantAccess;
    report.SetReportTitle(reportTitle.trimmed());
    report.SetOriginalTitle(report.strReportTitle());
    report.strDDEProgram = ddeAppName.trimmed();
    report.strDDEServer = ddeServer.trimmed();
    report.strDDETopic = ddeTopic.trimmed();
    report.strDDEItem = ddeItem.trimmed();
    report.strDDEColName = sqlColName4Values.trimmed();
    report.strDDECommand = ddeCommand.trimmed();
    // A host that asks for values back gets them by double-click on a row.
    if (!(report.strDDEServer + report.strDDETopic).isEmpty())
        grid.intGridDoubleClickAction = 2;
    m_links.releaseHostLink();
    report.SetConnectionString(connectionString);
    m_window.setWindowTitle(report.WindowCaption());
    m_links.reportLoaded();

    bool opened = false;
    m_links.runBusy([&] {
        if (!session.OpenAdoConnection(connectionString, false)) {
            ReportError(3709,
                        QStringLiteral("The report data connection (ADO) is closed or invalid. Tabulor is "
                                       "unable to complete this query."),
                        Procedure("SQLQuery"));
            return;
        }
        opened = true;
        // Filters wait for the user's Refresh; without filters the query runs now.
        session.PrepareAndRunQuery(sqlQuery, true, session.Parameters().IsEmpty());
    });
    if (!opened)
        return false;
    m_links.reportLoaded();
    m_links.focusRule();
    return true;
}

bool clsTabulor::DoOpenSQLQueryFile(const QString& queryFilePath)
{
    OpenFile(queryFilePath, std::nullopt);
    return true;
}

bool clsTabulor::DoOpenSQLQueryFileAutoConnect(const QString& connectionString, const QString& queryFilePath)
{
    OpenFile(queryFilePath, connectionString);
    return true;
}

void clsTabulor::OpenFile(const QString& queryFilePath, const std::optional<QString>& connectionString)
{
    BringToTop();
    ReportSession& session = m_session;
    const QString path = queryFilePath.trimmed();
    const QFileInfo info(path);
    // A path that names nothing opens the dialog in the program's query folder.
    const QString folder = !path.isEmpty() && info.exists() ? path : SessionState::QueryFolder();
    session.Grid().blnQueryAccepted = true;
    // The host's connection string is used instead of the file's data source.
    if (connectionString)
        session.Report().SetConnectionString(*connectionString);
    m_links.releaseHostLink();
    m_links.queryFileLoad(folder);
}

} // namespace tabulor::ui
