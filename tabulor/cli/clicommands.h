#pragma once

#include <QStringList>

namespace tabulor::cli {

// Each command takes its own arguments (the command name removed) and returns the exit code.
int RunInfo(const QStringList& args);
int RunSave(const QStringList& args);
int RunHelp(const QStringList& args);
int RunRun(const QStringList& args);
// Print and chart live in the drawing module (cli/draw/), which the program loads for them only.
int RunPrint(const QStringList& args);
int RunChart(const QStringList& args);

// The usage lines, one command per line as "  <name> ...".
QString UsageText();

} // namespace tabulor::cli
