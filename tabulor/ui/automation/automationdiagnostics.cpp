/*
 * Serves a read-only view of a report session on the session bus: the grid's cells, the record
 * count, the filter count and the window caption, plus a deferred exit. Register exports every
 * public slot of this object at ObjectPath. Requested checks the environment switch, and main
 * creates and registers the object only when it is set. The object keeps references to the session
 * and the window, so both must outlive it.
 */
#include "ui/automation/automationdiagnostics.h"

#include "core/run/reportsession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace tabulor::ui {

AutomationDiagnostics::AutomationDiagnostics(ReportSession& session, const QWidget& window, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_window(window)
{
}

bool AutomationDiagnostics::Requested()
{
    // Only the exact text "1" turns diagnostics on; any other value, or none, leaves them off.
    return qEnvironmentVariable(Variable) == u"1";
}

bool AutomationDiagnostics::Register()
{
    return QDBusConnection::sessionBus().registerObject(QLatin1String(ObjectPath), this,
                                                        QDBusConnection::ExportAllSlots);
}

QString AutomationDiagnostics::GridText() const
{
    const ResultsGrid& grid = m_session.ResultsGridModel();
    QStringList lines;
    for (int row = 0; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.Cols(); ++col)
            cells << grid.TextMatrix(row, col);
        // Each row's cells are joined by tabs and the rows by newlines, with no trailing newline:
        // 2 rows of 3 cells give "a\tb\tc\nd\te\tf".
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

int AutomationDiagnostics::RecordCount() const
{
    return int(m_session.Report().lngRecordCount);
}

int AutomationDiagnostics::FilterCount() const
{
    return m_session.Parameters().Count();
}

QString AutomationDiagnostics::WindowTitle() const
{
    return m_window.windowTitle();
}

void AutomationDiagnostics::Quit()
{
    // The exit is posted through a zero-delay timer, so this slot returns before the event loop is
    // told to stop.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

} // namespace tabulor::ui
