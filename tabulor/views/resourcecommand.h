#pragma once

#include "views/resourcevariables.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tabulor {

// A report's "RUN " or "SHELL " template made into a program and its arguments. The template is
// split into words first (voLibrary's SplitCommandLine: blanks, '...' and "..."), and only then
// is each word filled from the row; the program is started directly, never through a shell. A
// cell holding "; rm -rf ~" or "$(reboot)" so stays inside the one argument it was put in.
struct ResourceCommand
{
    QString program;
    QStringList arguments;

    // True when the text starts with "RUN " or "SHELL " (any case, with the one space).
    static bool IsCommandTemplate(const QString& text);
    // The command of a template; nothing when it is not a command template, a quote is left
    // open or no program is named.
    static std::optional<ResourceCommand> FromTemplate(const QString& text, const ResourceContext& context);
    // The template with its prefix removed and trimmed ("" when it is no command).
    static QString CommandLine(const QString& text);
};

} // namespace tabulor
