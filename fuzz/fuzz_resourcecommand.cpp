// Open-resource command templates (from report files) filled with cell texts: the split never
// fails on odd input, and a cell's text never adds or removes an argument (whatever quotes,
// blanks or shell characters it holds).
#include "views/resourcecommand.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first line is the template, the rest the current cell.
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString commandTemplate = QStringLiteral("RUN ") + (newline < 0 ? input : input.left(newline));
    tabulor::ResourceContext context;
    context.currentCell = newline < 0 ? QString() : input.mid(newline + 1);
    context.rowCells = {context.currentCell, QStringLiteral("x y")};
    const auto command = tabulor::ResourceCommand::FromTemplate(commandTemplate, context);
    tabulor::ResourceContext empty;
    empty.currentCell = QStringLiteral("c");
    empty.rowCells = {QStringLiteral("a"), QStringLiteral("b")};
    const auto plain = tabulor::ResourceCommand::FromTemplate(commandTemplate, empty);
    if (command && plain && command->arguments.size() != plain->arguments.size())
        std::abort();
    return 0;
}
