#pragma once

#include <QString>

namespace tabulor::cli {

// Exit codes of every command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// Writes to stdout; false when the text could not be written whole (a full disk, a closed
// pipe), which a command reports and turns into a failed exit.
[[nodiscard]] bool PrintOut(const QString& text);
// True when nothing written to stdout so far failed, after flushing what is buffered.
[[nodiscard]] bool OutputWritten();
// "tabulor-cli: <text>" on one line of stderr.
void PrintError(const QString& text);
void PrintWarning(const QString& text);

// A command's exit code as the program's: whatever a command wrote, a write that failed on the
// way (a full disk, a closed pipe) must not end in success.
[[nodiscard]] int FinishCommand(int code);

} // namespace tabulor::cli
