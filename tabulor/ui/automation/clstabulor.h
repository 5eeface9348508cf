#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <deque>
#include <functional>
#include <optional>

class QWidget;

namespace tabulor {
class ReportSession;
class SessionState;
}

namespace tabulor::ui {

class TabulorPrompter;

// The automation class: what a host program calls to show a report in this window. Served on
// the session bus as org.vornic.Tabulor at /Tabulor (interface org.vornic.Tabulor, described in
// tabulor/ui/data/org.vornic.Tabulor.dbus.xml); `tabulor --automation` is the start the bus
// runs when a host calls and no Tabulor serves the name.
//
// Calls are taken one at a time in the order they came: a call that arrives while a report
// loads (the load lets window events through) waits for it, and its answer follows once it
// ran. Only programs of the same user are served. Everything a host hands over goes the way a
// report the user opens goes: connection string allow-list, read-only guard, read-only
// sessions, filter validation.
class clsTabulor : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornic.Tabulor")

public:
    static constexpr const char* ServiceName = "org.vornic.Tabulor";
    static constexpr const char* ObjectPath = "/Tabulor";
    static constexpr int vbRevokeAccess = 0;
    static constexpr int vbGrantAccess = 1;

    // What the calls need of the window beyond its session; the window fills it in.
    struct WindowLinks
    {
        // A host's report is on the way: the start-up logo is not shown any more.
        std::function<void()> skipSplash;
        // A load or refresh is running: calls wait for it.
        std::function<bool()> isBusy;
        // The filter panel lets go of the filters' controls (before the filter list changes).
        std::function<void()> clearFilterPanel;
        // The search panel closes and Find is released.
        std::function<void()> closeSearchPanel;
        // The DDE client of the previous report goes.
        std::function<void()> releaseHostLink;
        // The window shows the session's report: title, caption, filter panel, commands.
        std::function<void()> reportLoaded;
        std::function<void()> focusRule;
        // Opens a query file (or the open dialog in a folder), as the Open command does.
        std::function<void(const QString& path)> queryFileLoad;
        // Runs the work with the window marked busy (closing then waits for it).
        std::function<void(const std::function<void()>& work)> runBusy;
    };

    // Creating the object readies the window for a host: no file dialog of its own, results
    // cleared without asking, no filters, graph and totals columns unset. `window` is brought
    // to the top by the calls and shows the report's caption.
    clsTabulor(ReportSession& session, SessionState& state, TabulorPrompter& prompter, QWidget& window,
               WindowLinks links, QObject* parent = nullptr);

    // Serves the object (and, with takeName, the bus name) on the session bus. False when the
    // bus is missing or another program holds the name. A process that took the name ends with
    // the bus (the session it served is over).
    bool Register(bool takeName);
    // Calls wait until the window has started (its start would undo what they did).
    void SetReady() { m_ready = true; }

    // The members themselves, also called directly (tests); each returns True on success.
    bool DoAddReportParameter(const QString& nameUsedInSql, const QString& displayLabel, int dataType,
                              const QString& sqlCondition, const QString& sqlOperator,
                              const QString& defaultValue, const QString& valueFormat,
                              const QString& sqlLookup);
    bool DoSQLQuery(const QString& connectionString, const QString& sqlQuery, const QString& reportTitle,
                    int canViewSqlQuery, const QString& ddeAppName, const QString& ddeServer,
                    const QString& ddeTopic, const QString& ddeItem, const QString& sqlColName4Values,
                    const QString& ddeCommand);
    bool DoOpenSQLQueryFile(const QString& queryFilePath);
    bool DoOpenSQLQueryFileAutoConnect(const QString& connectionString, const QString& queryFilePath);

public slots:
    // D-Bus has no optional arguments: an empty text (or 0) stands for one not given.
    bool AddReportParameter(const QString& p_strNameUsedInSQL, const QString& p_strDisplayLabel,
                            int p_enuDataType, const QString& p_strParamSqlCondition,
                            const QString& p_strParamSqlOperator, const QString& p_varDefaultValue,
                            const QString& p_strParamValueFormat, const QString& p_strParamSqlLookup);
    bool SQLQuery(const QString& p_strConnectionString, const QString& p_strSqlQuery,
                  const QString& p_strReportTitle, int p_intCanViewSqlQuery,
                  const QString& p_strYourDDEAppName, const QString& p_strDDEServer,
                  const QString& p_strDDETopic, const QString& p_strDDEItem,
                  const QString& p_strSqlColName4Values, const QString& p_strDDECmd___3UScore4ValIns);
    bool OpenSQLQueryFile(const QString& p_strQueryFilePath);
    bool OpenSQLQueryFileAutoConnect(const QString& p_strConnectionString,
                                     const QString& p_strQueryFilePath);

private slots:
    void RunQueued();
    void OnBusDisconnected();

private:
    struct PendingCall
    {
        QString member;
        QVariantList arguments;
        QDBusMessage message;
    };
    // Takes a bus call for later (or refuses a caller of another user); always returns false,
    // the real answer goes with the delayed reply.
    bool Queue(const char* member, const QVariantList& arguments);
    bool Run(const PendingCall& call);
    void OpenFile(const QString& queryFilePath, const std::optional<QString>& connectionString);
    void BringToTop();
    void ReportError(long number, const QString& text, const QString& procedure);

    ReportSession& m_session;
    TabulorPrompter& m_prompter;
    QWidget& m_window;
    WindowLinks m_links;
    std::deque<PendingCall> m_queue;
    bool m_running = false;
    bool m_ready = false;
};

} // namespace tabulor::ui
