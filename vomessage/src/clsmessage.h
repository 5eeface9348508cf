#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QDBusAbstractAdaptor>

namespace vomessage {

class frmMessage;

// The pop-up's automation object, served on D-Bus as org.vornic.voMessage at /Message. Every
// member takes all its arguments (D-Bus has no optional ones; 0 seconds means "keep the
// current closing time"). All calls share the server's one window; the last call wins.
class clsMessage : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornic.voMessage")

public:
    explicit clsMessage(frmMessage& form, QObject* parent = nullptr);

    frmMessage& Form() const { return m_form; }

public slots:
    void BookMagnify(const QString& p_strMessageText, qint16 p_intDisplaySeconds);
    void GlobeMagnify(const QString& p_strMessageText, qint16 p_intDisplaySeconds);
    void CabinetMagnify(const QString& p_strMessageText, qint16 p_intDisplaySeconds);
    void DatabaseMagnify(const QString& p_strMessageText, qint16 p_intDisplaySeconds);
    void Information(const QString& p_strMessageText, qint16 p_intDisplaySeconds);
    void Exclamation(const QString& p_strMessageText, qint16 p_intDisplaySeconds);
    void HourGlass(const QString& p_strMessageText, qint16 p_intDisplaySeconds);
    void Hide();

private:
    void Show(int type, const QString& text, qint16 seconds);

    frmMessage& m_form;
};

// A second interface on the same object for tests: the window's state, a manual clock and
// clicks, so the closing rules can be checked without waiting for real time. Served only when
// the test switch asks for it (MessageServer::DiagnosticsVariable).
class MessageDiagnostics : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornic.voMessage.Diagnostics")

public:
    explicit MessageDiagnostics(clsMessage* message);

public slots:
    // Stops (true) or restarts (false) the window's 250 ms timer.
    void SetManualClock(bool manual);
    // Runs the tick procedure count times while the window is shown.
    void Tick(int count);
    // Clicks the background (moves the window aside, or closes it when already aside).
    void Click();
    // loaded, type, text, tickCount, tickLimit, pictures, x, y, width, height, designHeight,
    // timerRunning.
    QVariantMap State() const;

private:
    clsMessage* m_message;
};

} // namespace vomessage
