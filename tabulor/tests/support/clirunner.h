#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tabulor::testing {

// One run of the built tabulor-cli program.
struct CliResult
{
    int exitCode = -1; // -1 when the program crashed or did not finish
    QString out;
    QString err;
    QStringList Lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Runs tabulor-cli with the arguments, from workingDir when given.
CliResult RunTabulorCli(const QStringList& args, const QString& workingDir = QString());

// The same under a locale (LC_ALL and LANG set to it, e.g. "de_DE.UTF-8").
CliResult RunTabulorCliInLocale(const QStringList& args, const QString& locale,
                                const QString& workingDir = QString());

// The folder of the sample reports (examples/reports in the source tree).
QString ReportsDir();

// A whole file, or "<missing>" when it cannot be read (so a missing file never equals contents).
QByteArray ReadAll(const QString& path);

// Asks the sample database the same question directly through the sqlite3 program.
QString AskSampleDatabase(const QString& sql);

} // namespace tabulor::testing
