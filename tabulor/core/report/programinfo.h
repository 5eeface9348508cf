#pragma once

#include <QString>

namespace tabulor {

// The program's name and its title: name + " (" major.minor.revision ")". The title is the window
// caption, the message-box title and the application name in error reports.
QString ProgramName();
QString ProgramVersion();
QString ProgramTitle();

} // namespace tabulor
