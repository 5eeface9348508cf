/*
 * Turns a "RUN " or "SHELL " template into a program and its arguments. The prefix is found
 * case-insensitively on the trimmed text. The rest of the text is split into words by voLibrary's
 * splitter, and only then are variables expanded inside each word.
 */
#include "views/resourcecommand.h"

#include <volibrary/desktop/clsresourceopen.h>

namespace tabulor {

namespace {

qsizetype PrefixLength(const QString& text)
{
    // Only six characters are upper-cased, which is enough for the longer prefix. "run x" gives 4,
    // and "RUNX" gives 0 because the space belongs to the prefix.
    const QString upper = text.left(6).toUpper();
    if (upper.startsWith(QLatin1String("SHELL ")))
        return 6;
    if (upper.startsWith(QLatin1String("RUN ")))
        return 4;
    return 0;
}

} // namespace

bool ResourceCommand::IsCommandTemplate(const QString& text)
{
    return PrefixLength(text.trimmed()) > 0;
}

QString ResourceCommand::CommandLine(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype prefix = PrefixLength(trimmed);
    return prefix > 0 ? trimmed.mid(prefix).trimmed() : QString();
}

std::optional<ResourceCommand> ResourceCommand::FromTemplate(const QString& text, const ResourceContext& context)
{
    if (!IsCommandTemplate(text))
        return std::nullopt;
    // Nothing comes back from the splitter for an unclosed quote; an empty list means an empty
    // command line.
    const std::optional<QStringList> words = volibrary::clsResourceOpen::SplitCommandLine(CommandLine(text));
    if (!words || words->isEmpty())
        return std::nullopt;
    ResourceCommand command;
    for (qsizetype i = 0; i < words->size(); ++i) {
        // A word that was only a variable of an empty value still takes its place: the program
        // sees the argument positions the template gave it.
        const QString value = words->at(i).contains(QLatin1Char('@')) || words->at(i).contains(QLatin1String("!C"))
                                  ? ExpandResourceVariables(words->at(i), context)
                                  : words->at(i);
        // The first word, after expansion, becomes the program.
        if (i == 0)
            command.program = value;
        else
            command.arguments.append(value);
    }
    // The program word can expand to empty, as with "RUN !C2#" when column 1 of the row is blank;
    // then no command is made.
    if (command.program.isEmpty())
        return std::nullopt;
    return command;
}

} // namespace tabulor
