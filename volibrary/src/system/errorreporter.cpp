#include <volibrary/system/errorreporter.h>

#include <volibrary/text/stringutilities.h>

#include <QTextStream>

#include <cstdio>

namespace volibrary {

namespace {

ErrorReporter::Window& InstalledWindow()
{
    static ErrorReporter::Window window;
    return window;
}

// Headless processes (the CLI) have no window to show: the report goes to standard error with
// the same rows the window would list.
void WriteToStandardError(const AppErrorReport& report)
{
    QTextStream err(stderr);
    err << ErrorReporter::Caption(report.applicationName) << '\n'
        << "  Raised by program: " << report.applicationName << '\n'
        << "  Procedure name: " << report.procedureName << '\n'
        << "  Error number: " << report.number << '\n'
        << "  Error message: " << report.message << '\n';
    err.flush();
}

} // namespace

void ErrorReporter::SetWindow(Window window) { InstalledWindow() = std::move(window); }

bool ErrorReporter::HasWindow() { return static_cast<bool>(InstalledWindow().display); }

QString ErrorReporter::NotSupplied() { return QStringLiteral("Not supplied by calling application"); }

QString ErrorReporter::Caption(const QString& applicationName)
{
    const QString trimmed = applicationName.trimmed();
    if (trimmed.isEmpty() || applicationName == NotSupplied())
        return QStringLiteral("Program Error");
    return applicationName;
}

AppErrorReport ErrorReporter::Normalised(AppErrorReport report)
{
    if (report.procedureName.trimmed().isEmpty())
        report.procedureName = NotSupplied();
    if (report.applicationName.trimmed().isEmpty())
        report.applicationName = NotSupplied();
    // Every CR, then every LF, becomes one space, so a CR LF pair shows as two spaces. The
    // substitution trims before it replaces; the last trim takes the spaces that a break at
    // either end of the message turned into.
    report.message = StringSubstitute(report.message, QStringLiteral("\r"), QStringLiteral(" "));
    report.message = StringSubstitute(report.message, QStringLiteral("\n"), QStringLiteral(" ")).trimmed();
    return report;
}

void ErrorReporter::DisplayAppError(std::int32_t& errorNo, QString& errorMsg, QString& applicationName,
                                    QString& procedureName)
{
    try {
        if (const Window& window = InstalledWindow(); window.display) {
            window.display(errorNo, errorMsg, applicationName, procedureName);
            return;
        }
        AppErrorReport report = Normalised({errorNo, errorMsg, applicationName, procedureName});
        errorMsg = report.message;
        applicationName = report.applicationName;
        procedureName = report.procedureName;
        WriteToStandardError(report);
    } catch (...) {
        // Reporting an error must never raise one of its own.
    }
}

void ErrorReporter::DisplayAppError(const AppErrorReport& report)
{
    std::int32_t number = report.number;
    QString message = report.message;
    QString application = report.applicationName;
    QString procedure = report.procedureName;
    DisplayAppError(number, message, application, procedure);
}

void ErrorReporter::OpenAppError(const AppErrorReport& report, QWidget* parent)
{
    try {
        if (const Window& window = InstalledWindow(); window.open) {
            window.open(report, parent);
            return;
        }
        WriteToStandardError(Normalised(report));
    } catch (...) {
        // Reporting an error must never raise one of its own.
    }
}

void ErrorReporter::Report(Prompter* prompter, const AppErrorReport& report)
{
    if (prompter)
        prompter->AppError(report);
    else
        DisplayAppError(report);
}

QString ErrorReporter::FormatErrorMessage(const QString& errorMessage, std::int16_t maxCharsPerSentence,
                                          const QString& sentencePrefix, bool noPrefixOnFirstSentence)
{
    QString result;
    if (errorMessage.isEmpty())
        return result;
    try {
        const qsizetype length = errorMessage.size();
        const int limit = maxCharsPerSentence;
        QString line;
        bool firstLine = true;
        for (qsizetype index = 0; index < length; ++index) {
            const QChar c = errorMessage.at(index);
            const qsizetype position = index + 1; // 1-based, as the breaking rule counts
            bool endedAtSpace = false;
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                // dropped
            } else if (c != QLatin1Char(' ')) {
                line.append(c);
            } else {
                const qsizetype n = line.size();
                if (n + (length - position) < limit) {
                    line.append(c);
                } else {
                    const qsizetype nextSpace = errorMessage.indexOf(QLatin1Char(' '), index + 1);
                    const qsizetype p = nextSpace < 0 ? 0 : nextSpace + 1;
                    if (limit < n + p - position)
                        endedAtSpace = true;
                    else
                        line.append(c);
                }
            }
            if (endedAtSpace || position == length) {
                const bool skipPrefix = line.startsWith(sentencePrefix) || (firstLine && noPrefixOnFirstSentence);
                if (!skipPrefix)
                    result += sentencePrefix;
                result += line;
                result += QLatin1String("\r\n");
                line.clear();
                firstLine = false;
            }
        }
    } catch (...) {
        // What was built so far is the answer.
    }
    return result;
}

} // namespace volibrary
