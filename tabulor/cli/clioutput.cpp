#include "cli/clioutput.h"

#include <cstdio>

namespace tabulor::cli {

void PrintOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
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

} // namespace tabulor::cli
