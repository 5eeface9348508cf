/*
 * Turns each automation call into one display on the shared message form: every named slot passes
 * Show a fixed type number, 1 through 7 in slot order, with the text and seconds unchanged, and
 * Hide unloads the form. MessageDiagnostics reaches the same form through its clsMessage, so it
 * can freeze or step the form's timer, click it, and read its state without waiting for real time.
 * The form is held by reference and must outlive the clsMessage that uses it.
 */
#include "clsmessage.h"

#include "frmmessage.h"

namespace vomessage {

clsMessage::clsMessage(frmMessage& form, QObject* parent) : QObject(parent), m_form(form)
{
    setObjectName(QStringLiteral("clsMessage"));
}

void clsMessage::Show(int type, const QString& text, qint16 seconds) { m_form.ShowMessage(type, text, seconds); }

void clsMessage::BookMagnify(const QString& p_strMessageText, qint16 p_intDisplaySeconds)
{
    Show(1, p_strMessageText, p_intDisplaySeconds);
}

void clsMessage::GlobeMagnify(const QString& p_strMessageText, qint16 p_intDisplaySeconds)
{
    Show(2, p_strMessageText, p_intDisplaySeconds);
}

void clsMessage::CabinetMagnify(const QString& p_strMessageText, qint16 p_intDisplaySeconds)
{
    Show(3, p_strMessageText, p_intDisplaySeconds);
}

void clsMessage::DatabaseMagnify(const QString& p_strMessageText, qint16 p_intDisplaySeconds)
{
    Show(4, p_strMessageText, p_intDisplaySeconds);
}

void clsMessage::Information(const QString& p_strMessageText, qint16 p_intDisplaySeconds)
{
    Show(5, p_strMessageText, p_intDisplaySeconds);
}

void clsMessage::Exclamation(const QString& p_strMessageText, qint16 p_intDisplaySeconds)
{
    Show(6, p_strMessageText, p_intDisplaySeconds);
}

void clsMessage::HourGlass(const QString& p_strMessageText, qint16 p_intDisplaySeconds)
{
    Show(7, p_strMessageText, p_intDisplaySeconds);
}

void clsMessage::Hide() { m_form.Unload(); }

// The adaptor is created as a child of the message object, so Qt deletes it together with that
// object.
MessageDiagnostics::MessageDiagnostics(clsMessage* message) : QDBusAbstractAdaptor(message), m_message(message) {}

void MessageDiagnostics::SetManualClock(bool manual) { m_message->Form().SetManualClock(manual); }

void MessageDiagnostics::Tick(int count)
{
    // Stops early once the form unloads, so a count larger than needed does no work after the
    // window closes.
    for (int i = 0; i < count && m_message->Form().IsLoaded(); ++i)
        m_message->Form().TimerTick();
}

void MessageDiagnostics::Click() { m_message->Form().MoveOrClose(); }

QVariantMap MessageDiagnostics::State() const
{
    const frmMessage& form = m_message->Form();
    // Every value is read from the form at call time.
    return {{QStringLiteral("loaded"), form.IsLoaded()},
            {QStringLiteral("type"), form.MessageType()},
            {QStringLiteral("text"), form.MessageText()},
            {QStringLiteral("tickCount"), form.TickCount()},
            {QStringLiteral("tickLimit"), form.TickLimit()},
            {QStringLiteral("pictures"), form.VisiblePictures()},
            {QStringLiteral("x"), form.x()},
            {QStringLiteral("y"), form.y()},
            {QStringLiteral("width"), form.width()},
            {QStringLiteral("height"), form.height()},
            {QStringLiteral("designHeight"), form.DesignHeight()},
            {QStringLiteral("timerRunning"), form.TimerRunning()}};
}

} // namespace vomessage
