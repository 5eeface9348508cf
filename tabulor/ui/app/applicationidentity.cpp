/*
 * Sets the Qt application name, version and desktop file name.
 */
#include "ui/app/applicationidentity.h"

#include "core/report/programinfo.h"

#include <QGuiApplication>

namespace tabulor::ui {

void ApplyApplicationIdentity()
{
    QGuiApplication::setApplicationName(QStringLiteral("tabulor"));
    QGuiApplication::setApplicationVersion(tabulor::ProgramVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vornic.Tabulor"));
}

} // namespace tabulor::ui
