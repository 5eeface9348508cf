#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace tabulor {
class ReportSession;
}

namespace tabulor::ui {

// What the automation tests read back from a Tabulor the bus started: the grid's text, the
// record count and the filters, and a way to end it. Served at /Tabulor/Diagnostics only when
// the test switch is set in the environment; without it, no program on the bus can read the
// rows another user's window shows.
class AutomationDiagnostics : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornic.Tabulor.Diagnostics")

public:
    static constexpr const char* Variable = "TABULOR_TEST_DIAGNOSTICS";
    static constexpr const char* ObjectPath = "/Tabulor/Diagnostics";

    // Reads the session's grid and filters, and the caption of `window`.
    AutomationDiagnostics(ReportSession& session, const QWidget& window, QObject* parent = nullptr);
    static bool Requested();
    bool Register();

public slots:
    // The grid as tab-separated lines, the header row first.
    QString GridText() const;
    int RecordCount() const;
    int FilterCount() const;
    QString WindowTitle() const;
    void Quit();

private:
    ReportSession& m_session;
    const QWidget& m_window;
};

} // namespace tabulor::ui
