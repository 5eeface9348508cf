#include "core/run/progresspacer.h"

#include "core/run/activitysink.h"

#include <volibrary/desktop/messagewrappers.h>

#include <QCoreApplication>

#include <algorithm>

namespace tabulor {

ProgressPacer::ProgressPacer(ActivitySink& status, QObject* parent)
    : QObject(parent)
    , m_status(status)
{
}

void ProgressPacer::ShowStatus(const QString& text)
{
    m_status.ShowActivity(text);
}

void ProgressPacer::ShowPopup(Popup kind, const QString& text, int seconds)
{
    m_popupVisible = true;
    m_popupText = text;
    if (m_interactive) {
        const auto shown = std::int16_t(std::clamp(seconds, 0, 32767));
        if (kind == Popup::Database)
            volibrary::MessageWrappers::MessageDatabaseMagnify(text, shown);
        else
            volibrary::MessageWrappers::MessageHourGlass(text, shown);
    }
    emit PopupShown(kind, text, seconds);
}

void ProgressPacer::HidePopup()
{
    const bool wasVisible = m_popupVisible;
    m_popupVisible = false;
    m_popupText.clear();
    // The pop-up server may still show one of an earlier operation (or of another part of the
    // program): hiding is always passed on.
    if (m_interactive)
        volibrary::MessageWrappers::MessageHide();
    if (wasVisible)
        emit PopupHidden();
}

void ProgressPacer::Begin()
{
    m_cancel = false;
    m_clock.invalidate();
}

bool ProgressPacer::Step()
{
    if (Due())
        LetEventsThrough();
    return !Cancelled();
}

void ProgressPacer::Breathe(const QString& text)
{
    m_status.ShowActivity(text);
    LetEventsThrough();
}

void ProgressPacer::LetEventsThrough()
{
    ++m_breaths;
    if (m_interactive && QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents, IntervalMs / 2);
    // The clock restarts after the events ran, so a slow repaint never makes every step due.
    m_clock.start();
}

} // namespace tabulor
