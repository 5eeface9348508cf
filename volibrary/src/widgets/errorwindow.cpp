#include <volibrary/widgets/errorwindow.h>

#include "frmerror.h"

#include <volibrary/desktop/messagewrappers.h>
#include <volibrary/system/errorreporter.h>

#include "../desktop/messageproxy.h"

#include <QApplication>
#include <QThread>

namespace volibrary {

namespace {

// A busy pop-up would stay above the error window: callers hide it first, and so does the window
// itself when this process has a pop-up (never starting one).
void HideOwnPopUp()
{
    if (MessageProxy::Instance().CurrentState() == MessageProxy::State::Ready)
        MessageWrappers::MessageHide();
}

void Display(std::int32_t& errorNo, QString& errorMsg, QString& applicationName, QString& procedureName)
{
    HideOwnPopUp();
    const auto show = [&] {
        frmError window;
        window.ShowError(errorNo, errorMsg, applicationName, procedureName);
    };
    // Windows live on the user-interface thread; a worker's report waits there.
    if (QThread::currentThread() == qApp->thread())
        show();
    else
        QMetaObject::invokeMethod(qApp, show, Qt::BlockingQueuedConnection);
}

void Open(const AppErrorReport& report, QWidget* parent)
{
    HideOwnPopUp();
    frmError::OpenError(report, parent);
}

} // namespace

void ErrorWindow::Install()
{
    ErrorReporter::SetWindow({Display, Open});
}

} // namespace volibrary
