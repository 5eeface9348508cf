#include "core/run/reportconnection.h"

#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "core/report/programinfo.h"
#include "core/report/reportdefinition.h"

#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/system/errorreporter.h>
#include <volibrary/system/prompter.h>

namespace tabulor {

using volibrary::data::DataError;
using volibrary::data::ObjectState;

namespace {

// InStr(haystack, needle) > 0 of the classic string functions: an empty needle is found in every
// non-empty text, and an empty text contains nothing.
bool Occurs(const QString& haystack, const QString& needle)
{
    return !haystack.isEmpty() && haystack.contains(needle);
}

} // namespace

ReportConnection::ReportConnection(c_typReportDefinition& report, ActivitySink& sink,
                                   ProgressPacer& pacer, volibrary::Prompter& prompter)
    : m_report(report)
    , m_sink(sink)
    , m_pacer(pacer)
    , m_prompter(prompter)
{
}

ReportConnection::~ReportConnection() = default;

bool ReportConnection::IsOpen() const
{
    return m_connection && m_connection->State() == ObjectState::Open;
}

void ReportConnection::Close()
{
    if (m_connection)
        m_connection->Close();
    m_connection.reset();
}

QString ReportConnection::UserPanelText(const QString& user)
{
    return user.isEmpty() ? QStringLiteral(" --- ") : u' ' + user + u' ';
}

QString ReportConnection::DatabasePanelText(const QString& database)
{
    QString name = database;
    name = name.mid(name.lastIndexOf(u'\\') + 1);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    return name.isEmpty() ? QStringLiteral(" --- ") : u' ' + name + u' ';
}

void ReportConnection::ReadProperties()
{
    // A property the provider does not offer leaves its field as it is.
    auto read = [this](const char* name, QString& field) {
        try {
            field = m_connection->Property(QString::fromLatin1(name)).toString();
        } catch (...) {
        }
    };
    read("Server Name", m_report.strServerName);
    read("User Name", m_report.strDbUserName);
    m_sink.SetUserPanel(UserPanelText(m_report.strDbUserName));
    read("Current Catalog", m_report.strDatabaseName);
    if (m_report.strDatabaseName.isEmpty())
        read("DBMS Name", m_report.strDatabaseName);
    m_sink.SetDatabasePanel(DatabasePanelText(m_report.strDatabaseName));
    // A PostgreSQL superuser or replication role can act outside the rolled-back read-only
    // transaction (write files, end other sessions, keep a replication slot): the user is told.
    bool unrestricted = false;
    try {
        unrestricted = m_connection->Property(QStringLiteral("Unrestricted Role")).toBool();
    } catch (...) {
    }
    m_sink.SetConnectionNotice(unrestricted ? UnrestrictedRoleNotice() : QString());
}

bool ReportConnection::OpenAdoConnection(const QString& given, bool useGiven)
{
    const QString remembered = m_sink.Activity();
    m_pacer.ShowPopup(ProgressPacer::Popup::Database, QStringLiteral("Opening database..."), 3);
    m_sink.ShowActivity(QStringLiteral("Opening database..."));
    const QString host = m_report.strConnectionString();
    const bool hostOnly = m_hostFinal && !host.isEmpty();
    int promptMode = 0;
    int attempts = 0;
    auto finish = [&]() {
        m_sink.ShowActivity(remembered);
        return IsOpen();
    };

    bool chooseTarget = true;
    QString target;
    while (true) {
        if (chooseTarget) {
            chooseTarget = false;
            if (hostOnly) {
                target = host;
            } else if (useGiven) {
                target = given;
                m_sink.ShowActivity(QStringLiteral("Resolving database connection..."));
            } else if (!host.isEmpty()) {
                target = host;
            } else if (!m_connection) {
                target = given;
            } else {
                if (IsOpen() &&
                    m_connection->ConnectionString().compare(given, Qt::CaseInsensitive) == 0)
                    return finish(); // the same source: reused without reconnecting
                target = given;
                Close();
            }
        }
        try {
            m_report.strDbUserName.clear();
            m_report.strDatabaseName.clear();
            m_sink.SetUserPanel(UserPanelText(QString()));
            m_sink.SetDatabasePanel(DatabasePanelText(QString()));
            m_connection = std::make_unique<volibrary::data::Connection>();

            QString openWith = target;
            if (promptMode != 0) {
                m_pacer.HidePopup();
                m_sink.ShowActivity(QStringLiteral("Select a database connection..."));
                m_connection->SetProperty(QStringLiteral("Prompt"), promptMode);
                // The dialog says why it shows: what the driver answered to the last attempt.
                const auto answer = m_prompter.ConnectionPrompt(promptMode, target, m_lastError);
                if (!answer)
                    throw DataError(DataError::Cancelled,
                                    QStringLiteral("The connection dialog was cancelled."));
                openWith = *answer;
            }
            m_connection->SetConnectionString(openWith);
            m_connection->SetConnectionTimeout(m_report.intConnectTimeOut());
            m_connection->SetCommandTimeout(m_report.intQueryTimeOut());
            m_connection->Open();
            ++m_openCount;
            m_lastError.clear();
            m_pacer.Step();
            ReadProperties();
            return finish();
        } catch (const DataError& error) {
            if (error.Number() != DataError::Cancelled)
                m_lastError = error.Message();
            // A refused connection string (a key outside the allow-list, a driver path) is
            // final: it is reported, never swapped for another source or completed in the dialog.
            const bool refused = error.Number() == DataError::PermissionDenied;
            if (attempts < 2 && !useGiven && !refused && !hostOnly) {
                ++attempts;
                bool retry = true;
                if (Occurs(target, host) || Occurs(host, target))
                    target = given;
                else if (!host.isEmpty())
                    target = host;
                else
                    retry = false;
                // An empty string names no source (a plain SQL file under a host string): trying
                // it would only replace the driver's reason with "data source name not found".
                if (target.trimmed().isEmpty())
                    retry = false;
                if (retry) {
                    m_sink.ShowActivity(QStringLiteral("Resolving database connection..."));
                    continue;
                }
            }
            switch (hostOnly ? std::int32_t(0) : error.Number()) {
            case DataError::DataSourceNotFound:
                promptMode = 1;
                chooseTarget = true;
                continue;
            case DataError::LoginFailed:
                promptMode = 2;
                chooseTarget = true;
                continue;
            case DataError::Cancelled:
                return finish();
            default:
                m_pacer.HidePopup();
                volibrary::ErrorReporter::Report(
                    &m_prompter,
                    {error.Number(), error.Message(), ProgramTitle(), ProcedureName()});
                return finish();
            }
        }
    }
}

} // namespace tabulor
