/*
 * Loads the drawing module from a path fixed relative to the running program and runs one command
 * from it. ModulePath builds the path from the program's own location read through /proc/self/exe.
 * RunDrawCommand opens the module with dlopen and looks up a symbol named "tabulor_cli_draw_" plus
 * the command. It passes argc and argv through untouched. A module that won't open and a symbol
 * that isn't there are each printed with the module's path and end in ExitFailed.
 */
#include "cli/drawmodule.h"

#include "cli/clioutput.h"

#include <QString>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tabulor::cli {

namespace {

// The module's path: TABULOR_CLI_DRAW_MODULE is relative to the program's own folder.
std::filesystem::path ModulePath()
{
    std::error_code error;
    // When /proc/self/exe cannot be read, the relative path is handed to dlopen unchanged rather
    // than failing here.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path relative(TABULOR_CLI_DRAW_MODULE);
    if (error)
        return relative;
    // lexically_normal folds ".." steps, so for example a program folder /opt/t/bin and a relative
    // ../lib/m.so give /opt/t/lib/m.so, which is also the form shown in error messages.
    return (program.parent_path() / relative).lexically_normal();
}

} // namespace

int RunDrawCommand(const char* command, int argc, char* argv[])
{
    const std::filesystem::path path = ModulePath();
    const QString shownPath = QString::fromStdString(path.string());
    // The module is kept until the program ends: nothing it made may outlive it otherwise.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // dlerror can return null, hence the "unknown reason" fallback below.
        const char* reason = dlerror();
        PrintError(QStringLiteral("the %1 command needs the drawing module %2, which could not be "
                                  "loaded (%3); reinstall tabulor-cli with its modules")
                       .arg(QString::fromLatin1(command), shownPath,
                            QString::fromLocal8Bit(reason ? reason : "unknown reason")));
        return ExitFailed;
    }
    using Entry = int (*)(int, char**);
    // The command name picks the entry point: "print" looks up tabulor_cli_draw_print, so each
    // draw command needs its own exported symbol in the module.
    const std::string symbol = std::string("tabulor_cli_draw_") + command;
    auto entry = reinterpret_cast<Entry>(dlsym(module, symbol.c_str()));
    if (!entry) {
        PrintError(QStringLiteral("the drawing module %1 has no %2 command; it does not belong to "
                                  "this tabulor-cli")
                       .arg(shownPath, QString::fromLatin1(command)));
        return ExitFailed;
    }
    // The module gets argv with argv[1] still the command name, and its return value becomes the
    // program's exit code.
    return entry(argc, argv);
}

} // namespace tabulor::cli
