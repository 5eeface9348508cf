#include "printprogress.h"

#include <volibrary/desktop/messagewrappers.h>

namespace volibrary {

namespace {
// The pop-up closes itself after its display time; a running job renews it well before that.
constexpr std::int16_t DisplaySeconds = 3;
constexpr qint64 RenewMilliseconds = 1000;
} // namespace

PrintProgress::PrintProgress(const PrintControl& control) : m_control(control)
{
    MessageWrappers::MessageHourGlass(BusyText(), DisplaySeconds);
    m_sinceUpdate.start();
}

PrintProgress::~PrintProgress() { MessageWrappers::MessageHide(); }

bool PrintProgress::PagePrinted()
{
    ++m_pages;
    if (m_sinceUpdate.elapsed() >= RenewMilliseconds) {
        MessageWrappers::MessageHourGlass(
            BusyText() + QStringLiteral(" (page %1)").arg(m_pages), DisplaySeconds);
        m_sinceUpdate.restart();
    }
    return !m_control.pagePrinted || m_control.pagePrinted(m_pages);
}

} // namespace volibrary
