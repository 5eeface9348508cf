#include "messageserver.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    // Without a display the server still answers its callers, with an unseen window, rather
    // than failing to start and leaving them waiting for activation.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vomessage"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The whole command line after the program name is the message.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);

    vomessage::MessageServer server;
    if (!server.Start(words.join(QLatin1Char(' '))))
        return 0;
    return app.exec();
}
