#pragma once

namespace tabulor::cli {

// The chart and print commands draw with Qt's GUI libraries (charts, fonts, PDF pages), which
// the data commands never need: their code lives in a module of its own, tabulor-cli-draw,
// loaded only when one of them runs. The module lies at a fixed place relative to the program,
// the same in the build tree and in an installation (<libdir>/tabulor/ beside <bindir>).
//
// Runs `command` ("chart" or "print") from the module with the program's own argc and argv
// (argv[1] the command name), before any application object exists: the module makes the one
// it needs. Returns the exit code; a module that is missing or unusable is reported and fails.
int RunDrawCommand(const char* command, int argc, char* argv[]);

} // namespace tabulor::cli
