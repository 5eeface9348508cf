/*
 * Starts the program either as the session's bus-served pop-up or as a one-off display of its
 * command line. Start exports the clsMessage object and claims the service name. A later instance
 * either ends, when it has nothing to show, or hands its text to the name's owner, and it shows
 * the text itself only if that hand-over fails or there is no bus. The form lives as long as the
 * server.
 */
#include "messageserver.h"

#include "clsmessage.h"
#include "frmmessage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace vomessage {

namespace {

constexpr int kCommandLineSeconds = 5;
constexpr int kForwardTimeoutMs = 2000;

} // namespace

MessageServer::MessageServer() : m_form(std::make_unique<frmMessage>())
{
    // The message object gets the server as its QObject parent. The diagnostics object is created
    // only when the environment variable is exactly "1".
    m_message = new clsMessage(*m_form, this);
    if (DiagnosticsRequested())
        new MessageDiagnostics(m_message);
}

bool MessageServer::DiagnosticsRequested()
{
    return qEnvironmentVariable(DiagnosticsVariable) == QLatin1String("1");
}

MessageServer::~MessageServer() = default;

bool MessageServer::IsEmbedding(const QString& commandLine)
{
    return commandLine.trimmed().left(6).toLower() == QLatin1String("-embed");
}

// Blocks for up to 2 s waiting for the owner's answer, sending the seconds as a 16-bit integer.
// Only a normal reply counts; an error or a timeout returns false.
bool MessageServer::ForwardToRunningServer(const QString& text)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(ServiceName), QString::fromLatin1(ObjectPath),
                                                       QStringLiteral("org.vornic.voMessage"),
                                                       QStringLiteral("Information"));
    call << text << QVariant::fromValue<qint16>(kCommandLineSeconds);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kForwardTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// A return of false ends the process. A serving start returns whether it owns the name. A message
// start shows the text for 5 s and quits once the pop-up unloads; the connection is queued so quit
// runs after the unload has finished.
bool MessageServer::Start(const QString& commandLine)
{
    const QString text = commandLine.trimmed();
    const bool serving = text.isEmpty() || IsEmbedding(text);

    QDBusConnection bus = QDBusConnection::sessionBus();
    bool ownsName = false;
    if (bus.isConnected()) {
        // The bus closing ends the session this server belongs to: end with it.
        bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                    QStringLiteral("Disconnected"), this, SLOT(OnBusDisconnected()));
        bus.registerObject(QString::fromLatin1(ObjectPath), m_message,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors);
        ownsName = bus.registerService(QString::fromLatin1(ServiceName));
        if (!ownsName) {
            bus.unregisterObject(QString::fromLatin1(ObjectPath));
            // Another server shows the pop-ups of this session.
            if (serving)
                return false;
            if (ForwardToRunningServer(text))
                return false;
        }
    }

    if (serving)
        return ownsName;

    m_form->ShowMessage(5, text, kCommandLineSeconds);
    connect(m_form.get(), &frmMessage::unloaded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

void MessageServer::OnBusDisconnected()
{
    m_form->Unload();
    QCoreApplication::quit();
}

} // namespace vomessage
