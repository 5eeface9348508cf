#pragma once

// Shared by the window tests: a private environment for each test program, the sample report,
// and a way to answer the modal dialogs the window opens.

#include <QApplication>
#include <volibrary/widgets/errorwindow.h>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tabulor::uitest {

// XDG folders in a temporary folder, so a test never touches the user's files. Set before the
// application object exists.
inline QTemporaryDir& PrivateHome()
{
    static QTemporaryDir home;
    return home;
}

inline void UsePrivateHome()
{
    QTemporaryDir& home = PrivateHome();
    QDir(home.path()).mkpath(QStringLiteral("data"));
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + QStringLiteral("/runtime")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline QString SampleReport()
{
    return QStringLiteral(TABULOR_SOURCE_DIR "/examples/reports/sales.tqf");
}

inline QString SampleDatabase()
{
    return QStringLiteral(TABULOR_SOURCE_DIR "/examples/sales.sqlite");
}

// Writes a report file into a temporary folder and returns its path.
inline QString WriteReport(const QTemporaryDir& dir, const QString& name, const QString& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text.toUtf8());
    return path;
}

// Calls `handler` with the next modal dialog that opens (checked every few milliseconds until
// one shows). `seen` tells afterwards whether one did.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget*)> handler)
        : m_handler(std::move(handler))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            m_timer.stop();
            m_seen = true;
            m_handler(modal);
        });
        m_timer.start();
    }
    bool Seen() const { return m_seen; }

private:
    std::function<void(QWidget*)> m_handler;
    QTimer m_timer;
    bool m_seen = false;
};

// TABULOR_TEST_PLATFORM=xcb puts a test on the test run's X display (Xvfb, where Mesa gives an
// OpenGL context) instead of off screen; without a display the test stays off screen.
inline void UseTestPlatform()
{
    const QByteArray platform = qgetenv("TABULOR_TEST_PLATFORM");
    if (!platform.isEmpty() && (platform != "xcb" || qEnvironmentVariableIsSet("DISPLAY")))
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace tabulor::uitest

// A QTest main that sets up the private environment before the application object.
#define TABULOR_QTEST_MAIN(TestObject)                                                             \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        ::tabulor::uitest::UsePrivateHome();                                                       \
        ::tabulor::uitest::UseTestPlatform();                                                      \
        QApplication app(argc, argv);                                                              \
        ::volibrary::ErrorWindow::Install();                                                       \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
