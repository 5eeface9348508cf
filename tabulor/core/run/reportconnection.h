#pragma once

#include <QString>

#include <memory>

namespace volibrary {
class Prompter;
namespace data {
class Connection;
}
} // namespace volibrary

namespace tabulor {

class ActivitySink;
class ProgressPacer;
class c_typReportDefinition;

// The report's one database connection (the window's f_adoConnection): opened from a connection
// string or data source name, reused when the same source is asked for again, retried with the
// host's or the given string, and completed through the connection dialog when the source is
// unknown or the login fails.
class ReportConnection
{
public:
    ReportConnection(c_typReportDefinition& report, ActivitySink& sink, ProgressPacer& pacer,
                     volibrary::Prompter& prompter);
    ~ReportConnection();

    // Opens the connection (OpenAdoConnection). useGiven forces the given string even when a host
    // string is set. True when the connection is open afterwards.
    bool OpenAdoConnection(const QString& given, bool useGiven);

    // A host connection string that is final (tabulor-cli's --connect): it is the only source
    // ever opened, also where the report's own would be used, and a failure is reported without
    // a retry with another string or the connection dialog.
    void SetHostStringFinal(bool final) { m_hostFinal = final; }

    // The open connection, or nullptr before the first one.
    volibrary::data::Connection* Connection() const { return m_connection.get(); }
    bool IsOpen() const;
    void Close();

    // What the database said when the last attempt failed (empty after a success).
    QString LastErrorMessage() const { return m_lastError; }
    // How many times a connection was actually opened (reuse does not count).
    int OpenCount() const { return m_openCount; }

    // Panel texts: " " + text + " ", or " --- " when empty; the database shown by the last element
    // of a path.
    static QString UserPanelText(const QString& user);
    static QString DatabasePanelText(const QString& database);

    // Said once per connection whose role can act outside the read-only transaction.
    static QString UnrestrictedRoleNotice()
    {
        return QStringLiteral("connected as a superuser: read-only cannot be guaranteed");
    }

    static QString ProcedureName() { return QStringLiteral("Tabulor.modMain.OpenAdoConnection"); }

private:
    void ReadProperties();

    c_typReportDefinition& m_report;
    ActivitySink& m_sink;
    ProgressPacer& m_pacer;
    volibrary::Prompter& m_prompter;
    std::unique_ptr<volibrary::data::Connection> m_connection;
    int m_openCount = 0;
    QString m_lastError;
    bool m_hostFinal = false;
};

} // namespace tabulor
