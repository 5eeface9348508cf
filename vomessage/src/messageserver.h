#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace vomessage {

class clsMessage;
class frmMessage;

// The program: serves clsMessage on the session bus and owns the one pop-up window.
//
// Started by the bus (or with "-embed", or with nothing to show) it serves until the bus goes
// away. Started with a message it shows it for 5 seconds and ends when the pop-up closes; when
// another server already owns the name, the message is handed to that one instead.
class MessageServer : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* ServiceName = "org.vornic.voMessage";
    static constexpr const char* ObjectPath = "/Message";
    // The test switch: with this environment variable set to 1 the server also serves the
    // diagnostics interface (manual clock, ticks, clicks, state). Without it any program on the
    // session bus could close or freeze the pop-ups of every other program.
    static constexpr const char* DiagnosticsVariable = "VOMESSAGE_TEST_DIAGNOSTICS";

    MessageServer();
    ~MessageServer() override;

    // Returns false when the process has nothing (more) to do and should end now.
    bool Start(const QString& commandLine);

    frmMessage& Form() const { return *m_form; }

    static bool IsEmbedding(const QString& commandLine);
    static bool DiagnosticsRequested();

private slots:
    void OnBusDisconnected();

private:
    bool ForwardToRunningServer(const QString& text);

    std::unique_ptr<frmMessage> m_form;
    clsMessage* m_message = nullptr;
};

} // namespace vomessage
