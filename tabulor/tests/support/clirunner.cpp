/*
 * Runs the built tabulor-cli binary and the sqlite3 program as child processes and collects their
 * output for tests. Both public runners go through Run, which changes the environment only when a
 * locale is given. ReportsDir and ReadAll locate and read the files a test compares.
 */
#include "support/clirunner.h"

#include "support/testenvironment.h"

#include <QFile>
#include <QProcess>

namespace tabulor::testing {

namespace {

// An empty locale keeps the inherited environment; otherwise both LC_ALL and LANG are set, so
// neither one overrides the other.
CliResult Run(const QStringList& args, const QString& workingDir, const QString& locale)
{
    QProcess cli;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.insert(QStringLiteral("LANG"), locale);
        cli.setProcessEnvironment(environment);
    }
    if (!workingDir.isEmpty())
        cli.setWorkingDirectory(workingDir);
    cli.start(TestEnvironment::BinaryDir() + "/bin/tabulor-cli", args);
    CliResult result;
    // Waits up to two minutes; a timeout or crash returns exitCode -1 with empty out and err.
    if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = cli.exitCode();
    result.out = QString::fromUtf8(cli.readAllStandardOutput());
    result.err = QString::fromUtf8(cli.readAllStandardError());
    return result;
}

} // namespace

CliResult RunTabulorCli(const QStringList& args, const QString& workingDir)
{
    return Run(args, workingDir, QString());
}

CliResult RunTabulorCliInLocale(const QStringList& args, const QString& locale,
                                const QString& workingDir)
{
    return Run(args, workingDir, locale);
}

QString AskSampleDatabase(const QString& sql)
{
    QProcess sqlite;
    // sqlite3 is looked up on the PATH; its output is trimmed so a trailing newline does not break
    // comparisons.
    sqlite.start("sqlite3", {TestEnvironment::SampleDatabasePath(), sql});
    sqlite.waitForFinished();
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

QString ReportsDir()
{
    return TestEnvironment::SourceDir() + "/examples/reports";
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // An unreadable file yields "<missing>", which never equals real contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace tabulor::testing
