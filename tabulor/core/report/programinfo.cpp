/*
 * Builds the program's name, the version text from the build header and the title joining them as
 * name + " (" + version + ")".
 */
#include "core/report/programinfo.h"

#include "tabulorversion.h"

namespace tabulor {

QString ProgramName() { return QStringLiteral("Tabulor"); }

QString ProgramVersion() { return QStringLiteral(TABULOR_VERSION_TEXT); }

QString ProgramTitle() { return ProgramName() + QStringLiteral(" (") + ProgramVersion() + QLatin1Char(')'); }

} // namespace tabulor
