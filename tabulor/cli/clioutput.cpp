/*
 * Writes command output to stdout and one-line messages to stderr, and turns write failures into a
 * failed exit. PrintOut checks each write; FinishCommand checks the stream once more at the end.
 */
#include "cli/clioutput.h"

#include <cstdio>

namespace tabulor::cli {

bool PrintOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const size_t written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // The flush runs even after a short write, so buffered text is not left behind.
    const bool flushed = std::fflush(stdout) == 0;
    if (written == static_cast<size_t>(bytes.size()) && flushed)
        return true;
    PrintError(QStringLiteral("the output could not be written"));
    return false;
}

bool OutputWritten()
{
    // ferror also catches failures from earlier writes that did not go through PrintOut.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

void PrintError(const QString& text)
{
    const QByteArray bytes =
        (QStringLiteral("tabulor-cli: ") + text.simplified() + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

void PrintWarning(const QString& text)
{
    PrintError(QStringLiteral("warning: ") + text);
}

int FinishCommand(int code)
{
    // Only a success is overridden. A command's own failure or usage code is returned unchanged.
    if (!OutputWritten() && code == ExitOk) {
        PrintError(QStringLiteral("the output could not be written"));
        return ExitFailed;
    }
    return code;
}

} // namespace tabulor::cli
