#pragma once

#include <QString>

namespace tabulor::cli {

// Exit codes of every command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

void PrintOut(const QString& text);
// "tabulor-cli: <text>" on one line of stderr.
void PrintError(const QString& text);
void PrintWarning(const QString& text);

} // namespace tabulor::cli
