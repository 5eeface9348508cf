#pragma once

// The example host program (examples/saleshost) as a child process serving a DDE server name
// no other test uses; what it received is read back from its output.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

namespace volibrary::testing {

class DdeTestHost
{
public:
    explicit DdeTestHost(const QStringList& options = {})
        : m_name(QStringLiteral("TestHost%1x%2").arg(QCoreApplication::applicationPid()).arg(++s_count))
    {
        m_process.start(QStringLiteral(TABULOR_BINARY_DIR "/bin/tabulor-saleshost"),
                        QStringList{QStringLiteral("--name"), m_name} + options);
        QDeadlineTimer deadline(10000);
        while (!m_output.contains("Serving") && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
        }
    }
    ~DdeTestHost()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    DdeTestHost(const DdeTestHost&) = delete;
    DdeTestHost& operator=(const DdeTestHost&) = delete;

    // The DDE server name the host serves.
    const QString& Name() const { return m_name; }
    bool Serving() const { return m_output.contains("Serving org.vornic.dde." + m_name.toUtf8()); }
    // Everything the host printed so far.
    QString Output()
    {
        m_process.waitForReadyRead(200);
        m_output += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_output);
    }
    // The commands of the execute transactions received so far, in order.
    QStringList Executes()
    {
        QStringList commands;
        const QStringList lines = Output().split(u'\n');
        for (const QString& line : lines) {
            const qsizetype at = line.indexOf(QStringLiteral("]: "));
            if (line.startsWith(QStringLiteral("Execute [")) && at > 0)
                commands << line.mid(at + 3);
        }
        return commands;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    QProcess m_process;
    QByteArray m_output;
};

} // namespace volibrary::testing
